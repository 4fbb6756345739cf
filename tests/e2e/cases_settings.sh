# End-to-end cases for the settings screen driven by the pointer, the screensaver host's "/c" and
# "/p" switches, and the size grip at the smallest window. The places of the settings screen's
# boxes and buttons are in lib.sh, which the present-day calendar's cases read too.
# shellcheck shell=bash disable=SC2046,SC2086
# (Areas are "x y w h" texts split into four words on purpose.)

E2E_CASES+=(settings_pointer settings_delete cmdline_configure cmdline_preview grip_minimum)

case_settings_pointer() {
    case_env
    start_default || fail "the window did not come up maximised"
    wait_digits || fail "the digital clock was not drawn"
    settings_grid_maximised
    click_at "$(slot_x 7)" "$MENU_Y"
    # The defaults: 文字, 最大化 and the colours remembered.
    wait_boxes 10 10001010 || fail "the settings screen did not show the default options"
    # A radio box goes on and takes its partners off.
    press_cell "${BOX_CELL[3]}"
    wait_boxes 3 00101010 || fail "暦 did not take the first screen over from 文字"
    press_cell "${BOX_CELL[6]}"
    wait_boxes 3 00100110 || fail "the stored size did not take over from 最大化"
    # A box that is on stays on when pressed.
    press_cell "${BOX_CELL[6]}"
    wait_boxes 3 00100110 || fail "pressing a radio box that was on changed the boxes"
    press_cell "${BOX_CELL[7]}"
    wait_boxes 3 00100100 || fail "the colour box did not turn off"
    # Acting as a screensaver goes with a maximised start.
    press_cell "${BOX_CELL[8]}"
    wait_boxes 3 00101001 || fail "turning the screensaver box on did not choose 最大化"
    press_cell "${BOX_CELL[4]}"
    wait_boxes 3 00110001 || fail "標準 did not take over from 最大化"
    # Nothing is stored before [決定].
    [ ! -e "$(ini_file)" ] || ! grep -qF "$OPTIONS_SECTION" "$(ini_file)" ||
        fail "the options were stored before [決定]"
    press_cell "$BUTTON_SAVE"
    poll 5 _options_stored_are "$BOXES" ||
        fail "the stored options are '$(stored_options 2>/dev/null)', the boxes showed $BOXES"
    # The reserved options keep their values.
    local kv
    for kv in 0=50 9=59 10=60; do
        [ "$(ini_value "$OPTIONS_SECTION" "${kv%%=*}")" = "${kv#*=}" ] ||
            fail "option ${kv%%=*} is stored as '$(ini_value "$OPTIONS_SECTION" "${kv%%=*}")'"
    done
    # [決定] starts the display again on the first screen the boxes chose: the calendar, with its
    # Sundays in red.
    until_colour_count 5 300 $(cal_column 0) "$E2E_RED" ||
        fail "the calendar did not follow [決定] (${LAST_COUNT} red px under Sunday)"
    quit_with_escape || fail "Escape did not end the program cleanly"
    [ "$(stored_options)" = "$BOXES" ] || fail "the options changed at exit: $(stored_options)"
}

case_settings_delete() {
    case_env
    # Option 8 on and no argument: the settings screen opens at once in a normal window.
    write_ini "[F1]\nWindowState=2\n$(options_ini 8=1)"
    local ini dir
    ini=$(ini_file)
    dir=$(dirname "$ini")
    app_start
    settings_window_normal 10001011 || fail "no settings screen for the configuration start"
    local question
    question=$(question_area)
    [ "$(count_colour "$(shot)" $question "$E2E_FORE")" -eq 0 ] || fail "the question shows before it is asked"
    press_cell "$BUTTON_DELETE"
    until_colour_count 5 30 $question "$E2E_FORE" ||
        fail "the question did not appear after [レジストリを削除して終了] (${LAST_COUNT} px)"
    [ -f "$ini" ] || fail "the settings file went before the question was answered"
    alive || fail "the program ended before the question was answered"
    press_cell "$BUTTON_YES"
    wait_exit 10 || fail "the program did not end after [はい]"
    [ "$APP_RC" -eq 0 ] || fail "exit status $APP_RC after [はい]"
    [ ! -e "$ini" ] || fail "the settings file is still there: $(cat "$ini")"
    [ ! -e "$dir" ] || fail "its folder is still there: $(ls -A "$dir")"
}

case_cmdline_configure() {
    case_env
    write_ini "$(options_ini 8=1)"
    app_start /c
    settings_window_normal 10001011 || fail "no settings screen for /c"
    press_cell "${BOX_CELL[2]}"
    wait_boxes 3 01001011 || fail "針 did not take the first screen over from 文字"
    press_cell "${BOX_CELL[7]}"
    wait_boxes 3 01001001 || fail "the colour box did not turn off"
    press_cell "$BUTTON_SAVE"
    wait_exit 10 || fail "the program did not end after [決定]"
    [ "$APP_RC" -eq 0 ] || fail "exit status $APP_RC after [決定]"
    e2e_log "$(cat "$(ini_file)")"
    [ "$(stored_options)" = 01001001 ] || fail "the stored options are $(stored_options), not 01001001"
    # The window group is written as on every exit: the normal window at its initial bounds.
    local kv
    for kv in WindowState=0 Width=6000 Height=4500; do
        [ "$(ini_value '[F1]' "${kv%%=*}")" = "${kv#*=}" ] ||
            fail "${kv%%=*} is stored as '$(ini_value '[F1]' "${kv%%=*}")', not ${kv#*=}"
    done
}

