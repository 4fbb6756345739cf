# End-to-end cases for a second start that brings the running clock to the user with what its
# launcher gave it: the activation token under sway, the startup notification id under openbox.
# Under weston, which offers no activation protocol, the case says so and skips.
# shellcheck shell=bash disable=SC2034
# (APP_PREFIX is read by app_start in lib.sh.)

E2E_CASES+=(activate_sway activate_weston activate_x11_startup_id)

# The helper built with the tests that asks the compositor of WAYLAND_DISPLAY for a token.
act_token_helper() {
    local helper="$E2E_BIN"
    helper="${helper%/src/hoshikaze}/tests/activation_token"
    [ -x "$helper" ] || skip "no $helper: the tests were built without wayland-client"
    printf '%s\n' "$helper"
}

# act_second_start ENV=VALUE...: one more copy with the given environment, which must end with
# status 0 within 1 s.
act_second_start() {
    local first=$APP_PID
    APP_PREFIX=(env "$@")
    app_start
    APP_PREFIX=()
    local second=$APP_PID
    APP_PID=$first
    wait_exit 1 "$second" || fail "the second copy ($*) did not end within 1 s"
    [ "$APP_RC" -eq 0 ] || fail "the second copy ($*) ended with status $APP_RC"
}

# ---- sway --------------------------------------------------------------------------------------

# act_sway_flag FLAG: the clock's focused or urgent flag in sway's tree.
act_sway_flag() {
    swaymsg -t get_tree | jq -r --arg f "$1" '.. | objects | select(.app_id? == "hoshikaze") | .[$f]'
}
_act_sway_is() { [ "$(act_sway_flag "$1")" = "$2" ]; }
act_sway_report() {
    printf 'focused: %s, urgent: %s' "$(act_sway_flag focused)" "$(act_sway_flag urgent)"
}

# act_sway_other: another client's window, which sway focuses, the clock's focus going.
act_sway_other() {
    command -v weston-flower >/dev/null || skip "weston-flower is not installed"
    env -u DISPLAY WAYLAND_DISPLAY="$SWAY_WL" weston-flower >"$CASE_DIR/other.log" 2>&1 &
    case_owns $!
    poll 5 _act_sway_is focused false ||
        fail "the other window did not take the focus: $(act_sway_report); $(tail -n 5 "$CASE_DIR/other.log")"
}

# A token from the compositor, as a launcher gets one, and a second start with it: under sway's
# default rule for activation the clock is marked urgent; under "focus" it takes the focus.
case_activate_sway() {
    case_env
    write_ini "$(options_ini 4=1 5=0)"
    sway_start 'for_window [app_id="hoshikaze"] floating enable'
    sway_app_start
    poll 15 _act_sway_is focused true || fail "the new clock has no focus: $(act_sway_report)"
    act_sway_other
    # Without a token the clock asks all the same, and sway gives nothing to a request without
    # one; the first copy says nothing of it.
    act_second_start -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$SWAY_WL"
    local helper token
    helper=$(act_token_helper) || exit
    token=$(env -u DISPLAY WAYLAND_DISPLAY="$SWAY_WL" "$helper" 2>"$CASE_DIR/token.log") ||
        fail "sway gave no token: $(cat "$CASE_DIR/token.log")"
    e2e_log "sway's token: $token"

    act_second_start -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$SWAY_WL" \
        XDG_ACTIVATION_TOKEN="$token"
    poll 3 _act_sway_is urgent true ||
        fail "with sway's default rule the token did not mark the clock urgent: $(act_sway_report)"
    _act_sway_is focused false || fail "sway's default rule gave the clock the focus"

    swaymsg focus_on_window_activation focus >/dev/null || fail "sway took no activation rule"
    token=$(env -u DISPLAY WAYLAND_DISPLAY="$SWAY_WL" "$helper" 2>"$CASE_DIR/token.log") ||
        fail "sway gave no second token: $(cat "$CASE_DIR/token.log")"
    act_second_start -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$SWAY_WL" \
        XDG_ACTIVATION_TOKEN="$token"
    poll 3 _act_sway_is focused true ||
        fail "a second start with a token did not bring the focus back: $(act_sway_report)"
    local said
    said=$(grep -av '^hoshikaze: another copy is already running' "$CASE_DIR/app.log")
    [ -z "$said" ] || fail "the clock said: $(head -c 2000 <<<"$said")"
    alive || fail "the clock ended"
}

# ---- weston ------------------------------------------------------------------------------------

# weston 10 offers no activation protocol: there is no token to pass on. The case says so, and
# would test the token as under sway on a weston that offers one.
case_activate_weston() {
    case_env
    wl_start
    local helper rc=0
    helper=$(act_token_helper) || exit
    env -u DISPLAY WAYLAND_DISPLAY="$WL_SOCKET" "$helper" >"$CASE_DIR/token" 2>"$CASE_DIR/token.log" ||
        rc=$?
    [ "$rc" -eq 3 ] && skip "weston $(weston --version | sed 's/^weston //'): $(cat "$CASE_DIR/token.log")"
    [ "$rc" -eq 0 ] || fail "weston gave no token: $(cat "$CASE_DIR/token.log")"
    fail "weston now offers activation: this case has to test it as the sway case does"
}

# ---- X11 ---------------------------------------------------------------------------------------

