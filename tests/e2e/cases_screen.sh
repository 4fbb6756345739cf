# End-to-end cases for what the maximised window shows and how it answers the pointer and keys.
# Places are worked out from the grid of a 1920 x 1080 window at 15 twips per pixel:
# cell 953 twips, cell2 1906, gridLeft 2964, gridTop 0.
# shellcheck shell=bash disable=SC2034,SC2046,SC2086,SC2119,SC2120
# (Areas are "x y w h" texts split into four words on purpose; some names are used by other files.)

E2E_CASES+=(default_colours digits_tick menu_hover calendar_click maximise_button window_drag
    settings_written_at_exit second_instance colour_swatch large_screen)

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
    # Once that roll has ended, the next second rolls in within a second: a still screen comes
    # between two rolls, at most a second before the next one starts.
    until_area_moves 1 $AREA_SECOND || fail "the seconds did not change again within a second"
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
    hover_until 3 "$(slot_x 1)" "$MENU_Y" _colour_count_at_least 200 $label "$E2E_FORE" ||
        fail "情報 did not appear on hover (${LAST_COUNT} px)"
    # The raised look has a black shadow.
    n=$(count_colour "$(shot)" $label '#000000')
    [ "$n" -gt 50 ] || fail "the label has no shadow ($n black pixels)"
    # Leaving the zone erases the label again.
    hover 960 540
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
    f=$(still_screen) || fail "the calendar never stood still"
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
    # In the small window the button is the second strip from the right.
    local x y bx by
    read -r x y _ _ <<<"$(geometry "$WID")"
    grid_at 400 300
    read -r bx by <<<"$(strip_middle -2)"
    click_at $((x + bx)) $((y + by))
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
    # The middle of the window is outside every chrome zone. The window follows each step of the
    # pointer before the next one comes, as it follows a hand.
    local sx=$((x + w / 2)) sy=$((y + h / 2))
    xdotool mousemove "$sx" "$sy"
    button_down 1
    local i
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((sx + 20 * i)) $((sy + 15 * i))
        poll 3 geometry_is "$WID" 1,2 "$((x + 20 * i)) $((y + 15 * i))" ||
            { xdotool mouseup 1; fail "step $i of the drag left the window at $(geometry "$WID")"; }
    done
    xdotool mouseup 1
    poll 3 geometry_is "$WID" 1,2 "$((x + 200)) $((y + 150))" ||
        fail "after a drag by (200, 150) from ($x, $y) the window is at $(geometry "$WID")"
    read -r x2 y2 _ _ <<<"$(geometry "$WID")"
    e2e_log "moved from $x,$y to $x2,$y2"
    # The size grip, the bottom-right cell2 square (500 twips, 33 px, in this window), resizes;
    # again the window follows each step.
    hover $((x2 + w - 9)) $((y2 + h - 8))
    button_down 1
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x2 + w - 6 + 10 * i)) $((y2 + h - 6 + 8 * i))
        poll 3 geometry_is "$WID" 3,4 "$((w + 10 * i)) $((h + 8 * i))" ||
            { xdotool mouseup 1; fail "step $i of the grip's drag left the window at $(geometry "$WID")"; }
    done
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
    local strip=$AREA_SWATCHES f
    xdotool mousemove 960 540
    button_down 3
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
    local hour second
    grid_at "$E2E_SCREEN_W" "$E2E_SCREEN_H"
    # The hour and the 12-hour hour beside it, two items of size 2 in one box.
    hour=$(grid_box $((G_LEFT + G_CELL2)) "$G_CELL" $((4 * G_CELL2)) $((2 * G_CELL2)))
    second=$(item_box 7 3 1)
    until_colour_count 10 2000 $hour "$E2E_FORE" ||
        fail "the hour is not drawn where the large grid puts it (${LAST_COUNT} px)"
    [ "$(pixel "$(shot)" 10 1080)" = "$E2E_BACK" ] || fail "the margin is not background"
    until_area_changes 3 $second || fail "the seconds do not change on the large screen"
    quit_with_escape || fail "Escape did not end the program cleanly"
}
