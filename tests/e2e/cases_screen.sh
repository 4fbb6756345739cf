# End-to-end cases for what the maximised window shows and how it answers the pointer and keys.
# Places are worked out from the grid of a 1920 x 1080 window at 15 twips per pixel:
# cell 953 twips, cell2 1906, gridLeft 2964, gridTop 0.
# shellcheck shell=bash disable=SC2034,SC2046,SC2086,SC2119,SC2120
# (Areas are "x y w h" texts split into four words on purpose; some names are used by other files.)

E2E_CASES+=(default_colours digits_tick menu_hover calendar_click maximise_button window_drag
    settings_written_at_exit second_instance colour_swatch large_screen)

px() { echo $(($1 / 15)); }   # twips to pixels, truncated
CELL=953
CELL2=1906
GRID_LEFT=2964

# Digital clock items as "x y w h" in pixels: column c gives x = gridLeft + cell2 * c, row r gives
# y = cell * r; a size-1 item of two digits is about cell2 square, a size-2 item twice that.
area_item() {
    local col=$1 row=$2 scale=$3
    echo "$(px $((GRID_LEFT + CELL2 * col))) $(px $((CELL * row))) $(px $((CELL2 * scale))) $(px $((CELL2 * scale)))"
}
AREA_HOUR=$(area_item 1 1 2)
AREA_SECOND=$(area_item 7 3 1)
AREA_DAY=$(area_item 4 12 2)
AREA_MONTH=$(area_item 1 12 2)
AREA_WEEKDAY=$(area_item 7 12 2)

# Calendar grid: columns are cell2 * 10 / 7 = 2723 twips wide from gridLeft + cell2, row r's top
# is at (r + 1.5) * cell2.
CAL_COLW=2723
cal_column() { echo "$(px $((GRID_LEFT + CELL2 + CAL_COLW * $1))) $(px $((CELL2 * 3 / 2)))" \
    "$(px $CAL_COLW) $((E2E_SCREEN_H - $(px $((CELL2 * 3 / 2)))))"; }
# The box of today's cell, a little inside so that its edges do not matter.
cal_cell() {
    echo "$(($(px $((GRID_LEFT + CELL2 + CAL_COLW * $1))) + 3)) $(($(px $((CELL2 * ($2 * 2 + 3) / 2))) + 3)) 120 120"
}
# The time cells of the calendar and info screens' title: items 8 to 10 at gridLeft + n * cell2.
AREA_TITLE_TIME="$(px $((GRID_LEFT + 8 * CELL2))) $(px $((CELL2 * 3 / 4))) $(px $((3 * CELL2))) $(px $((CELL2 * 3 / 4)))"

# Menu strip slots (cell2 wide, along the top edge) and the caption buttons at the top right.
slot_x() { echo $(($(px $((CELL2 * ($1 - 1)))) + 55)); }
MENU_Y=60
MAXIMISE_X=$((E2E_SCREEN_W - $(px $((CELL2 * 3 / 2)))))

start_default() {
    app_start "$@"
    wait_window 15 || return 1
    poll 5 maximised "$WID" || { e2e_log "not maximised: $(wm_state "$WID")"; return 1; }
}

# The digital clock is up once its fixed labels and items stand in the text colour.
wait_digits() {
    until_colour_count 10 500 $AREA_HOUR "$E2E_FORE" ||
        { e2e_log "no text colour in the hour digits (last count ${LAST_COUNT:-?})"; return 1; }
}

