# End-to-end cases for the normal window's place, size and state: under openbox the place stored
# at exit and the place a restore goes back to are where the window stood on the screen, start
# after start; a drag of the size grip resizes the window and never moves it, whatever the
# pointer's steps, with openbox and with no window manager at all; a maximise by icewm, which
# sends the size before the state, leaves the normal bounds alone (and one by fluxbox); and a window minimised when the
# program ends, or stored minimised, starts where the user sees it.
# The window is the initial 400 x 300 px (6000 x 4500 twips at 15 a pixel), cell2 33 px.
# shellcheck shell=bash disable=SC2046,SC2086
# (Areas are "x y w h" texts split into four words on purpose.)

E2E_CASES+=(place_stored_escape place_after_click place_maximise_restore grip_steps_openbox
    grip_steps_bare place_icewm_maximise place_fluxbox_maximise place_minimised_start)

# icewm and fluxbox send the size of a maximise before the state; wmctrl asks a window manager for
# a state as a pager would. The cases that need them install them, as the X server's packages.
PLACE_PACKAGES="icewm fluxbox wmctrl"

# Starts per case: openbox loses the place in some starts only, so one start proves little.
PLACE_STARTS=${PLACE_STARTS:-20}

# place_ini X Y: a stored normal window at (X, Y) px, opened as last time.
place_ini() {
    printf '%s' "[F1]\nWindowState=0\nTop=$(($2 * 15))\nLeft=$(($1 * 15))\nWidth=6000\nHeight=4500\n$(options_ini 5=0 6=1)"
}

