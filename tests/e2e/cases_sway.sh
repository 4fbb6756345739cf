# End-to-end cases for the clock under sway. sway refuses to run as root: it runs as an
# unprivileged user made for it, with a runtime folder of its own, nested in an X server of the
# case's own with no window manager, so that its output sits at the X screen's corner and the X
# pointer that xdotool moves is sway's pointer.
# shellcheck shell=bash disable=SC2034
# (APP_PREFIX is read by app_start in lib.sh.)

E2E_CASES+=(sway_drag sway_tiled)

SWAY_PACKAGES=(sway jq grim)
SWAY_USER=hoshikaze-sway

# sway_start [CONFIG-LINE...]: starts an X server, then sway on it as SWAY_USER with the given
# lines added to its configuration, and waits until sway answers on its socket. Sets DISPLAY,
# SWAYSOCK and SWAY_WL (the absolute path of its Wayland socket).
sway_start() {
    command -v sway >/dev/null && command -v jq >/dev/null && command -v grim >/dev/null ||
        bash "$E2E_REPO/scripts/deps.sh" "${SWAY_PACKAGES[@]}" >&2 ||
        skip "${SWAY_PACKAGES[*]} could not be installed"
    command -v setpriv >/dev/null || skip "setpriv is not available"
    id "$SWAY_USER" >/dev/null 2>&1 ||
        useradd --system --no-create-home --shell /usr/sbin/nologin "$SWAY_USER" ||
        skip "no user for sway could be made"
    local at="$CASE_DIR/sway" i
    chmod 711 "$CASE_DIR"
    mkdir -p "$at/run"
    chmod 711 "$at"
    chmod 700 "$at/run"
    chown "$SWAY_USER" "$at/run"
    : >"$at/displayfd"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_W}x${E2E_SCREEN_H}x24" -dpi 96 -ac -nolisten tcp \
        -noreset 3>"$at/displayfd" >"$at/xvfb.log" 2>&1 &
    case_owns $!
    poll 5 test -s "$at/displayfd" || fail "Xvfb did not start: $(cat "$at/xvfb.log")"
    DISPLAY=":$(tr -d '[:space:]' <"$at/displayfd")"
    export DISPLAY
    poll 5 xwininfo -root >/dev/null 2>&1 || fail "the X server does not answer"
    {
        echo "output * mode ${E2E_SCREEN_W}x${E2E_SCREEN_H} bg #303030 solid_color"
        printf '%s\n' "$@"
    } >"$at/config"
    chmod 644 "$at/config"
    # The pixel renderer needs no GPU; the X11 backend shows the output in an X window.
    env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$at/run" WLR_BACKENDS=x11 \
        WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 \
        setpriv --reuid="$SWAY_USER" --regid="$(id -g "$SWAY_USER")" --clear-groups \
        sway -c "$at/config" >"$at/sway.log" 2>&1 &
    SWAY_PID=$!
    case_owns "$SWAY_PID"
    poll 10 _sway_sockets "$at/run" || fail "sway did not start: $(tail -n 20 "$at/sway.log")"
    export SWAYSOCK
}
_sway_sockets() {
    local f
    SWAYSOCK="" SWAY_WL=""
    for f in "$1"/sway-ipc.*.sock; do SWAYSOCK=$f; done
    for f in "$1"/wayland-[0-9]; do SWAY_WL=$f; done
    [ -S "$SWAYSOCK" ] && [ -S "$SWAY_WL" ] && SWAYSOCK=$SWAYSOCK swaymsg -t get_version >/dev/null 2>&1
}

