# End-to-end cases for a chrome item shown over a screen and taken away again: the screen beneath
# must come back as it was, pixel for pixel, as a screen that never showed the item.
# Both run in the maximised 1920 x 1080 window (the places of cases_screen.sh): the label 設定
# lies over the settings screen's title, the fourth swatch over the calendar's sixth row.
# shellcheck shell=bash disable=SC2046,SC2086
# (Areas are "x y w h" texts split into four words on purpose.)

E2E_CASES+=(item_over_settings_title item_over_calendar)

# apart_from BASE MASK: how many pixels of a still screenshot differ from BASE, leaving out MASK
# ("x0,y0 x1,y1", or an empty text for none). Keeps the shot as LAST_SHOT.
apart_from() {
    LAST_SHOT=$(still_screen) || return 1
    pixels_apart "$1" "$LAST_SHOT" "${2:--1,-1 -1,-1}"
}

# wait_item_shown BASE AREA WHAT: waits until the item of WHAT shows inside AREA ("x y w h"),
# where the screen differs from BASE.
_differs_in() { changes "$1" "$(shot)" $2; }
wait_item_shown() {
    poll 3 _differs_in "$1" "$2" || { e2e_log "$3 did not show"; return 1; }
}
# screen_back BASE MASK WHAT: puts the pointer on no item and checks that the screen is BASE
# again but for MASK, after WHAT.
screen_back() {
    local n
    # Off every item: the middle of the screen, moved to twice.
    hover 960 600
    n=$(apart_from "$1" "$2") || return 1
    e2e_log "after $3: $n px differ from the screen that never showed an item"
    [ "$n" = 0 ]
}

case_item_over_settings_title() {
    case_env
    start_default || fail "no window"
    wait_digits || fail "the digital clock was not drawn"
    # The pointer rests on 設定 after the click, but the item is not drawn again until it moves.
    click_at "$(slot_x 7)" "$MENU_Y"
    local title=$AREA_TOP_STRIP base
    until_colour_count 5 500 $title "$E2E_FORE" || fail "no settings title (${LAST_COUNT} px)"
    base=$(still_screen) || fail "the settings screen never stood still"

    local holes=""
    hover_until 3 "$(slot_x 7)" "$MENU_Y" _differs_in "$base" "$title" || fail "no 設定 over the title"
    screen_back "$base" "" "resting on 設定" || holes+=" after 設定 went;"

    xdotool mousemove 960 600
    button_down 3
    wait_item_shown "$base" "$title" "the items of the right button" ||
        { xdotool mouseup 3; fail "no items while the right button is held"; }
    xdotool mouseup 3
    screen_back "$base" "" "holding and releasing the right button" ||
        holes+=" after the right button;"
    [ -z "$holes" ] || fail "the title did not come back:$holes"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

case_item_over_calendar() {
    [ -n "$E2E_FAKETIME_LIB" ] || skip "libfaketime is not available"
    case_env
    # January 2027 begins on a Friday, so the 31st stands in a sixth row, under the swatches.
    app_start_at '@2027-01-20 12:00:00'
    wait_window 15 || fail "no window"
    poll 5 maximised "$WID" || fail "not maximised: $(wm_state "$WID")"
    wait_digits || fail "the digital clock was not drawn"
    click_at "$(slot_x 4)" "$MENU_Y"
    local strip=$AREA_SWATCHES base
    until_colour_count 5 500 $strip "$E2E_RED" || fail "no red 31 in the sixth row (${LAST_COUNT} px)"
    # The running time of the title changes every second: it is left out of every comparison.
    local time_mask="1180,80 1660,200"
    hover 960 600
    base=$(still_screen) || fail "the calendar never stood still"

    local holes=""
    hover_until 3 "$(slot_x 4)" $((E2E_SCREEN_H - 60)) _differs_in "$base" "$strip" ||
        fail "no swatch over the 31"
    # Resting there while the running time ticks on.
    until_area_changes 3 $AREA_TITLE_TIME || fail "the running time stopped under the swatch"
    screen_back "$base" "$time_mask" "resting on the fourth swatch" ||
        holes+=" after the fourth swatch went;"

    xdotool mousemove 960 600
    button_down 3
    wait_item_shown "$base" "$strip" "the items of the right button" ||
        { xdotool mouseup 3; fail "no items while the right button is held"; }
    until_area_changes 3 $AREA_TITLE_TIME ||
        { xdotool mouseup 3; fail "the running time stopped while the right button was held"; }
    xdotool mouseup 3
    screen_back "$base" "$time_mask" "holding and releasing the right button" ||
        holes+=" after the right button;"
    [ -z "$holes" ] || fail "the calendar did not come back:$holes"
    quit_with_escape || fail "Escape did not end the program cleanly"
}
