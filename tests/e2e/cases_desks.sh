# End-to-end cases for the window's place, state and endings under each X11 window manager the
# clock's users run: one table of steps, run under every desktop on an X server of the case's own.
# Every step starts the clock anew from a settings file of its own, so that a step that fails
# leaves the next one a clean start; the case prints one line per step ("step NAME: pass", or
# "step NAME: fail: WHY") for scripts/desktops.sh, and fails when any step failed.
# The normal window is the stored 400 x 300 px at (200, 150) unless a step says otherwise.
# shellcheck shell=bash disable=SC2046,SC2086
# (Places are "x y w h" texts split into four words on purpose.)

# openbox runs the steps no other case covers under it; the window's place, the chrome's restore
# and maximise, the drag and grip, the minimise and the second start have cases of their own there.
E2E_CASES+=(desk_openbox desk_xfwm4 desk_marco desk_icewm desk_fluxbox)

DESK_STEPS=(start-maximised restore-maximise drag grip wm-maximise wm-close minimise-second-start
    stored-place)
declare -A DESK_STEPS_OF=([openbox]="wm-maximise wm-close")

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

# desk_drag X Y DX DY: a left-button drag from (X, Y) by (DX, DY) in ten steps, each step once the
# window has had a moment's chance to follow: the steps wait for nothing but the pointer.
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
    local first=$APP_PID second
    app_start
    second=$APP_PID
    APP_PID=$first
    wait_exit 2 "$second" || fail "the second copy did not end within 2 s"
    [ "$APP_RC" -eq 0 ] || fail "the second copy ended with status $APP_RC"
    poll 2 _desk_shown "$WID" || fail "the second start did not bring the window back: $(desk_state "$WID")"
    geometry_is "$WID" 1,2,3,4 '200 150 400 300' || fail "it came back at $(desk_state "$WID")"
    desk_quit
    desk_stored WindowState=0 Left=3000 Top=2250
    if [ -n "$refused" ]; then
        e2e_log "the window manager refused the minimise: $(sed "s/.*[0-9]: //" <<<"$refused"); the second start left the window shown"
        exit "$DESK_REFUSED"
    fi
}
# A step's status when the desktop itself refused what the step asks of it.
DESK_REFUSED=3
_desk_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
_desk_shown() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal' && _viewable "$1"; }

# The stored place is where the window opens, and what it stores again, start after start.
desk_step_stored-place() {
    local i
    for i in 1 2 3; do
        desk_open "$(desk_ini 200 150)" '200 150 400 300'
        desk_quit
        desk_stored WindowState=0 Left=3000 Top=2250 Width=6000 Height=4500
    done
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
        if [ "$rc" -eq 0 ]; then
            e2e_log "step $step: pass$(sed -n 's/^ *value: /: /p' "$CASE_DIR/step.log" | tail -n 1)"
        elif [ "$rc" -eq "$DESK_REFUSED" ]; then
            e2e_log "step $step: refused: $(tail -n 1 "$CASE_DIR/step.log" | sed 's/^ *//')"
        else
            e2e_log "step $step: fail: $(grep -v '^ *$' "$CASE_DIR/step.log" | tail -n 1 | sed 's/^ *//')"
            bad+=("$step")
        fi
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
