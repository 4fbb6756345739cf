# End-to-end cases for the window's place, state and endings under each desktop the clock's users
# run: one table of steps for the X11 window managers, each on an X server of the case's own, the
# steps sway's own cases leave out, and a shorter table for the Wayland compositors that run
# headless. Every step starts the clock anew from a settings file of its own, so that a step that
# fails leaves the next one a clean start; the case prints one line per step ("step NAME: pass",
# "step NAME: refused: WHY" or "step NAME: fail: WHY") for scripts/desktops.sh, and fails when any
# step failed.
# The normal window is the stored 400 x 300 px at (200, 150) unless a step says otherwise.
# shellcheck shell=bash disable=SC2046,SC2086,SC2034
# (Places are "x y w h" texts split into four words on purpose; APP_PREFIX and CASE_PIDS are read
# by lib.sh.)

# openbox runs the steps no other case covers under it; the window's place, the chrome's restore
# and maximise, the drag and grip, the minimise and the second start have cases of their own there.
E2E_CASES+=(desk_openbox desk_xfwm4 desk_marco desk_icewm desk_fluxbox desk_sway)

DESK_STEPS=(start-maximised restore-maximise drag grip wm-maximise wm-close minimise-second-start
    stored-place endings)
declare -A DESK_STEPS_OF=([openbox]="wm-maximise wm-close endings")

# desk_ini X Y [STATE]: stored normal bounds at (X, Y) px, 400 x 300 px, and the window state
# (0 normal, the default, or 2 maximised), opened as last time.
desk_ini() {
    printf '%s' "[F1]\nWindowState=${3:-0}\nTop=$(($2 * 15))\nLeft=$(($1 * 15))\nWidth=6000\nHeight=4500\n$(options_ini 5=0 6=1)"
}