# The files of the settings folder with their sizes, times and contents' sums.
config_listing() {
    find "$XDG_CONFIG_HOME" -printf '%p %y %s %T@\n' | sort
    find "$XDG_CONFIG_HOME" -type f -exec md5sum {} + | sort
}

# spy_mark LOG NAME: sets the property NAME on the root window, again until the spy writing LOG
# has reported it, so that a mark set before the spy listened still comes through. Each mark has
# a name of its own, so that a late report of an earlier one cannot stand for it.
_mark_seen() {
    xprop -root -f "$2" 8s -set "$2" mark
    grep -q "atom .*($2), time" "$1"
}
spy_mark() { poll 5 _mark_seen "$1" "$2"; }

case_cmdline_preview() {
    case_env
    # A start that got as far as reading the window group would raise the revision to 48.
    write_ini "[F1]\nRevision=47\nWindowState=0\n$(options_ini 8=1)"
    local before spy="$CASE_DIR/maps.log" arg
    before=$(config_listing)
    # Every top-level window mapped on the server while the case runs, however briefly. A mark
    # set on the root window tells when the spy listens, and a second one when it has seen
    # everything up to it: the server sends a client its events in the order they happened.
    stdbuf -oL xev -root -event substructure -event property >"$spy" 2>&1 &
    case_owns $!
    spy_mark "$spy" _HOSHI_E2E_LISTENING || fail "the spy does not listen to the root window"
    for arg in /p "/p 1234"; do
        app_start $arg
        wait_exit 5 || fail "the program kept running for '$arg'"
        [ "$APP_RC" -eq 0 ] || fail "exit status $APP_RC for '$arg'"
    done
    spy_mark "$spy" _HOSHI_E2E_ENDED || fail "the spy did not see the second mark"
    ! grep -q MapNotify "$spy" || fail "a window was mapped for /p: $(grep MapNotify "$spy")"
    [ "$(config_listing)" = "$before" ] || fail "the settings folder changed: $(config_listing)"
    # The same settings without the switch show a window, which the spy sees: the option that
    # makes the program read its command line is on.
    app_start
    wait_window 15 || fail "no window without an argument"
    poll 3 grep -q MapNotify "$spy" || fail "the spy saw no window being mapped"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

# The smallest window is 1200 x 900 twips, in pixels at the server's resolution.
min_window_px() {
    local dpi
    dpi=$(xdpyinfo 2>/dev/null | awk '/resolution:/ { split($2, r, "x"); print r[1]; exit }')
    [ -n "$dpi" ] || return 1
    echo "$(((1200 * dpi + 720) / 1440)) $(((900 * dpi + 720) / 1440)) $((1440 / dpi))"
}

case_grip_minimum() {
    case_env
    local dims min_w min_h twips x y w h i
    dims=$(min_window_px) || fail "the server's resolution is unknown"
    read -r min_w min_h twips <<<"$dims"
    write_ini "$(options_ini 4=1 5=0)"
    app_start
    wait_window 15 || fail "no window"
    poll 5 geometry_is "$WID" 3,4 '400 300' || fail "the window did not open normal: $(geometry "$WID")"
    read -r x y w h <<<"$(geometry "$WID")"
    # The pointer goes from the grip, the bottom-right cell2 square, to where the window would be
    # at its smallest, then on towards a window of 20 x 20 pixels: there both dimensions stop at
    # their minimum. The grip's square shrinks with the window (to under 7 pixels at the smallest
    # size) and a move that leaves it moves the window instead, as does a move on in a direction
    # in which the window is already at its minimum. So the pointer starts near the corner, goes in
    # small steps, each one only once the window has followed the last (Qt would take steps that
    # come together as one long one), and reaches both minimums on the same step.
    local sx=$((x + w - 2)) sy=$((y + h - 2)) n=$(((w - min_w + 2) / 3)) sw sh
    hover $((sx - 3)) $((sy - 2))
    button_down 1
    for i in $(seq 1 "$n"); do
        sw=$((w - (w - min_w) * i / n)) sh=$((h - (h - min_h) * i / n))
        xdotool mousemove $((sx - w + sw)) $((sy - h + sh))
        poll 3 geometry_is "$WID" 3,4 "$sw $sh" ||
            { xdotool mouseup 1; fail "step $i of the grip's drag left the window $(geometry "$WID")"; }
    done
    # On from the minimum, where the window has nothing to show for each step.
    local -a moves=()
    for i in $(seq 1 20); do
        moves+=(mousemove $((sx - w + min_w - 3 * i)) $((sy - h + min_h - 2 * i)))
    done
    xdotool "${moves[@]}"
    xdotool mouseup 1
    poll 3 geometry_is "$WID" 3,4 "$min_w $min_h" ||
        fail "after the grip was dragged towards 20 x 20 the window is $(geometry "$WID"), not $min_w x $min_h"
    local gx gy
    read -r gx gy _ _ <<<"$(geometry "$WID")"
    quit_with_escape || fail "Escape did not end the program cleanly"
    e2e_log "$(cat "$(ini_file)")"
    local kv
    for kv in WindowState=0 Width=1200 Height=900 "Left=$((gx * twips))" "Top=$((gy * twips))"; do
        [ "$(ini_value '[F1]' "${kv%%=*}")" = "${kv#*=}" ] ||
            fail "${kv%%=*} is stored as '$(ini_value '[F1]' "${kv%%=*}")', not ${kv#*=}"
    done
}