# act_x11_other: a window of another program over the whole screen, which openbox focuses; sets
# OTHER.
act_x11_other() {
    xev -geometry "${E2E_SCREEN_W}x${E2E_SCREEN_H}+0+0" -event structure >"$CASE_DIR/other.log" 2>&1 &
    case_owns $!
    poll 5 _act_x11_other_named || fail "xev made no window"
    poll 5 _act_x11_focus "$OTHER" ||
        fail "the other window $OTHER did not take the focus: $(xprop -root _NET_ACTIVE_WINDOW)"
}
# Asks for the window's activation as a pager would, as not every window manager focuses a new
# window.
_act_x11_focus() {
    _act_x11_active "$1" && return 0
    xdotool windowactivate "$1" 2>/dev/null
    _act_x11_active "$1"
}
_act_x11_other_named() {
    OTHER=$(sed -n 's/^Outer window is \(0x[0-9a-f]*\),.*/\1/p' "$CASE_DIR/other.log")
    [ -n "$OTHER" ]
}
# The active window, the first of the property's values (xfwm4 writes two).
_act_x11_active() {
    [ "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed 's/.*# //; s/,.*//')" = "$(printf '0x%x' "$1")" ]
}

# The X server's time now: the time of a property change on the root, which the root's watcher
# prints.
act_x11_time() {
    local n
    n=$(grep -c '_HOSHI_E2E_TIME' "$CASE_DIR/root.log")
    xprop -root -f _HOSHI_E2E_TIME 8s -set _HOSHI_E2E_TIME "$n"
    poll 3 _act_x11_time_seen "$n" || fail "no property change on the root was seen"
    grep -a -A1 '_HOSHI_E2E_TIME' "$CASE_DIR/root.log" | sed -n 's/.*time \([0-9]*\),.*/\1/p' | tail -n 1
}
_act_x11_time_seen() { [ "$(grep -c '_HOSHI_E2E_TIME' "$CASE_DIR/root.log")" -gt "$1" ]; }

# The clock's messages that end a launch's startup notification, as the root's watcher saw them.
act_x11_startup_ends() {
    grep -a -B1 'message_type .*(_NET_STARTUP_INFO_BEGIN)' "$CASE_DIR/root.log" |
        grep -ac "window $(printf '0x%x' "$WID")"
}
_act_x11_startup_ended() { [ "$(act_x11_startup_ends)" -gt "$1" ]; }

_act_x11_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
_act_x11_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
_act_x11_back() { _act_x11_viewable "$1" && _act_x11_active "$1"; }
act_x11_report() {
    printf 'map: %s; WM_STATE: %s; active: %s' \
        "$(xwininfo -id "$WID" 2>/dev/null | sed -n 's/.*Map State: //p')" \
        "$(xprop -id "$WID" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')" \
        "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed 's/.*# //')"
}

# act_x11_start_with_id: a second start with a startup notification id of the server's time now,
# which must end the launch's notification.
act_x11_start_with_id() {
    local time ended
    time=$(act_x11_time) || exit
    [ -n "$time" ] || fail "no server time: $(tail -n 5 "$CASE_DIR/root.log")"
    ended=$(act_x11_startup_ends)
    act_second_start DESKTOP_STARTUP_ID="e2e-launcher-$$-hoshikaze-0_TIME$time"
    poll 3 _act_x11_startup_ended "$ended" ||
        fail "the clock did not end the launch's startup notification"
}

# act_x11_startup_id [WM COMMAND...]: under the harness's openbox, or under WM on an X server of
# the case's own, a second start with a startup notification id brings the clock from behind
# another window to the front, asking with the id's time, and ends the launch's notification;
# then the same for a minimised clock, where the window manager minimises it.
act_x11_startup_id() {
    case_env
    if [ $# -gt 0 ]; then
        command -v "$2" >/dev/null || skip "$1 is not installed"
        place_bare_x || fail "no second X server"
        place_wm "$@" || skip "$1 did not manage the screen within 10 s here"
    fi
    local wm=${1:-openbox}
    write_ini "$(options_ini 4=1 5=0)"
    xev -root -event property >"$CASE_DIR/root.log" 2>&1 &
    case_owns $!
    app_start
    wait_window 15 || fail "no window"
    act_x11_other
    act_x11_start_with_id
    poll 3 _act_x11_active "$WID" || fail "$wm: the clock did not come to the front: $(act_x11_report)"
    e2e_log "$wm: from behind another window to the front"

    poll 5 _act_x11_focus "$OTHER" || fail "$wm: the other window did not take the focus again"
    xdotool windowminimize "$WID"
    if poll 3 _act_x11_iconic "$WID"; then
        act_x11_start_with_id
        poll 3 _act_x11_back "$WID" || fail "$wm: the minimised clock did not come back: $(act_x11_report)"
        e2e_log "$wm: from minimised back to the front"
    else
        e2e_log "$wm: did not minimise the clock ($(act_x11_report)); it said: $(grep -ai minimi "$CASE_DIR/$wm.log" | tail -n 1)"
    fi
    alive || fail "the clock ended"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

case_activate_x11_startup_id() { act_x11_startup_id; }
# The same under other window managers, run by name (bash tests/e2e/run.sh BINARY CASE).
case_activate_x11_xfwm4() { act_x11_startup_id xfwm4 xfwm4 --compositor=off; }
case_activate_x11_icewm() { act_x11_startup_id icewm icewm; }
case_activate_x11_fluxbox() { act_x11_startup_id fluxbox fluxbox; }
case_activate_x11_marco() { act_x11_startup_id marco marco --no-composite; }
case_activate_x11_mutter() { act_x11_startup_id mutter mutter --x11 --replace; }
case_activate_x11_kwin() { act_x11_startup_id kwin_x11 env KWIN_COMPOSE=N kwin_x11 --replace; }
