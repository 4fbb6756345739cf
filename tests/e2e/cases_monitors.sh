# End-to-end case for a screen of two monitors side by side: where the window opens with and
# without stored bounds, and where a maximised window goes, with and without a window manager.
# shellcheck shell=bash disable=SC2034,SC2046,SC2086
# (Areas are "x y w h" texts split into four words on purpose.)

E2E_CASES+=(monitors_two)

# Xvfb has no way to split its screen into RandR monitors that Qt would see (xrandr --setmonitor
# changes nothing there, and its Xinerama puts every screen at the origin), so the case runs its
# own X server: Xorg with the dummy driver, one 3840 x 1080 screen shown on two outputs.
MON_PACKAGES="xserver-xorg-core xserver-xorg-video-dummy"

# mon_start_x: starts that server on a display number it picks itself and sets DISPLAY.
mon_start_x() {
    local at="$CASE_DIR/xorg"
    mkdir -p "$at/conf.d"
    cat >"$at/dummy.conf" <<'EOF'
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 3840 1080
    EndSubSection
EndSection
EOF
    : >"$at/displayfd"
    Xorg -displayfd 3 -config "$at/dummy.conf" -configdir "$at/conf.d" -noreset -nolisten tcp \
        -ac -dpi 96 -logfile "$at/xorg.log" 3>"$at/displayfd" >"$at/out.log" 2>&1 &
    case_owns $!
    poll 5 test -s "$at/displayfd" || { e2e_log "Xorg did not start: $(tail -n 20 "$at/out.log")"; return 1; }
    DISPLAY=":$(tr -d '[:space:]' <"$at/displayfd")"
    export DISPLAY
    poll 5 _server_answers || return 1
    # Two outputs of the driver, each with a mode of its own: a monitor without one (as
    # xrandr --setmonitor makes) has no CRTC, and the server keeps the pointer off it.
    if ! { xrandr --addmode DUMMY1 1920x1080 &&
        xrandr --fb 3840x1080 --output DUMMY0 --mode 1920x1080 --pos 0x0 --primary \
            --output DUMMY1 --mode 1920x1080 --pos 1920x0; }; then
        e2e_log "the monitors could not be set: $(xrandr 2>&1 | head -n 5)"
        return 1
    fi
    [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] ||
        { e2e_log "not two monitors: $(xrandr --listmonitors)"; return 1; }
}

# mon_start_wm: openbox on that server, once it manages the screen; sets MON_WM.
mon_start_wm() {
    mkdir -p "$CASE_DIR/wm-home"
    HOME="$CASE_DIR/wm-home" openbox --sm-disable >"$CASE_DIR/openbox.log" 2>&1 &
    MON_WM=$!
    case_owns "$MON_WM"
    poll 10 wm_ready || { e2e_log "openbox did not take the screen"; return 1; }
}

# mon_run WHAT POINTER-X EXPECTED [INI]: with the settings file INI (empty when not given) and
# the pointer at (POINTER-X, 500), the window opens at EXPECTED ("x y w h"); Escape then ends it.
mon_run() {
    local what=$1 x=$2 expected=$3
    rm -rf "${XDG_CONFIG_HOME:?}"/*
    [ -n "${4:-}" ] && write_ini "$4"
    xdotool mousemove "$x" 500
    app_start
    wait_window 15 || fail "$what: no window"
    poll 5 geometry_is "$WID" 1,2,3,4 "$expected" ||
        fail "$what: the window is at $(geometry "$WID"), not $expected"
    # Once the clock has drawn there it has taken the place in; half a second more is what the
    # check gives a late move, by the clock or the window manager, to show. That time is the
    # point of the wait: it assumes that either of them answers a configure within 0.5 s.
    until_colour_count 10 500 $expected "$E2E_FORE" || fail "$what: the clock was not drawn there"
    sleep 0.5
    geometry_is "$WID" 1,2,3,4 "$expected" || fail "$what: the window moved to $(geometry "$WID")"
    e2e_log "$what: $(geometry "$WID")"
    quit_with_escape || fail "$what: Escape did not end the program cleanly"
}

case_monitors_two() {
    [ "$(id -u)" -eq 0 ] || skip "Xorg with the dummy driver needs root here"
    if ! command -v Xorg >/dev/null || [ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
        bash "$E2E_REPO/scripts/deps.sh" $MON_PACKAGES >&2 || skip "$MON_PACKAGES could not be installed"
    fi
    case_env
    mon_start_x || fail "no X server of two monitors"
    mon_start_wm || fail "no window manager"
    local right_max='1920 0 1920 1080' left_max='0 0 1920 1080'

    # No stored bounds: the maximised window (the default) and the normal one open on the
    # monitor of the pointer.
    mon_run "maximised, pointer on the right" 2500 "$right_max"
    mon_run "maximised, pointer on the left" 300 "$left_max"
    mon_run "normal, pointer on the right" 2500 '1953 33 400 300' "$(options_ini 4=1 5=0)"
    grep -qx 'Left=29295' "$(ini_file)" || fail "the normal window's place was not stored"

    # Stored bounds keep their monitor, whatever the pointer; bounds on no monitor go to the
    # nearest one: right of the whole desk is the right monitor's, not the primary's.
    mon_run "stored maximised on the right, pointer on the left" 300 "$right_max" \
        "[F1]\nWindowState=2\nTop=1500\nLeft=37500\nWidth=6000\nHeight=4500\n$(options_ini 5=0 6=1)"
    mon_run "stored right of the desk" 300 '3440 200 400 300' \
        "[F1]\nWindowState=0\nTop=3000\nLeft=75000\nWidth=6000\nHeight=4500\n$(options_ini 5=0 6=1)"

    # Without a window manager the program maximises the window itself, on the pointer's monitor.
    kill "$MON_WM"
    wait "$MON_WM" 2>/dev/null
    mon_run "no window manager, maximised, pointer on the right" 2500 "$right_max"
    # Still maximised to the program, and its normal bounds are those of the right monitor.
    local ini
    ini=$(ini_file)
    { grep -qx 'WindowState=2' "$ini" && grep -qx 'Left=29295' "$ini"; } ||
        fail "stored without a window manager: $(grep -E '^(WindowState|Left|Top)=' "$ini" | tr '\n' ' ')"
}