# sway_app_start [ENV=VALUE...]: starts the clock as a client of that sway, with no X display to
# fall back to.
sway_app_start() {
    APP_PREFIX=(env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$SWAY_WL" "$@")
    app_start
    APP_PREFIX=()
}

# sway_rect: "X Y W H" of the clock's window on the output, its content without sway's border,
# and sway's border word (normal, pixel, csd, none) as the fifth.
sway_rect() {
    swaymsg -t get_tree | jq -r '.. | objects | select(.app_id? == "hoshikaze") |
        "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height) \(.border)"'
}
_sway_rect_is() {
    SWAY_RECT=$(sway_rect)
    [ "$(cut -d' ' -f1-4 <<<"$SWAY_RECT")" = "$1" ]
}
# Within a pixel: sway's X11 backend hands on the X pointer's place as a fraction of the output,
# and the window's place taken back from it may round one pixel either way.
_sway_rect_near() {
    SWAY_RECT=$(sway_rect)
    local -a want got
    read -ra want <<<"$1"
    read -ra got <<<"$SWAY_RECT"
    local i d
    for i in 0 1 2 3; do
        d=$((got[i] - want[i]))
        [ "${d#-}" -le 1 ] || return 1
    done
}
_sway_size_is() {
    SWAY_RECT=$(sway_rect)
    [ "$(cut -d' ' -f3,4 <<<"$SWAY_RECT")" = "$1" ]
}

# sway_drag X Y DX DY [REQUEST]: a left-button drag from (X, Y) by (DX, DY) in ten steps. With a
# request of xdg_toplevel (move, resize), the steps wait until the clock has made it: a press
# reaches a slow client (a sanitizer's build) after the user's first step, and the compositor
# starts from where the pointer is when the request comes.
sway_drag() {
    local i before
    xdotool mousemove "$1" "$2"
    sleep 0.05
    xdotool mousemove $(($1 + 2)) $(($2 + 2))  # the chrome takes a second move in a zone as a rest
    sleep 0.1
    before=$(_requests "${5:-}")
    xdotool mousedown 1
    if [ -n "${5:-}" ]; then
        poll 3 _requested "$5" "$before" || e2e_log "no $5 request at the press"
    fi
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $(($1 + 2 + $3 * i / 10)) $(($2 + 2 + $4 * i / 10))
        sleep 0.03
    done
    sleep 0.1
    xdotool mouseup 1
}

_requests() {
    [ -n "$1" ] || return 0
    grep -ac "xdg_toplevel@[0-9]*\\.$1(" "$CASE_DIR/app.log"
}
_requested() { [ "$(_requests "$1")" -gt "$2" ]; }

# A floating normal window follows a drag of its middle and a drag of its grip exactly: the
# compositor's move and resize start at the press, not at the first step after it.
case_sway_drag() {
    case_env
    write_ini "$(options_ini 4=1 5=0)"
    sway_start 'for_window [app_id="hoshikaze"] floating enable'
    sway_app_start WAYLAND_DEBUG=1
    poll 15 _sway_size_is "400 300" ||
        fail "the floating normal window is not 400 x 300: ${SWAY_RECT:-no window}"
    local x y w h
    read -r x y w h _ <<<"$SWAY_RECT"
    e2e_log "sway placed the window at $x,$y"
    # The clock has drawn its first frame on sway's output, so it takes the pointer.
    until_colour_count 5 $((w * h / 2)) "$x" "$y" "$w" "$h" "$E2E_BACK" ||
        fail "the clock's background is not on the screen (${LAST_COUNT:-no} pixels)"
    sway_drag $((x + w / 2)) $((y + h / 2)) -200 -150 move
    poll 3 _sway_rect_near "$((x - 200)) $((y - 150)) $w $h" ||
        fail "a drag by (-200, -150) from $x,$y put the window at ${SWAY_RECT:-nowhere}"
    read -r x y w h _ <<<"$SWAY_RECT"
    sway_drag $((x + w - 8)) $((y + h - 8)) 100 80 resize
    poll 3 _sway_rect_near "$x $y $((w + 100)) $((h + 80))" ||
        fail "a drag of the grip by (100, 80) made the window ${SWAY_RECT:-nothing}, was $x $y $w $h"
    alive || fail "the clock ended during the drags"
}


# A clock in sway's tile, started normal or maximised, is no normal window there: a drag of its
# grip asks for no size, and at the end it stores the state it started in and its normal bounds,
# not the tile's size.
case_sway_tiled() {
    case_env
    local start state
    for start in normal maximised; do
        state=2
        rm -f "$(ini_file)"
        [ "$start" = normal ] && state=0 && write_ini "$(options_ini 4=1 5=0)"
        sway_tile_once "$start" "$state"
        kill -TERM "$SWAY_PID"
        wait "$SWAY_PID" 2>/dev/null
    done
}
sway_tile_once() {
    sway_start
    sway_app_start
    poll 15 _sway_size_is "$((E2E_SCREEN_W - 4)) $((E2E_SCREEN_H - 27))" ||
        fail "$1: the clock does not fill its tile: ${SWAY_RECT:-no window}"
    local x y w h
    read -r x y w h _ <<<"$SWAY_RECT"
    until_colour_count 5 $((w * h / 2)) "$x" "$y" "$w" "$h" "$E2E_BACK" ||
        fail "$1: the clock's background is not on the screen (${LAST_COUNT:-no} pixels)"
    # A drag of the grip, the bottom-right corner, asks no size of a window in a tile.
    sway_drag $((x + w - 20)) $((y + h - 20)) -300 -200
    poll 2 _sway_size_is "$w $h" || fail "$1: a drag of the grip changed the tile to ${SWAY_RECT:-nothing}"
    alive || fail "$1: the clock ended"
    kill -TERM "$APP_PID"
    wait_exit 10 || fail "$1: the clock did not end on SIGTERM"
    [ "$APP_RC" -eq 0 ] || fail "$1: exit status $APP_RC"
    local kv ini
    ini=$(ini_file)
    for kv in "WindowState=$2" Width=6000 Height=4500; do
        grep -qx "$kv" "$ini" ||
            fail "$1: $kv is not stored: $(grep -E '^(WindowState|Top|Left|Width|Height)=' "$ini")"
    done
    e2e_log "$1: WindowState=$2 stored, and the normal bounds"
}
