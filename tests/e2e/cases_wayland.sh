# End-to-end cases for the clock as a Wayland client: weston runs nested in the test's X server,
# full screen on it, so that the X pointer and keys that xdotool makes reach weston, and weston's
# output is what a screenshot of the X server shows.
# shellcheck shell=bash disable=SC2034
# (APP_PREFIX is read by app_start in lib.sh.)

E2E_CASES+=(wayland_maximised wayland_move_resize wayland_states wayland_endings)

# A grey that nothing else draws, so that the desktop shell's background tells when it is ready.
WL_BACKGROUND='#303030'

# Starts weston for the case on a socket of its own in the case's runtime folder and waits until
# its desktop shell has drawn the background. Sets WL_SOCKET, WL_PID and WL_XID (weston's X
# window).
wl_start() {
    command -v weston >/dev/null || skip "weston is not installed"
    WL_SOCKET=hoshikaze-wl
    cat >"$CASE_DIR/weston.ini" <<EOF
[core]
idle-time=0

[shell]
panel-position=none
background-color=0xff${WL_BACKGROUND#\#}
locking=false
EOF
    # The pixel renderer needs no GPU. Without a size the x11 backend draws only 1024 x 600 of
    # a full-screen window.
    weston --backend=x11-backend.so --use-pixman --fullscreen --width="$E2E_SCREEN_W" \
        --height="$E2E_SCREEN_H" --socket="$WL_SOCKET" -c "$CASE_DIR/weston.ini" \
        --log="$CASE_DIR/weston.log" >"$CASE_DIR/weston.out" 2>&1 &
    WL_PID=$!
    case_owns "$WL_PID"
    poll 10 _wl_window || { cat "$CASE_DIR/weston.log" >&2; fail "weston opened no window"; }
    poll 10 geometry_is "$WL_XID" 1,2,3,4 "0 0 $E2E_SCREEN_W $E2E_SCREEN_H" ||
        fail "weston's window is not full screen: $(geometry "$WL_XID")"
    until_colour_count 10 1000 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$WL_BACKGROUND" ||
        { cat "$CASE_DIR/weston.log" >&2; fail "weston's desktop shell drew no background"; }
    # Qt's double-click interval as a client of weston, asked again when it is needed.
    E2E_HINTS_PREFIX=(env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$WL_SOCKET")
    E2E_DOUBLE_CLICK_MS=
    wl_pointer_home
}
_wl_window() {
    WL_XID=$(sed -n 's/.*x11 output .*, window id \([0-9]*\)$/\1/p' "$CASE_DIR/weston.log" \
        2>/dev/null)
    [ -n "$WL_XID" ] && [ -S "$XDG_RUNTIME_DIR/$WL_SOCKET" ]
}

# Starts the clock as a client of that weston, with no X display to fall back to. The protocol
# log (WAYLAND_DEBUG) goes to app.log and tells what the clock asked of the compositor.
wl_app_start() {
    APP_PREFIX=(env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$WL_SOCKET" WAYLAND_DEBUG=1)
    app_start
    APP_PREFIX=()
}

# The pointer. weston's x11 backend moves its own pointer by the steps between the X motion
# events it sees, and it does not see xdotool's plain mousemove (a warp of the pointer); XTEST's
# relative motion it does see. Pushed against the top-left corner, where both stop, the two
# pointers agree, and from then on every move is a relative one.
wl_pointer_home() {
    xdotool mousemove_relative -- "-$E2E_SCREEN_W" "-$E2E_SCREEN_H"
}
wl_pointer_to() {
    local x y
    read -r x y < <(xdotool getmouselocation | sed 's/^x:\([0-9]*\) y:\([0-9]*\) .*/\1 \2/')
    xdotool mousemove_relative -- $(($1 - x)) $(($2 - y))
}

# wl_drag X Y DX DY REQUEST CHECK...: a left-button drag from (X, Y) by (DX, DY) in ten steps,
# which the clock hands to the compositor with REQUEST (move or resize) of xdg_toplevel. The
# compositor takes the drag over only while the button is held, so the button is let go once the
# clock has asked for it and CHECK, polled, says that the compositor has done it.
wl_drag() {
    local i x=$1 y=$2 dx=$3 dy=$4 request=$5 asked
    shift 5
    asked=$(log_count "xdg_toplevel@[0-9]*\.$request\(")
    wl_pointer_to "$x" "$y"
    wl_pointer_to $((x + 2)) $((y + 2))
    button_down 1
    for i in 1 2 3 4 5 6 7 8 9 10; do
        wl_pointer_to $((x + 2 + dx * i / 10)) $((y + 2 + dy * i / 10))
    done
    until_log_count 5 "xdg_toplevel@[0-9]*\.$request\(" $((asked + 1)) &&
        poll 5 "$@"
    local held=$?
    xdotool mouseup 1
    return $held
}

# clock_box FILE: "X Y W H" of the area that the clock's background colour spans on the screen.
clock_box() {
    convert "$1" -alpha off -fill black +opaque "$E2E_BACK" -fill white -opaque "$E2E_BACK" \
        -bordercolor black -border 1 -format '%@' info: 2>/dev/null |
        awk -F'[x+]' '{ print $3 - 1, $4 - 1, $1, $2 }'
}
_box_is() {
    local f
    f=$(shot) || return 1
    LAST_BOX=$(clock_box "$f")
    [ "$LAST_BOX" = "$1" ]
}
_box_size_is() {
    local f
    f=$(shot) || return 1
    LAST_BOX=$(clock_box "$f")
    [ "$(cut -d' ' -f3,4 <<<"$LAST_BOX")" = "$1" ]
}

# Escape through weston: its X window must have the X keyboard focus. On a loaded machine a key
# can come before weston has that focus, or before it has given its own to the clock, and is
# lost; a second Escape to a clock that is ending does no harm, so it is pressed again.
wl_quit_with_escape() {
    local try
    for try in 1 2 3; do
        timeout 5 xdotool windowactivate --sync "$WL_XID" >/dev/null 2>&1 ||
            timeout 5 xdotool windowfocus --sync "$WL_XID" 2>/dev/null
        xdotool key --clearmodifiers Escape
        poll 5 _ended "$APP_PID" && break
        e2e_log "Escape number $try did not end the clock"
    done
    wait_exit 10 || return 1
    [ "$APP_RC" -eq 0 ] || { e2e_log "exit status $APP_RC after Escape"; return 1; }
}

case_wayland_maximised() {
    case_env
    wl_start
    wl_app_start
    poll 15 _box_is "0 0 $E2E_SCREEN_W $E2E_SCREEN_H" ||
        fail "the clock does not fill weston's output; its background spans ${LAST_BOX:-nothing}"
    # The compositor ties the window to the desktop entry by its app id.
    grep -aq 'xdg_toplevel@[0-9]*\.set_app_id("hoshikaze")' "$CASE_DIR/app.log" ||
        fail "no app id hoshikaze: $(grep -ao 'set_app_id([^)]*)' "$CASE_DIR/app.log")"
    grep -aq 'xdg_toplevel@[0-9]*\.set_maximized()' "$CASE_DIR/app.log" ||
        fail "the clock did not ask to be maximised"
    # The digital clock is drawn, and it goes on: the seconds change.
    until_colour_count 10 5000 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$E2E_FORE" ||
        fail "no text colour on the screen (last count ${LAST_COUNT:-?})"
    until_area_changes 3 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" || fail "the clock does not tick"
    wl_quit_with_escape || fail "Escape did not end the program cleanly"
    grep -qx 'WindowState=2' "$(ini_file)" || fail "the maximised state was not stored"
}

case_wayland_move_resize() {
    case_env
    write_ini "$(options_ini 4=1 5=0)"
    wl_start
    wl_app_start
    # The normal window has the initial size, 6000 x 4500 twips; weston chooses its place.
    poll 15 _box_size_is "400 300" ||
        fail "the normal window is not 400 x 300; the clock's background spans ${LAST_BOX:-nothing}"
    local x y w h
    read -r x y w h <<<"$LAST_BOX"
    e2e_log "weston placed the window at $x,$y"
    # A drag of the middle, outside every chrome zone, towards the middle of the screen.
    local dx=200 dy=150
    [ "$x" -ge $(((E2E_SCREEN_W - w) / 2)) ] && dx=-200
    [ "$y" -ge $(((E2E_SCREEN_H - h) / 2)) ] && dy=-150
    wl_drag $((x + w / 2)) $((y + h / 2)) "$dx" "$dy" move _box_is "$((x + dx)) $((y + dy)) $w $h"
    poll 3 _box_is "$((x + dx)) $((y + dy)) $w $h" ||
        fail "after a drag by ($dx, $dy) from $x,$y the window is at $LAST_BOX"
    grep -aq 'xdg_toplevel@[0-9]*\.move(' "$CASE_DIR/app.log" ||
        fail "the window moved, but not by the compositor's move"
    # The size grip, the bottom-right cell2 square (33 px in this window), resizes.
    x=$((x + dx)) y=$((y + dy))
    wl_drag $((x + w - 8)) $((y + h - 8)) 100 80 resize _box_is "$x $y $((w + 100)) $((h + 80))"
    poll 3 _box_is "$x $y $((w + 100)) $((h + 80))" ||
        fail "after a drag of the grip by (100, 80) the window is $LAST_BOX, was $x $y $w $h"
    grep -aq 'xdg_toplevel@[0-9]*\.resize(' "$CASE_DIR/app.log" ||
        fail "the window was resized, but not by the compositor's resize"
    wl_quit_with_escape || fail "Escape did not end the program cleanly"
    # The new size is stored at 15 twips a pixel; the place stays the one the clock had, since
    # a compositor never tells a client where its window is.
    local kv ini
    ini=$(ini_file)
    for kv in WindowState=0 "Width=$(((w + 100) * 15))" "Height=$(((h + 80) * 15))" \
        Left=495 Top=495; do
        grep -qx "$kv" "$ini" ||
            fail "$kv is not stored: $(grep -E '^(WindowState|Top|Left|Width|Height)=' "$ini")"
    done
}

# What the clock said beside the protocol log, and whether it still runs.
wl_app_said() {
    alive || printf 'the clock has ended; '
    grep -av '^\[' "$CASE_DIR/app.log" | tail -n 5
}

# wl_click_item N X Y W H: a left click on the chrome's square N of the top strip (strip_box of
# lib.sh) of the clock's window at X, Y of W x H pixels. The pointer rests there, stepping, until
# the clock shows the item raised, with its black shadow, which nothing else draws: then the
# clock has the pointer there.
_wl_step_then() {
    local x=$1 y=$2
    shift 2
    E2E_STEP=$((1 - ${E2E_STEP:-0}))
    wl_pointer_to $((x + 3 * E2E_STEP)) $((y + 2 * E2E_STEP))
    "$@"
}
wl_click_item() {
    local bx by bw bh x y
    grid_at "$4" "$5"
    read -r bx by bw bh <<<"$(strip_box "$1")"
    bx=$(($2 + bx)) by=$(($3 + by))
    x=$((bx + bw / 2)) y=$((by + bh / 2))
    wl_pointer_to "$x" "$y"
    E2E_STEP=0
    poll 5 _wl_step_then "$x" "$y" _colour_count_at_least 5 "$bx" "$by" "$bw" "$bh" '#000000' ||
        e2e_log "the item at $x,$y was not raised (${LAST_COUNT} black px)"
    button_click 1
}

case_wayland_states() {
    case_env
    wl_start
    wl_app_start
    local full="0 0 $E2E_SCREEN_W $E2E_SCREEN_H" step x y
    poll 15 _box_is "$full" || fail "the clock did not open maximised: ${LAST_BOX:-nothing}"
    for step in restore maximise restore; do
        if [ "$step" = restore ]; then
            # The maximise button of the maximised window.
            wl_click_item -2 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H"
            poll 5 _box_size_is "400 300" || fail "after $step the clock spans ${LAST_BOX:-nothing}" \
                "$(wl_app_said)"
            read -r x y _ _ <<<"$LAST_BOX"
        else
            # The same button in the 400 x 300 window.
            wl_click_item -2 "$x" "$y" 400 300
            poll 5 _box_is "$full" || fail "after $step the clock spans ${LAST_BOX:-nothing}" \
                "$(wl_app_said)"
        fi
        # Still running half a second later: the time is what is checked, for a clock that
        # would end on the compositor's answer, which comes within 0.5 s.
        sleep 0.5
        alive || fail "the clock ended after $step: $(wl_app_said)"
        e2e_log "after $step: $LAST_BOX"
    done
    # A second start asks this copy to come forward, as far as weston lets it, and ends.
    local first=$APP_PID
    wl_app_start
    wait_exit 2 || fail "the second copy did not end"
    [ "$APP_RC" -eq 0 ] || fail "the second copy ended with status $APP_RC"
    APP_PID=$first
    # The same half second for the request of the second copy, which has ended by now.
    sleep 0.5
    alive || fail "the clock ended when a second copy asked for it: $(wl_app_said)"
    wl_quit_with_escape || fail "Escape did not end the program cleanly"
    grep -qx 'WindowState=0' "$(ini_file)" ||
        fail "the normal state was not stored: $(grep -a WindowState "$(ini_file)")"
}

# However the clock ends, what Unload stores is stored: the drawn close button, SIGTERM, and the
# compositor going away, after which Qt itself ends the program with status 1.
case_wayland_endings() {
    case_env
    local how state rc
    for how in close term lost; do
        state=0 rc=0
        [ "$how" = close ] && state=2
        [ "$how" = lost ] && rc=1
        rm -f "$(ini_file)"
        [ "$state" = 0 ] && write_ini "$(options_ini 4=1 5=0)"
        wl_start
        : >"$CASE_DIR/app.log"
        wl_app_start
        if [ "$state" = 2 ]; then
            poll 15 _box_is "0 0 $E2E_SCREEN_W $E2E_SCREEN_H" || fail "$how: no maximised window"
        else
            poll 15 _box_size_is "400 300" || fail "$how: no normal window"
        fi
        case $how in
            # The close button of the maximised window: the rightmost square of the top strip.
            close) wl_click_item -1 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" ;;
            term) kill -TERM "$APP_PID" ;;
            lost) kill -TERM "$WL_PID" ;;
        esac
        wait_exit 10 || fail "$how: the clock did not end"
        [ "$APP_RC" -eq "$rc" ] || fail "$how: exit status $APP_RC: $(wl_app_said)"
        grep -qx "WindowState=$state" "$(ini_file)" ||
            fail "$how: WindowState=$state is not stored: $(grep -a WindowState "$(ini_file)")"
        e2e_log "$how: status $APP_RC, WindowState=$state stored"
        kill -TERM "$WL_PID" 2>/dev/null
        wait "$WL_PID" 2>/dev/null
    done
}
