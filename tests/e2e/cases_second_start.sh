# End-to-end cases for a second start while the clock runs: from the menu it brings the running
# window back to the user, from the screensaver host it leaves it alone; either way it ends at
# once with status 0.
# shellcheck shell=bash

E2E_CASES+=(second_start_shows_first)

# A window of another program over the whole screen, which openbox focuses; sets OTHER.
_other_named() {
    OTHER=$(sed -n 's/^Outer window is \(0x[0-9a-f]*\),.*/\1/p' "$CASE_DIR/other.log")
    [ -n "$OTHER" ]
}
other_window() {
    xev -geometry "${E2E_SCREEN_W}x${E2E_SCREEN_H}+0+0" -event structure >"$CASE_DIR/other.log" 2>&1 &
    case_owns $!
    poll 5 _other_named || fail "xev made no window"
}

_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
_active_is() { [ "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed 's/.*# //')" = "$(printf '0x%x' "$1")" ]; }
# The window is the topmost client in openbox's stacking order.
_topmost() {
    local top
    top=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed 's/.*, //; s/.*# //')
    [ "$(printf '%d' "$top")" = "$(printf '%d' "$1")" ]
}
_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(printf '%d' "$1")" ]; }
_shown_to_user() { _viewable "$1" && _topmost "$1" && _focused "$1" && _active_is "$1"; }
window_report() {
    printf 'map: %s; WM_STATE: %s; active: %s; stacking: %s; focus: %s' \
        "$(xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Map State: //p')" \
        "$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')" \
        "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed 's/.*# //')" \
        "$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed 's/.*# //')" \
        "$(printf '0x%x' "$(xdotool getwindowfocus 2>/dev/null)")"
}

# second_start ARG...: starts one more copy and checks that it ends with status 0 within 1 s.
second_start() {
    local first=$APP_PID
    app_start "$@"
    local second=$APP_PID
    APP_PID=$first
    wait_exit 1 "$second" || fail "the second copy ($*) did not end within 1 s"
    [ "$APP_RC" -eq 0 ] || fail "the second copy ($*) ended with status $APP_RC"
}

case_second_start_shows_first() {
    case_env
    # The screensaver option on, so that the host's switches count; the desk start then opens
    # on the settings screen in a normal window.
    write_ini "$(options_ini 8=1)"
    app_start
    wait_window 15 || fail "no window"
    local sock="$XDG_RUNTIME_DIR/hoshikaze.sock"
    [ -S "$sock" ] || fail "no request socket beside the lock: $(ls -la "$XDG_RUNTIME_DIR")"
    [ "$(stat -c %a "$sock")" = 600 ] || fail "the request socket has mode $(stat -c %a "$sock")"
    other_window
    poll 5 _focused "$OTHER" || fail "the other window did not take the focus"
    xdotool windowminimize "$WID"
    poll 5 _iconic "$WID" || fail "the clock was not minimised: $(window_report "$WID")"
    local before
    before=$(md5sum <"$(ini_file)")

    # The screensaver host's starts leave the window where it is.
    local arg
    for arg in /s /c /p; do
        second_start "$arg"
    done
    # Still minimised a second later: the time is what is checked, the second within which a start
    # from the menu must bring the window back, below. Both assume that the running copy acts on
    # a request within that second.
    sleep 1
    _iconic "$WID" || fail "a screensaver switch brought the window back: $(window_report "$WID")"

    # A start from the menu brings it back: mapped, on top and focused, within 1 s.
    second_start
    poll 1 _shown_to_user "$WID" ||
        fail "the window was not brought back within 1 s: $(window_report "$WID")"
    [ "$(md5sum <"$(ini_file)")" = "$before" ] || fail "a second copy wrote the settings"
    alive || fail "the first copy ended"
    quit_with_escape || fail "Escape did not end the program cleanly"
    [ ! -e "$sock" ] || fail "the request socket outlived the copy"
}