# place_open WHAT INI EXPECTED: a fresh settings file INI, a start, and a window at EXPECTED
# ("x y w h"); sets WID.
place_open() {
    rm -rf "${XDG_CONFIG_HOME:?}"/*
    write_ini "$2"
    app_start
    wait_window 15 || fail "$1: no window"
    poll 5 geometry_is "$WID" 1,2,3,4 "$3" || fail "$1: the window is at $(geometry "$WID"), not $3"
}

# place_stored X Y: the stored normal place is (X, Y) px.
place_stored() {
    local ini
    ini=$(ini_file)
    grep -qx "Left=$(($1 * 15))" "$ini" && grep -qx "Top=$(($2 * 15))" "$ini" && return 0
    e2e_log "stored $(grep -E '^(WindowState|Left|Top|Width|Height)=' "$ini" | tr '\n' ' ')," \
        "not Left=$(($1 * 15)) Top=$(($2 * 15))"
    return 1
}

# place_repeat WHAT BODY: runs the function BODY (given the start's number) PLACE_STARTS times;
# fails the case with the count of the starts where BODY failed.
place_repeat() {
    local what=$1 body=$2 i bad=0
    for i in $(seq "$PLACE_STARTS"); do
        "$body" "$i" || bad=$((bad + 1))
    done
    [ "$bad" -eq 0 ] || fail "$what: $bad of $PLACE_STARTS starts lost the place"
    e2e_log "$what: the place held in all $PLACE_STARTS starts"
}

_escape_at_once() {
    place_open "start $1" "$(place_ini 200 150)" '200 150 400 300'
    quit_with_escape || fail "start $1: Escape did not end the program cleanly"
    place_stored 200 150
}

case_place_stored_escape() {
    case_env
    place_repeat "stored place, Escape at once" _escape_at_once
}

_click_then_escape() {
    place_open "start $1" "$(place_ini 200 150)" '200 150 400 300'
    # The middle of the window is on no chrome item: the press and release take the place.
    click_at 400 300
    quit_with_escape || fail "start $1: Escape did not end the program cleanly"
    place_stored 200 150
}

case_place_after_click() {
    case_env
    place_repeat "stored place, one click" _click_then_escape
}

_maximise_restore() {
    # Started normal, at the initial place of 495, 495 twips.
    place_open "start $1" "$(options_ini 4=1 5=0)" '33 33 400 300'
    # The maximise button is the second cell2 strip from the right, in the top strip.
    click_at $((33 + 400 - 50)) 43
    poll 5 maximised "$WID" || fail "start $1: not maximised: $(wm_state "$WID")"
    # Maximised, cell2 is 1906 twips (127 px): the restore button is at the same strip.
    click_at $((E2E_SCREEN_W - 127 - 63)) 40
    if ! poll 5 geometry_is "$WID" 1,2,3,4 '33 33 400 300'; then
        e2e_log "start $1: restored to $(geometry "$WID"), not 33 33 400 300"
        quit_with_escape
        return 1
    fi
    quit_with_escape || fail "start $1: Escape did not end the program cleanly"
    place_stored 33 33
}

case_place_maximise_restore() {
    case_env
    place_repeat "maximise and restore" _maximise_restore
}

# The grip's steps: a name, then the pointer's steps as "DX,DY,COUNT": COUNT steps of (DX, DY) px.
# The window starts at 400 x 300 px; every row ends above the minimum of 80 x 60 px.
GRIP_STEPS=(
    "one big step down|0,40,1"
    "one big growing diagonal|150,110,1"
    "one big shrinking diagonal|-150,-110,1"
    "four shrinking steps left|-25,0,4"
    "four shrinking steps up|0,-25,4"
    "many small growing steps|3,2,25"
    "many small shrinking steps|-4,-3,25"
    "small diagonal steps out and back|7,5,10 -7,-5,10"
)

# grip_row ROW: presses the grip 6 px inside the corner of a fresh normal window, moves the
# pointer by the row's steps, lets go, and checks that the window kept its place and changed its
# size by the whole travel.
grip_row() {
    local name=${1%%|*} x y w h sx sy run dx dy n tx=0 ty=0
    rm -rf "${XDG_CONFIG_HOME:?}"/*
    write_ini "$(options_ini 4=1 5=0)"
    app_start
    wait_window 15 || { e2e_log "$name: no window"; return 1; }
    poll 5 geometry_is "$WID" 3,4 '400 300' ||
        { e2e_log "$name: the window did not open normal: $(geometry "$WID")"; return 1; }
    read -r x y w h <<<"$(geometry "$WID")"
    sx=$((x + w - 6)) sy=$((y + h - 6))
    hover $((sx - 3)) $((sy - 2))
    xdotool mousedown 1
    for run in ${1#*|}; do
        IFS=, read -r dx dy n <<<"$run"
        while [ "$n" -gt 0 ]; do
            tx=$((tx + dx)) ty=$((ty + dy)) n=$((n - 1))
            xdotool mousemove $((sx + tx)) $((sy + ty))
        done
    done
    xdotool mouseup 1
    local expected="$x $y $((w + tx)) $((h + ty))"
    if ! poll 3 geometry_is "$WID" 1,2,3,4 "$expected"; then
        e2e_log "$name: the window is $(geometry "$WID"), not $expected"
        quit_with_escape
        return 1
    fi
    quit_with_escape || { e2e_log "$name: Escape did not end the program cleanly"; return 1; }
}

# grip_table: every row of GRIP_STEPS on the X server of DISPLAY; fails the case with the rows
# that went wrong.
grip_table() {
    local row bad=()
    for row in "${GRIP_STEPS[@]}"; do
        grip_row "$row" || bad+=("${row%%|*}")
    done
    [ ${#bad[@]} -eq 0 ] || fail "the grip moved or missized the window in: $(printf '%s; ' "${bad[@]}")"
    e2e_log "all ${#GRIP_STEPS[@]} rows resized the window in place"
}

case_grip_steps_openbox() {
    case_env
    grip_table
}

# place_bare_x: a second Xvfb of the same size with no window manager, on a display number it
# picks itself; sets DISPLAY.
place_bare_x() {
    local fd="$CASE_DIR/bare-displayfd"
    : >"$fd"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_W}x${E2E_SCREEN_H}x24" -dpi 96 -ac -nolisten tcp \
        -noreset 3>"$fd" >"$CASE_DIR/bare-xvfb.log" 2>&1 &
    case_owns $!
    poll 5 test -s "$fd" || { e2e_log "Xvfb did not start: $(cat "$CASE_DIR/bare-xvfb.log")"; return 1; }
    DISPLAY=":$(tr -d '[:space:]' <"$fd")"
    export DISPLAY
    poll 5 xwininfo -root >/dev/null 2>&1
}

case_grip_steps_bare() {
    case_env
    place_bare_x || fail "no second X server"
    grip_table
}

# place_wm NAME COMMAND...: a window manager on the X server of DISPLAY, once it manages the
# screen.
_place_wm_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
        xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= '
}
place_wm() {
    local name=$1
    shift
    mkdir -p "$CASE_DIR/wm-home"
    HOME="$CASE_DIR/wm-home" "$@" >"$CASE_DIR/$name.log" 2>&1 &
    case_owns $!
    poll 10 _place_wm_ready || { e2e_log "$name did not take the screen: $(tail -n 5 "$CASE_DIR/$name.log")"; return 1; }
}

place_packages() {
    command -v icewm >/dev/null && command -v fluxbox >/dev/null && command -v wmctrl >/dev/null &&
        return 0
    bash "$E2E_REPO/scripts/deps.sh" $PLACE_PACKAGES >&2 || skip "$PLACE_PACKAGES could not be installed"
}

# The maximise button of a maximised window at the top right of the screen: the second cell2
# strip from the right, 124 to 127 px wide on a 1920 px screen whatever a panel takes of it.
PLACE_RESTORE_X=$((E2E_SCREEN_W - 190))

# wm_maximise_keeps_bounds WM: under the window manager WM, a maximise of the normal window by the
# window manager leaves the normal bounds as they were: stored at exit, and restored to by the
# restore button at the next start.
wm_maximise_keeps_bounds() {
    place_packages
    case_env
    place_bare_x || fail "no second X server"
    place_wm "$1" "$1" || fail "no window manager"
    place_open "$1" "$(place_ini 200 150)" '200 150 400 300'
    # The window manager maximises the window, as its own key or a pager would.
    wmctrl -i -r "$WID" -b add,maximized_vert,maximized_horz
    poll 5 geometry_is "$WID" 3 "$E2E_SCREEN_W" || fail "not maximised: $(wm_state "$WID")"
    quit_with_escape || fail "Escape did not end the program cleanly"
    local kv ini
    ini=$(ini_file)
    for kv in WindowState=2 Left=3000 Top=2250 Width=6000 Height=4500; do
        grep -qx "$kv" "$ini" ||
            fail "$kv is not stored: $(grep -E '^(WindowState|Left|Top|Width|Height)=' "$ini" | tr '\n' ' ')"
    done
    app_start
    wait_window 15 || fail "no window at the second start"
    poll 5 geometry_is "$WID" 3 "$E2E_SCREEN_W" || fail "not maximised at the second start: $(wm_state "$WID")"
    click_at "$PLACE_RESTORE_X" 40
    poll 5 geometry_is "$WID" 1,2,3,4 '200 150 400 300' ||
        fail "restored to $(geometry "$WID"), not 200 150 400 300"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

case_place_icewm_maximise() { wm_maximise_keeps_bounds icewm; }
case_place_fluxbox_maximise() { wm_maximise_keeps_bounds fluxbox; }

# iconic WID: the window manager holds the window minimised.
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }

# minimise_and_end WHAT: minimises the window through the window manager, then ends the program
# as the end of a session does.
minimise_and_end() {
    xdotool windowminimize "$WID"
    poll 5 iconic "$WID" || fail "$1: not minimised: $(xprop -id "$WID" WM_STATE 2>&1 | tr '\n' ' ')"
    kill -TERM "$APP_PID"
    wait_exit 10 || fail "$1: the program did not end after SIGTERM"
    [ "$APP_RC" -eq 0 ] || fail "$1: exit status $APP_RC after SIGTERM"
}

# stored_state N: the stored window state is N.
stored_state() {
    grep -qx "WindowState=$1" "$(ini_file)" && return 0
    e2e_log "stored $(grep -E '^WindowState=' "$(ini_file)"), not WindowState=$1"
    return 1
}

case_place_minimised_start() {
    case_env
    # A minimised state stored by some earlier copy starts the window normal, where the user
    # sees it.
    place_open "stored minimised" \
        "[F1]\nWindowState=1\nTop=2250\nLeft=3000\nWidth=6000\nHeight=4500\n$(options_ini 5=0 6=1)" \
        '200 150 400 300'
    ! iconic "$WID" || fail "stored minimised: the window started iconic"
    quit_with_escape || fail "stored minimised: Escape did not end the program cleanly"
    stored_state 0 || fail "stored minimised: not stored as normal"

    # Minimised from normal when the session ends: stored, and started again, as normal.
    app_start
    wait_window 15 || fail "no window at the second start"
    poll 5 geometry_is "$WID" 1,2,3,4 '200 150 400 300' || fail "the window is at $(geometry "$WID")"
    minimise_and_end "minimised from normal"
    stored_state 0 || fail "minimised from normal: not stored as normal"
    app_start
    wait_window 15 || fail "minimised from normal: no window at the next start"
    poll 5 geometry_is "$WID" 1,2,3,4 '200 150 400 300' ||
        fail "minimised from normal: the next start is at $(geometry "$WID")"

    # Minimised from maximised: stored, and started again, as maximised.
    click_at $((200 + 400 - 50)) 160
    poll 5 maximised "$WID" || fail "not maximised: $(wm_state "$WID")"
    minimise_and_end "minimised from maximised"
    stored_state 2 || fail "minimised from maximised: not stored as maximised"
    app_start
    wait_window 15 || fail "minimised from maximised: no window at the next start"
    poll 5 maximised "$WID" || fail "minimised from maximised: the next start is $(wm_state "$WID")"
    quit_with_escape || fail "Escape did not end the program cleanly"
}