# desk_open INI EXPECTED: a fresh settings file (none when INI is empty), a start, and a window
# whose geometry is EXPECTED, "x y w h", or maximised when EXPECTED is the word maximised.
desk_open() {
    rm -rf "${XDG_CONFIG_HOME:?}"/*
    [ -n "$1" ] && write_ini "$1"
    app_start
    wait_window 15 || fail "no window"
    if [ "$2" = maximised ]; then
        poll 5 desk_maximised "$WID" || fail "not maximised: $(desk_state "$WID")"
    else
        poll 5 geometry_is "$WID" 1,2,3,4 "$2" || fail "the window opened at $(desk_state "$WID"), not $2"
    fi
}

# The window fills the work area, and the window manager holds it maximised.
desk_maximised() {
    [ "$(geometry "$1")" = "$(work_area)" ] &&
        xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q '_NET_WM_STATE_MAXIMIZED_VERT' &&
        xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q '_NET_WM_STATE_MAXIMIZED_HORZ'
}

# What the window manager made of the window, for the notes of a failed step: its place, the
# work area, its states, and the frame around it, which tells a window manager's title bar from
# a place the window asked for.
desk_state() {
    local parent
    parent=$(xwininfo -id "$1" -tree 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    printf '%s; work area %s; %s; %s; frame %s %s; %s' "$(geometry "$1")" "$(work_area)" \
        "$(xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed 's/.*= //')" \
        "$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')" \
        "${parent:-none}" "$([ -n "$parent" ] && geometry "$parent")" \
        "$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*= /extents /')"
}

# desk_stored KEY=VALUE...: the settings file holds each of them.
desk_stored() {
    local kv ini
    ini=$(ini_file)
    for kv in "$@"; do
        grep -qx "$kv" "$ini" ||
            fail "$kv is not stored: $(grep -E '^(WindowState|Left|Top|Width|Height)=' "$ini" | tr '\n' ' ')"
    done
}

# desk_click_strip N: a left click on the chrome's square N of the top strip of the window WID
# (strip_box of lib.sh: -2 is maximise and restore, -1 close), laid out for its size now.
desk_click_strip() {
    local x y w h bx by
    read -r x y w h <<<"$(geometry "$WID")"
    grid_at "$w" "$h"
    read -r bx by <<<"$(strip_middle "$1")"
    click_at $((x + bx)) $((y + by))
}

# desk_drag X Y DX DY: a left-button drag from (X, Y) by (DX, DY) in ten steps, sent as fast as
# xdotool sends them, as a quick hand moves; the window must end where the whole travel says.
desk_drag() {
    local i
    hover "$1" "$2"
    xdotool mousemove "$1" "$2"
    button_down 1
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $(($1 + $3 * i / 10)) $(($2 + $4 * i / 10))
    done
    xdotool mouseup 1
}

# desk_value TEXT: what the step measured, which the table of scripts/desktops.sh shows.
desk_value() { e2e_log "value: $*"; }

# desk_quit: Escape, and status 0.
desk_quit() { quit_with_escape || fail "Escape did not end the program cleanly"; }
# desk_second_start COMMAND...: a second copy started by COMMAND (app_start, sway_app_start)
# ends within 2 s with status 0; APP_PID stays the first copy's.
desk_second_start() {
    local first=$APP_PID second
    "$@"
    second=$APP_PID
    APP_PID=$first
    wait_exit 2 "$second" || fail "the second copy did not end within 2 s"
    [ "$APP_RC" -eq 0 ] || fail "the second copy ended with status $APP_RC"
}

# ---- the steps ---------------------------------------------------------------------------------

# With no settings the clock opens maximised over the work area and draws.
desk_step_start-maximised() {
    desk_open "" maximised
    local x y w h
    read -r x y w h <<<"$(geometry "$WID")"
    until_colour_count 10 $((w * h / 2)) "$x" "$y" "$w" "$h" "$E2E_BACK" ||
        fail "the clock's background covers ${LAST_COUNT:-no} pixels of its window"
    desk_value "maximised to $x $y $w $h"
    desk_quit
    desk_stored WindowState=2
}

# The chrome's button restores the maximised window to its stored normal bounds, maximises it
# again and restores it once more; the normal bounds stay those stored.
desk_step_restore-maximise() {
    desk_open "$(desk_ini 200 150 2)" maximised
    desk_click_strip -2
    poll 5 geometry_is "$WID" 1,2,3,4 '200 150 400 300' || fail "restored to $(desk_state "$WID")"
    desk_click_strip -2
    poll 5 desk_maximised "$WID" || fail "not maximised again: $(desk_state "$WID")"
    desk_click_strip -2
    poll 5 geometry_is "$WID" 1,2,3,4 '200 150 400 300' ||
        fail "restored the second time to $(desk_state "$WID")"
    desk_quit
    desk_stored WindowState=0 Left=3000 Top=2250 Width=6000 Height=4500
}

# A drag of the middle, where no chrome item is, moves the normal window by the pointer's travel;
# the new place is stored and the next start opens there.
desk_step_drag() {
    desk_open "$(desk_ini 200 150)" '200 150 400 300'
    desk_drag 400 300 150 100
    poll 3 geometry_is "$WID" 1,2,3,4 '350 250 400 300' ||
        fail "a drag by (150, 100) put the window at $(desk_state "$WID")"
    desk_quit
    desk_stored WindowState=0 Left=5250 Top=3750 Width=6000 Height=4500
    app_start
    wait_window 15 || fail "no window at the next start"
    poll 5 geometry_is "$WID" 1,2,3,4 '350 250 400 300' ||
        fail "the next start opened at $(desk_state "$WID"), not where the drag left it"
    desk_quit
}

# A drag of the grip, 6 px inside the bottom-right corner, resizes the window in place.
desk_step_grip() {
    desk_open "$(desk_ini 200 150)" '200 150 400 300'
    desk_drag 594 444 100 80
    poll 3 geometry_is "$WID" 1,2,3,4 '200 150 500 380' ||
        fail "a drag of the grip by (100, 80) made the window $(desk_state "$WID")"
    desk_quit
    desk_stored WindowState=0 Left=3000 Top=2250 Width=7500 Height=5700
}

# The window manager's own maximise, as its key or a pager asks for it, leaves the normal bounds
# alone: stored maximised with the normal bounds, and restored to them at the next start.
desk_step_wm-maximise() {
    desk_open "$(desk_ini 200 150)" '200 150 400 300'
    wmctrl -i -r "$WID" -b add,maximized_vert,maximized_horz
    poll 5 desk_maximised "$WID" || fail "the window manager did not maximise it: $(desk_state "$WID")"
    desk_quit
    desk_stored WindowState=2 Left=3000 Top=2250 Width=6000 Height=4500
    app_start
    wait_window 15 || fail "no window at the next start"
    poll 5 desk_maximised "$WID" || fail "not maximised at the next start: $(desk_state "$WID")"
    desk_click_strip -2
    poll 5 geometry_is "$WID" 1,2,3,4 '200 150 400 300' ||
        fail "the next start restored to $(desk_state "$WID"), not 200 150 400 300"
    desk_quit
}

# The window manager's close (WM_DELETE_WINDOW, as its close button sends it) ends the clock with
# status 0 and its settings stored, from the normal state and from the maximised one.
desk_step_wm-close() {
    local state
    for state in 0 2; do
        if [ "$state" = 0 ]; then
            desk_open "$(desk_ini 200 150)" '200 150 400 300'
        else
            desk_open "$(desk_ini 200 150 2)" maximised
        fi
        wmctrl -i -c "$WID"
        wait_exit 10 || fail "state $state: the window manager's close did not end the clock"
        [ "$APP_RC" -eq 0 ] || fail "state $state: exit status $APP_RC after the close"
        desk_stored "WindowState=$state" Left=3000 Top=2250 Width=6000 Height=4500
    done
}

# A minimised window comes back, where it was, at a second start from the menu; the second copy
# ends at once with status 0.
# A window manager that refuses the minimise, as mutter does for a window kept off the task bar,
# says so in its log; the step then reports the refusal, not a pass, and the second start still
# has to leave the window shown.
desk_step_minimise-second-start() {
    desk_open "$(desk_ini 200 150)" '200 150 400 300'
    xdotool windowminimize "$WID"
    local refused=""
    if ! poll 5 _desk_iconic "$WID"; then
        refused=$(grep -a -m1 -i 'cannot be minimized' "$CASE_DIR/wm.log")
        [ -n "$refused" ] || fail "not minimised: $(desk_state "$WID")"
    fi
    desk_second_start app_start
    poll 2 _desk_shown "$WID" || fail "the second start did not bring the window back: $(desk_state "$WID")"
    geometry_is "$WID" 1,2,3,4 '200 150 400 300' || fail "it came back at $(desk_state "$WID")"
    desk_quit
    desk_stored WindowState=0 Left=3000 Top=2250
    if [ -n "$refused" ]; then
        e2e_log "the window manager refused the minimise: ${refused##*[0-9]: }; the second start left the window shown"
        exit "$DESK_REFUSED"
    fi
}
# A step's status when the desktop itself refused what the step asks of it.
DESK_REFUSED=3
_desk_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
_desk_shown() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal' && _viewable "$1"; }

# SIGTERM, as the end of a session sends it, ends the clock with status 0 and its settings stored,
# from the normal state and from the maximised one.
desk_step_endings() {
    local state
    for state in 0 2; do
        if [ "$state" = 0 ]; then
            desk_open "$(desk_ini 200 150)" '200 150 400 300'
        else
            desk_open "$(desk_ini 200 150 2)" maximised
        fi
        kill -TERM "$APP_PID"
        wait_exit 10 || fail "state $state: SIGTERM did not end the clock"
        [ "$APP_RC" -eq 0 ] || fail "state $state: exit status $APP_RC after SIGTERM"
        desk_stored "WindowState=$state" Left=3000 Top=2250 Width=6000 Height=4500
    done
}

# The stored place is where the window opens, and what it stores again, start after start.
desk_step_stored-place() {
    local i
    for i in 1 2 3; do
        desk_open "$(desk_ini 200 150)" '200 150 400 300'
        desk_quit
        desk_stored WindowState=0 Left=3000 Top=2250 Width=6000 Height=4500
    done
}

# desk_result STEP STATUS: the step's line from its status and the last words of its log; fails
# for a step that failed.
desk_result() {
    local log="$CASE_DIR/step.log"
    case $2 in
        0) e2e_log "step $1: pass$(sed -n 's/^ *value: /: /p' "$log" | tail -n 1)" ;;
        "$DESK_REFUSED") e2e_log "step $1: refused: $(tail -n 1 "$log" | sed 's/^ *//')" ;;
        77) e2e_log "step $1: skip: $(tail -n 1 "$log" | sed 's/^ *//')" ;;
        *)
            # The case's own notes, not the shell's word on a process that died meanwhile.
            e2e_log "step $1: fail: $(grep '^    [^ ]' "$log" | tail -n 1 | sed 's/^ *//')"
            return 1
            ;;
    esac
}

