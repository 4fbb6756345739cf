# End-to-end cases for what the window's chrome leaves on the screen: a drag of the size grip, and
# the pointer leaving the window in one jump from a raised item.
# Both run in the normal window of the initial bounds, 6000 x 4500 twips (400 x 300 px) at
# 495, 495 twips, where cell2 is 500 twips (33 px).
# shellcheck shell=bash disable=SC2046,SC2086
# (Areas are "x y w h" texts split into four words on purpose.)

E2E_CASES+=(grip_drag_redraw pointer_leaves_window)

# start_normal [FAKETIME-SETTING]: starts the clock in the normal window, at the faked time if
# one is given, and waits for its digits; sets WID and WIN ("x y w h").
start_normal() {
    write_ini "$(options_ini 4=1 5=0)"
    if [ -n "${1:-}" ]; then app_start_at "$1"; else app_start; fi
    wait_window 15 || return 1
    poll 5 geometry_is "$WID" 3,4 '400 300' ||
        { e2e_log "the window did not open normal: $(geometry "$WID")"; return 1; }
    WIN=$(geometry "$WID")
    until_colour_count 10 500 $WIN "$E2E_FORE" || { e2e_log "the clock was not drawn"; return 1; }
}

# The box of the digital clock's seconds in a window of W x H px, as the corners "x0,y0 x1,y1"
# in the window's pixels, a quarter of its size larger on every side: the grid of 24 x 17 cells is
# laid out on the window's size in twips, and the seconds stand cell2 square at column 7, row 3.
seconds_box() {
    local cell sx sy
    grid_at "$1" "$2"
    cell=$G_CELL
    sx=$((G_LEFT + 14 * cell))
    sy=$((G_TOP + 3 * cell))
    echo "$(((sx - cell / 2) / 15)),$(((sy - cell / 2) / 15))" \
        "$(((sx + 2 * cell + cell / 2) / 15)),$(((sy + 2 * cell + cell / 2) / 15))"
}

# grip_drag DX DY: drags the size grip by (DX, DY) pixels in 30 steps that take more than a
# second, so that the seconds roll at least once while the grip is held. The time is the point
# here: 30 pauses of 40 ms make the drag last 1.2 s or more on any machine.
grip_drag() {
    local x y w h sx sy i
    read -r x y w h <<<"$WIN"
    sx=$((x + w - 6)) sy=$((y + h - 6))
    hover $((sx - 3)) $((sy - 2))
    button_down 1
    for i in $(seq 30); do
        xdotool mousemove $((sx + $1 * i / 30)) $((sy + $2 * i / 30))
        sleep 0.04
    done
    xdotool mouseup 1
    if ! poll 3 geometry_is "$WID" 3,4 "$((w + $1)) $((h + $2))"; then
        e2e_log "after a grip drag by ($1, $2) the window is $(geometry "$WID"), was $w x $h"
        return 1
    fi
    WIN=$(geometry "$WID")
    read -r x y w h <<<"$WIN"
    # The pointer goes to the middle of the window, where no chrome item is, so that the grip
    # it rested on is put back.
    hover $((x + w / 2)) $((y + h / 2))
}

# Resizes the window from outside, one pixel narrower and back, which draws the whole screen on
# the grid of the window's size.
redraw_from_outside() {
    local w h
    read -r _ _ w h <<<"$WIN"
    xdotool windowsize "$WID" $((w - 1)) "$h"
    poll 3 geometry_is "$WID" 3,4 "$((w - 1)) $h" ||
        { e2e_log "the window did not narrow: $(geometry "$WID")"; return 1; }
    xdotool windowsize "$WID" "$w" "$h"
    poll 3 geometry_is "$WID" 3,4 "$w $h" ||
        { e2e_log "the window did not widen again: $(geometry "$WID")"; return 1; }
}

case_grip_drag_redraw() {
    # A clock that stands still for the minute of the case: only the seconds change.
    [ -n "$E2E_FAKETIME_LIB" ] || skip "libfaketime is not available"
    case_env
    start_normal '@2026-12-20 12:00:05' || fail "no clock in a normal window"
    local drag after redrawn n
    # Growing puts the old grid's seconds over the new minute; shrinking puts them where the new
    # layout has nothing.
    for drag in "200 160" "-200 -160"; do
        grip_drag $drag || fail "the grip did not resize the window"
        after=$(settled_shot) || fail "no still screenshot after the drag by ($drag)"
        redraw_from_outside || fail "the window could not be resized from outside"
        redrawn=$(settled_shot) || fail "no still screenshot after the redraw"
        n=$(pixels_apart "$after" "$redrawn" "$(seconds_box $(cut -d' ' -f3,4 <<<"$WIN"))")
        e2e_log "drag by ($drag) to $WIN: $n px differ from a full redraw outside the seconds"
        [ "$n" = 0 ] ||
            fail "after the drag by ($drag), $n px outside the seconds differ from a full redraw"
    done
    quit_with_escape || fail "Escape did not end the program cleanly"
}

# The chrome items the pointer leaves from, as "name N" with N the square of the top strip
# (strip_box of lib.sh), and the point outside the window the pointer jumps to, relative to the
# screen.
LEAVE_FROM=("close -1 1500 900" "情報 1 5 5")

case_pointer_leaves_window() {
    case_env
    start_normal || fail "no clock in a normal window"
    local row name item ix iy iw ih jx jy x y w h area pixels n jumped
    read -r x y w h <<<"$WIN"
    grid_at "$w" "$h"
    for row in "${LEAVE_FROM[@]}"; do
        read -r name item jx jy <<<"$row"
        read -r ix iy iw ih <<<"$(strip_box "$item")"
        area="$((x + ix)) $((y + iy)) $iw $ih"
        pixels=$((iw * ih))
        n=$(count_colour "$(shot)" $area "$E2E_BACK")
        [ "$n" -eq "$pixels" ] || fail "the place of $name is not plain background before the hover"
        hover_until 3 $((x + ix + iw / 2)) $((y + iy + ih / 2)) \
            _colour_count_at_least 30 $area "$E2E_FORE" || fail "$name was not raised under the pointer"
        xdotool mousemove "$jx" "$jy"
        jumped=${EPOCHREALTIME/[.,]/}
        # The leave takes the item away at once: the place is plain again within a second.
        until_colour_count 1 "$pixels" $area "$E2E_BACK" ||
            fail "$name stayed raised a second after the pointer jumped out ($((pixels - LAST_COUNT)) px)"
        # And it stays so: a second after the jump it is still plain. That time is what is
        # checked; a clock that drew the item again on a late event would have done so by then on
        # a machine that delivers its events within a second.
        pause_us $((jumped + 1000000 - ${EPOCHREALTIME/[.,]/}))
        n=$(count_colour "$(shot)" $area "$E2E_BACK")
        [ "$n" -eq "$pixels" ] ||
            fail "$name was raised again a second after the pointer jumped out ($((pixels - n)) px)"
    done
    alive || fail "the program died"
    quit_with_escape || fail "Escape did not end the program cleanly"
}