case_default_colours() {
    case_env
    start_default || fail "the window did not come up maximised"
    wait_digits || fail "the digital clock was not drawn"
    local f
    f=$(shot)
    # The margins left and right of the grid and the bottom corner are plain background.
    for p in "5 540" "1915 540" "960 1075" "100 900"; do
        [ "$(pixel "$f" $p)" = "$E2E_BACK" ] || fail "pixel $p is $(pixel "$f" $p), not $E2E_BACK"
    done
    local n_sec n_day
    n_sec=$(count_colour "$f" $AREA_SECOND "$E2E_FORE")
    n_day=$(count_colour "$f" $AREA_DAY "$E2E_FORE")
    [ "$n_sec" -gt 200 ] || fail "only $n_sec text-coloured pixels in the seconds"
    [ "$n_day" -gt 500 ] || fail "only $n_day text-coloured pixels in the day"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

case_digits_tick() {
    case_env
    start_default || fail "no window"
    wait_digits || fail "the digital clock was not drawn"
    until_area_changes 3 $AREA_SECOND || fail "the seconds did not change within 3 s"
    # The roll takes five 90 ms steps; a second later the digits must differ again.
    sleep 0.6
    local a b
    a=$(shot)
    sleep 1.0
    b=$(shot)
    changes "$a" "$b" $AREA_SECOND || fail "the seconds are the same in two shots a second apart"
    alive || fail "the program died"
}

case_menu_hover() {
    case_env
    start_default || fail "no window"
    wait_digits || fail "the digital clock was not drawn"
    local label f n
    label="0 20 $(px "$CELL2") 100"
    f=$(shot)
    n=$(count_colour "$f" $label "$E2E_FORE")
    [ "$n" -eq 0 ] || fail "the menu strip shows $n text pixels before any hover"
    hover "$(slot_x 1)" "$MENU_Y"
    until_colour_count 3 200 $label "$E2E_FORE" || fail "情報 did not appear on hover (${LAST_COUNT} px)"
    # The raised look has a black shadow.
    n=$(count_colour "$(shot)" $label '#000000')
    [ "$n" -gt 50 ] || fail "the label has no shadow ($n black pixels)"
    # Leaving the zone erases the label again.
    xdotool mousemove 960 540
    sleep 0.05
    xdotool mousemove 962 545
    until_colour_gone 3 $label "$E2E_FORE" || fail "the label stayed after the pointer left (${LAST_COUNT} px)"
}

case_calendar_click() {
    [ -n "$E2E_FAKETIME_LIB" ] || skip "libfaketime is not available"
    case_env
    # 3 May 2009 is a Sunday and a holiday; 4, 5 and 6 May are holidays; no Saturday of that
    # month is one.
    app_start_at '@2009-05-03 12:00:00'
    wait_window 15 || fail "no window"
    poll 5 maximised "$WID" || fail "not maximised: $(wm_state "$WID")"
    wait_digits || fail "the digital clock was not drawn"
    [ "$(count_colour "$(shot)" 0 0 $E2E_SCREEN_W $E2E_SCREEN_H "$E2E_RED")" -eq 0 ] ||
        fail "red on the digital clock"
    click_at "$(slot_x 4)" "$MENU_Y"
    until_colour_count 5 3000 $(cal_column 0) "$E2E_RED" ||
        fail "no red Sunday column after the click on 暦 (${LAST_COUNT} red px)"
    local f n
    sleep 0.3
    f=$(shot)
    n=$(count_colour "$f" $(cal_column 6) "$E2E_RED")
    [ "$n" -eq 0 ] || fail "$n red pixels in the Saturday column"
    # The 1st is a Friday, so today, the 3rd, opens row 2 under Sunday: a box filled in red.
    n=$(count_colour "$f" $(cal_cell 0 2) "$E2E_RED")
    [ "$n" -gt 7000 ] || fail "today's cell is not a red box ($n red px)"
    # 4 May (みどりの日), Monday of the same row, is red; 8 May, the Friday, is not.
    n=$(count_colour "$f" $(cal_column 1) "$E2E_RED")
    [ "$n" -gt 300 ] || fail "the Monday holiday is not red ($n px)"
    n=$(count_colour "$f" $(cal_column 5) "$E2E_RED")
    [ "$n" -eq 0 ] || fail "$n red pixels in the Friday column"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

case_maximise_button() {
    case_env
    start_default || fail "no window"
    wait_digits || fail "the digital clock was not drawn"
    click_at "$MAXIMISE_X" "$MENU_Y"
    # The normal window has the initial bounds: 495, 495, 6000 x 4500 twips.
    poll 5 geometry_is "$WID" 3,4 '400 300' ||
        fail "the window is $(geometry "$WID") after a click on the maximise button"
    # In the small window cell2 is 500 twips (33 px): the button is the second strip from the right.
    local x y
    read -r x y _ _ <<<"$(geometry "$WID")"
    click_at $((x + 400 - 50)) $((y + 10))
    poll 5 maximised "$WID" || fail "not maximised again: $(geometry "$WID")"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

case_window_drag() {
    case_env
    write_ini "$(options_ini 4=1 5=0)"
    app_start
    wait_window 15 || fail "no window"
    local x y w h x2 y2
    poll 5 geometry_is "$WID" 3,4 '400 300' ||
        fail "the window did not open normal: $(geometry "$WID")"
    read -r x y w h <<<"$(geometry "$WID")"
    # The middle of the window is outside every chrome zone.
    local sx=$((x + w / 2)) sy=$((y + h / 2))
    xdotool mousemove "$sx" "$sy"
    sleep 0.1
    xdotool mousedown 1
    local i
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((sx + 20 * i)) $((sy + 15 * i))
        sleep 0.03
    done
    sleep 0.1
    xdotool mouseup 1
    poll 3 geometry_is "$WID" 1,2 "$((x + 200)) $((y + 150))" ||
        fail "after a drag by (200, 150) from ($x, $y) the window is at $(geometry "$WID")"
    read -r x2 y2 _ _ <<<"$(geometry "$WID")"
    e2e_log "moved from $x,$y to $x2,$y2"
    # The size grip, the bottom-right cell2 square (500 twips, 33 px, in this window), resizes.
    xdotool mousemove $((x2 + w - 8)) $((y2 + h - 8))
    sleep 0.05
    xdotool mousemove $((x2 + w - 6)) $((y2 + h - 6))
    sleep 0.1
    xdotool mousedown 1
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x2 + w - 6 + 10 * i)) $((y2 + h - 6 + 8 * i))
        sleep 0.03
    done
    sleep 0.1
    xdotool mouseup 1
    poll 3 geometry_is "$WID" 1,2,3,4 "$x2 $y2 $((w + 100)) $((h + 80))" ||
        fail "after a drag of the grip by (100, 80) the window is $(geometry "$WID"), was $x2 $y2 $w $h"
    quit_with_escape || fail "Escape did not end the program cleanly"
    # The stored normal bounds follow the move and the resize: 15 twips a pixel.
    local kv
    for kv in "Left=$((x2 * 15))" "Top=$((y2 * 15))" "Width=$(((w + 100) * 15))" "Height=$(((h + 80) * 15))"; do
        grep -qx "$kv" "$(ini_file)" ||
            fail "$kv is not stored: $(grep -E '^(Top|Left|Width|Height)=' "$(ini_file)")"
    done
}

case_settings_written_at_exit() {
    case_env
    local ini
    ini=$(ini_file)
    start_default || fail "no window"
    wait_digits || fail "the digital clock was not drawn"
    quit_with_escape || fail "Escape did not end the program cleanly"
    [ -f "$ini" ] || fail "no settings file at $ini"
    e2e_log "$(cat "$ini")"
    grep -qx '\[F1\]' "$ini" || fail "no [F1] section"
    local kv
    # A maximised window stores state 2 with the bounds of its normal window, the initial ones.
    for kv in Revision=48 WindowState=2 Top=495 Left=495 Height=4500 Width=6000 \
        BackColor=12582912 ForeColor=16761024; do
        grep -qx "$kv" "$ini" || fail "$kv is missing from [F1]"
    done
    # The options are not written on a plain exit.
    ! grep -q '^\[%U8A2D%U5B9A\]' "$ini" || fail "the options were written on a plain exit"
}

case_second_instance() {
    case_env
    start_default || fail "no window"
    local first=$APP_PID first_wid=$WID
    app_start
    local second=$APP_PID
    wait_exit 5 "$second" || fail "the second copy kept running"
    [ "$APP_RC" -eq 0 ] || fail "the second copy ended with status $APP_RC"
    windows_of "$second" | grep -q . && fail "the second copy showed a window"
    alive "$first" || fail "the first copy died"
    APP_PID=$first
    WID=$first_wid
    wait_digits || fail "the first copy stopped drawing"
    until_area_changes 3 $AREA_SECOND || fail "the first copy's clock stopped"
    quit_with_escape || fail "the first copy did not end cleanly"
}

# Holding the right button shows every chrome item, the swatches in their pairs' backgrounds; a
# click on a swatch makes its pair the window's colours, and they are stored at exit.
case_colour_swatch() {
    case_env
    start_default || fail "no window"
    wait_digits || fail "the digital clock was not drawn"
    local strip="0 $((E2E_SCREEN_H - 127)) $((8 * 127)) 127" f
    xdotool mousemove 960 540
    xdotool mousedown 3
    # Swatch 3 (dark green, 0x00008000) and swatch 6 (purple, 0x00C000C0) among the others.
    until_colour_count 3 200 $strip '#008000' || { xdotool mouseup 3; fail "no green swatch while the right button is held"; }
    f=$(shot)
    [ "$(count_colour "$f" $strip '#C000C0')" -gt 200 ] || { xdotool mouseup 3; fail "no purple swatch"; }
    xdotool mouseup 3
    until_colour_gone 3 $strip '#008000' || fail "the swatches stayed after the right button was released"
    # The fourth swatch: pair 3, dark green with pale green text (0x00C0FFC0).
    click_at "$(slot_x 4)" $((E2E_SCREEN_H - 60))
    until_colour_count 3 1000 $AREA_HOUR '#C0FFC0' || fail "the text did not turn pale green (${LAST_COUNT} px)"
    [ "$(pixel "$(shot)" 5 540)" = '#008000' ] || fail "the background did not turn dark green"
    quit_with_escape || fail "Escape did not end the program cleanly"
    if ! grep -qx 'BackColor=32768' "$(ini_file)" || ! grep -qx 'ForeColor=12648384' "$(ini_file)"; then
        fail "the chosen colours were not stored: $(grep Color "$(ini_file)")"
    fi
}

# A 3840 x 2160 screen is 57600 x 32400 twips, more than a signed 16-bit number holds: the grid is
# still laid out and drawn. cell = min(2400, 1906) = 1906 twips, gridLeft 5928.
case_large_screen() {
    case_env
    local at="$CASE_DIR/x4k" n=${#E2E_PIDS[@]}
    mkdir -p "$at"
    E2E_SCREEN_W=3840
    E2E_SCREEN_H=2160
    e2e_start_x "$at" || fail "no second X server"
    case_owns "${E2E_PIDS[@]:n}"
    start_default || fail "the window did not come up maximised on the large screen"
    local hour="$(((5928 + 3812) / 15)) $((1906 / 15)) $((4 * 3812 / 15)) $((2 * 3812 / 15))"
    local second="$(((5928 + 7 * 3812) / 15)) $((3 * 1906 / 15)) $((3812 / 15)) $((3812 / 15))"
    until_colour_count 10 2000 $hour "$E2E_FORE" ||
        fail "the hour is not drawn where the large grid puts it (${LAST_COUNT} px)"
    [ "$(pixel "$(shot)" 10 1080)" = "$E2E_BACK" ] || fail "the margin is not background"
    until_area_changes 3 $second || fail "the seconds do not change on the large screen"
    quit_with_escape || fail "Escape did not end the program cleanly"
}