# desk_run WM [STEP...]: the steps (all of DESK_STEPS by default) under the window manager WM on
# an X server of the case's own. Each step runs in a subshell with processes of its own, so that
# its failure ends only the step.
desk_run() {
    local wm=$1 step rc bad=()
    shift
    local -a steps=("$@")
    [ ${#steps[@]} -eq 0 ] && steps=("${DESK_STEPS[@]}")
    case_env
    e2e_own_x || fail "no X server of the case's own"
    e2e_wm_start "$wm"
    for step in "${steps[@]}"; do
        (
            CASE_PIDS=()
            trap case_cleanup EXIT
            "desk_step_$step"
        ) >"$CASE_DIR/step.log" 2>&1
        rc=$?
        desk_result "$step" "$rc" || bad+=("$step")
    done
    [ ${#bad[@]} -eq 0 ] || fail "$wm: ${#bad[@]} of ${#steps[@]} steps failed: ${bad[*]}"
}

case_desk_openbox() { desk_run openbox ${DESK_STEPS_OF[openbox]}; }
case_desk_xfwm4() { desk_run xfwm4; }
case_desk_marco() { desk_run marco; }
case_desk_icewm() { desk_run icewm; }
case_desk_fluxbox() { desk_run fluxbox; }
# Heavy window managers, run by scripts/desktops.sh only, which installs them.
case_desk_mutter_x11() { desk_run mutter; }
case_desk_kwin_x11() { desk_run kwin_x11; }

# ---- sway ----------------------------------------------------------------------------------------

# Under sway (cases_sway.sh starts it) the steps its own cases leave out: sway's close of a
# floating normal window ends the clock with status 0 and its normal state and bounds stored; a
# second start ends at once with status 0 and leaves the first copy running.
case_desk_sway() {
    case_env
    write_ini "$(options_ini 4=1 5=0)"
    sway_start 'for_window [app_id="hoshikaze"] floating enable'
    sway_app_start WAYLAND_DEBUG=1
    poll 15 _sway_size_is "400 300" || fail "the floating normal window is not 400 x 300: ${SWAY_RECT:-no window}"
    # The clock has drawn its first frame: a close that comes before the window is up is another
    # matter than the one here.
    local x y w h
    read -r x y w h _ <<<"$SWAY_RECT"
    until_colour_count 5 $((w * h / 2)) "$x" "$y" "$w" "$h" "$E2E_BACK" ||
        fail "the clock's background is not on the screen (${LAST_COUNT:-no} pixels)"
    desk_second_start sway_app_start
    alive || fail "the first copy ended at the second start"
    e2e_log "step second-start: pass"
    swaymsg '[app_id="hoshikaze"] kill' >/dev/null || fail "swaymsg could not close the window"
    wait_exit 10 || { grep -a -E "close|xdg_toplevel@[0-9]*\.configure|attach" "$CASE_DIR/app.log" | tail -8 >&2; grep -av "^\[" "$CASE_DIR/app.log" | tail -3 >&2; fail "sway's close did not end the clock"; }
    [ "$APP_RC" -eq 0 ] || fail "exit status $APP_RC after sway's close"
    desk_stored WindowState=0 Width=6000 Height=4500
    e2e_log "step wm-close: pass"
}

# ---- heavy Wayland compositors -----------------------------------------------------------------

# mutter, kwin_wayland and cage run headless, on a virtual output of their own, for
# scripts/desktops.sh only, which installs them. No pointer reaches a headless compositor from
# here, so their steps are those a client alone can drive: the start, a second start and the end.
# What the compositor asked of the clock is read from the clock's protocol log (WAYLAND_DEBUG).
DESK_WL_STEPS=(start-maximised second-start endings)
declare -A DESK_WL_PACKAGES=([mutter]=mutter [kwin_wayland]=kwin-wayland [cage]=cage)
DESK_WL_SOCKET=hoshikaze-desk

# desk_wl_start NAME: the compositor NAME on a socket of its own; sets APP_PREFIX so that
# app_start starts the clock as its client, with no X display to fall back to.
desk_wl_start() {
    local name=$1 bin=$1 run=$XDG_RUNTIME_DIR
    command -v "$bin" >/dev/null || bash "$E2E_REPO/scripts/deps.sh" ${DESK_WL_PACKAGES[$name]} >&2 ||
        skip "$name: ${DESK_WL_PACKAGES[$name]} could not be installed"
    local -a bus=() client=(env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1)
    if [ "$name" != cage ]; then
        local addr
        addr=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=3 \
            3>"$CASE_DIR/bus.pid" 2>"$CASE_DIR/bus.log" | head -n 1)
        [ -s "$CASE_DIR/bus.pid" ] && case_owns "$(tr -d '[:space:]' <"$CASE_DIR/bus.pid")"
        [ -n "$addr" ] || skip "$name: no session bus: $(cat "$CASE_DIR/bus.log")"
        bus=(DBUS_SESSION_BUS_ADDRESS="$addr")
    fi
    case $name in
        mutter)
            env -u DISPLAY "${bus[@]}" mutter --wayland --headless --no-x11 \
                --virtual-monitor "${E2E_SCREEN_W}x${E2E_SCREEN_H}" \
                --wayland-display="$DESK_WL_SOCKET" >"$CASE_DIR/wm.log" 2>&1 &
            ;;
        kwin_wayland)
            # The package gives kwin_wayland a file capability, which a container may refuse to
            # grant at exec ("Operation not permitted"); a copy runs without it.
            cp "$(command -v kwin_wayland)" "$CASE_DIR/kwin_wayland"
            env -u DISPLAY HOME="$CASE_DIR/wm-home" "${bus[@]}" "$CASE_DIR/kwin_wayland" --virtual \
                --width "$E2E_SCREEN_W" --height "$E2E_SCREEN_H" --socket "$DESK_WL_SOCKET" \
                --no-lockscreen --no-global-shortcuts --no-kactivities >"$CASE_DIR/wm.log" 2>&1 &
            ;;
        cage)
            # cage refuses to run as root, as sway does: it runs as sway's user, and so does the
            # clock, whose folders are handed to that user. cage ends when its own program does;
            # that program is a sleep, and every clock is one more client.
            id "$SWAY_USER" >/dev/null 2>&1 ||
                useradd --system --no-create-home --shell /usr/sbin/nologin "$SWAY_USER" ||
                skip "cage: no user for it could be made"
            chmod 711 "$CASE_DIR"
            mkdir -p "$CASE_DIR/bin"
            cp "$E2E_BIN" "$CASE_DIR/bin/hoshikaze"
            chmod 755 "$CASE_DIR/bin" "$CASE_DIR/bin/hoshikaze"
            chown -R "$SWAY_USER" "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
            local -a as_user=(setpriv --reuid="$SWAY_USER" --regid="$(id -g "$SWAY_USER")" --clear-groups)
            env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless \
                WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 "${as_user[@]}" cage -- sleep 3600 \
                >"$CASE_DIR/wm.log" 2>&1 &
            client=("${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME"
                XDG_RUNTIME_DIR="$run" TMPDIR="$TMPDIR" LANG=C.UTF-8 QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1)
            E2E_BIN="$CASE_DIR/bin/hoshikaze"
            ;;
        *) fail "no compositor called $name" ;;
    esac
    case_owns $!
    E2E_WM_PID=$!
    poll 15 _desk_wl_socket "$run" || {
        alive "$E2E_WM_PID" || skip "$name ended at its start: $(tail -n 3 "$CASE_DIR/wm.log" | tr '\n' ' ')"
        skip "$name made no socket within 15 s: $(tail -n 3 "$CASE_DIR/wm.log" | tr '\n' ' ')"
    }
    APP_PREFIX=("${client[@]}" WAYLAND_DISPLAY="$DESK_WL")
}
_desk_wl_socket() {
    local f
    DESK_WL=""
    [ -S "$1/$DESK_WL_SOCKET" ] && DESK_WL="$1/$DESK_WL_SOCKET"
    for f in "$1"/wayland-[0-9]; do [ -S "$f" ] && DESK_WL=$f; done
    [ -n "$DESK_WL" ]
}

