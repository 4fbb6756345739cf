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
    local tw=$(($1 * 15)) th=$(($2 * 15)) a b cell top left sx sy
    a=$(((tw + 12) / 24))
    b=$(((th + 8) / 17))
    cell=$((a < b ? a : b))
    top=$(((th - 17 * cell) / 2))
    left=$(((tw - 24 * cell) / 2))
    sx=$((left + 14 * cell))
    sy=$((top + 3 * cell))
    echo "$(((sx - cell / 2) / 15)),$(((sy - cell / 2) / 15))" \
        "$(((sx + 2 * cell + cell / 2) / 15)),$(((sy + 2 * cell + cell / 2) / 15))"
}

# window_shot: a screenshot of the window alone, which takes half the time of the whole screen's.
# Prints the file name.
window_shot() {
    local f x y w h
    read -r x y w h <<<"$WIN"
    f="$CASE_DIR/shot-$(date +%s%N).png"
    timeout 10 import -window root -crop "${w}x${h}+$x+$y" +repage "png24:$f" 2>/dev/null ||
        return 1
    printf '%s\n' "$f"
}

# settled_shot: a screenshot of the window at a moment when no roll is under way: the second of
# two shots taken closer together than a roll lasts that show the window alike. Prints the file
# name.
settled_shot() {
    local a b i
    for i in $(seq 20); do
        a=$(window_shot) || return 1
        sleep 0.05
        b=$(window_shot) || return 1
        cmp -s <(convert "$a" rgb:-) <(convert "$b" rgb:-) && { printf '%s\n' "$b"; return 0; }
    done
    e2e_log "the window never stood still"
    return 1
}

# pixels_apart FILE-A FILE-B MASK: how many pixels differ between two shots of the window,
# leaving out the rectangle MASK ("x0,y0 x1,y1").
pixels_apart() {
    local m
    for m in "$1" "$2"; do
        convert "$m" -alpha off -fill black -draw "rectangle $3" "png24:$m.masked.png"
    done
    # compare's status says whether the images differ; the count is the answer here, not a failure.
    { compare -metric AE "$1.masked.png" "$2.masked.png" null: 2>&1 || true; } | cut -d' ' -f1
}

# grip_drag DX DY: drags the size grip by (DX, DY) pixels in 30 steps that take more than a
# second, so that the seconds roll at least once while the grip is held.
grip_drag() {
    local x y w h sx sy i
    read -r x y w h <<<"$WIN"
    sx=$((x + w - 6)) sy=$((y + h - 6))
    xdotool mousemove $((sx - 2)) $((sy - 2))
    sleep 0.05
    xdotool mousemove "$sx" "$sy"
    sleep 0.1
    xdotool mousedown 1
    for i in $(seq 30); do
        xdotool mousemove $((sx + $1 * i / 30)) $((sy + $2 * i / 30))
        sleep 0.04
    done
    sleep 0.1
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

# The chrome items the pointer leaves from, as "name x y w h" with the box relative to the window,
# and the point outside the window the pointer jumps to, relative to the screen.
LEAVE_FROM=("close 367 0 33 33 1500 900" "情報 0 0 33 33 5 5")

case_pointer_leaves_window() {
    case_env
    start_normal || fail "no clock in a normal window"
    local row name ix iy iw ih jx jy x y area pixels n
    read -r x y _ _ <<<"$WIN"
    for row in "${LEAVE_FROM[@]}"; do
        read -r name ix iy iw ih jx jy <<<"$row"
        area="$((x + ix)) $((y + iy)) $iw $ih"
        pixels=$((iw * ih))
        n=$(count_colour "$(shot)" $area "$E2E_BACK")
        [ "$n" -eq "$pixels" ] || fail "the place of $name is not plain background before the hover"
        hover $((x + ix + iw / 2)) $((y + iy + ih / 2))
        until_colour_count 3 30 $area "$E2E_FORE" || fail "$name was not raised under the pointer"
        xdotool mousemove "$jx" "$jy"
        sleep 1
        n=$(count_colour "$(shot)" $area "$E2E_BACK")
        [ "$n" -eq "$pixels" ] ||
            fail "$name stayed raised a second after the pointer jumped out ($((pixels - n)) px)"
    done
    alive || fail "the program died"
    quit_with_escape || fail "Escape did not end the program cleanly"
}