# desk_wl_configured: the compositor has told the clock a size for its window and the clock has
# handed it a first frame: the window is shown. DESK_WL_SIZE is the last size told, DESK_WL_OUTPUT
# the output's mode.
desk_wl_configured() {
    local log="$CASE_DIR/app.log"
    DESK_WL_SIZE=$(grep -ao 'xdg_toplevel@[0-9]*\.configure([0-9]*, [0-9]*' "$log" | tail -n 1 |
        sed 's/.*(\([0-9]*\), \([0-9]*\)/\1 \2/')
    DESK_WL_OUTPUT=$(grep -ao 'wl_output@[0-9]*\.mode([0-9]*, [0-9]*, [0-9]*' "$log" | tail -n 1 |
        sed 's/.*([0-9]*, \([0-9]*\), \([0-9]*\)/\1 \2/')
    [ -n "$DESK_WL_SIZE" ] && [ "$DESK_WL_SIZE" != "0 0" ] && [ -n "$DESK_WL_OUTPUT" ] &&
        grep -aq 'wl_surface@[0-9]*\.attach(wl_buffer@' "$log"
}

# desk_wl_open INI: a fresh settings file (none when INI is empty) and a start, shown; the
# protocol log starts anew, as what it says is read for this start alone.
desk_wl_open() {
    rm -rf "${XDG_CONFIG_HOME:?}"/*
    : >"$CASE_DIR/app.log"
    [ -n "$1" ] && write_ini "$1"
    [ -n "$1" ] && chown -R --reference="$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
    app_start
    poll 15 desk_wl_configured || fail "the compositor configured no window: $(grep -av '^\[' "$CASE_DIR/app.log" | tail -n 3)"
}

# desk_wl_term STATE: SIGTERM, as a session's end sends it: status 0, and STATE stored.
desk_wl_term() {
    kill -TERM "$APP_PID"
    wait_exit 10 || fail "the clock did not end on SIGTERM"
    [ "$APP_RC" -eq 0 ] || fail "exit status $APP_RC after SIGTERM"
    desk_stored "WindowState=$1"
}

# With no settings the clock asks to be maximised, and the compositor gives it the output.
desk_wl_step_start-maximised() {
    desk_wl_open ""
    grep -aq 'xdg_toplevel@[0-9]*\.set_maximized()' "$CASE_DIR/app.log" || fail "the clock did not ask to be maximised"
    [ "$DESK_WL_SIZE" = "$DESK_WL_OUTPUT" ] ||
        fail "configured $DESK_WL_SIZE on an output of $DESK_WL_OUTPUT"
    desk_value "configured ${DESK_WL_SIZE/ /x}, the whole output"
    desk_wl_term 2
}

# A second start ends at once with status 0 and leaves the first copy running.
desk_wl_step_second-start() {
    desk_wl_open ""
    desk_second_start app_start
    alive || fail "the first copy ended at the second start"
    desk_wl_term 2
}

# A normal window ended by SIGTERM stores its normal bounds, whatever size the compositor
# imposed on it. cage maximises every window, and says so: the clock then stores the maximised
# state, as it does after a window manager's maximise.
desk_wl_step_endings() {
    desk_wl_open "$(options_ini 4=1 5=0)"
    local state=0
    [ "$DESK_WL_SIZE" = "$DESK_WL_OUTPUT" ] && state=2
    desk_value "configured ${DESK_WL_SIZE/ /x}, WindowState=$state stored"
    desk_wl_term "$state"
    desk_stored Width=6000 Height=4500
}

# desk_wl_run NAME: the Wayland steps under the compositor NAME, each with a compositor of its
# own.
desk_wl_run() {
    local name=$1 step rc bad=()
    case_env
    for step in "${DESK_WL_STEPS[@]}"; do
        (
            CASE_PIDS=()
            trap case_cleanup EXIT
            # A runtime folder of the step's own: the compositor of the step before may still
            # hold its socket while it ends.
            export XDG_RUNTIME_DIR="$CASE_DIR/runtime-$step"
            mkdir -m 700 "$XDG_RUNTIME_DIR"
            desk_wl_start "$name"
            "desk_wl_step_$step"
        ) >"$CASE_DIR/step.log" 2>&1
        rc=$?
        desk_result "$step" "$rc" || bad+=("$step")
        [ "$rc" -eq 77 ] && skip "$(tail -n 1 "$CASE_DIR/step.log" | sed 's/^ *//')"
    done
    [ ${#bad[@]} -eq 0 ] || fail "$name: ${#bad[@]} of ${#DESK_WL_STEPS[@]} steps failed: ${bad[*]}"
}

case_desk_mutter_wayland() { desk_wl_run mutter; }
case_desk_kwin_wayland() { desk_wl_run kwin_wayland; }
case_desk_cage() { desk_wl_run cage; }
