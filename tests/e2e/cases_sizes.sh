# End-to-end cases for sizes that come from outside the program: resizes of the normal window by
# another client, one after the other, and host windows of the hack far larger than any screen.
# shellcheck shell=bash disable=SC2034,SC2046,SC2086
# (Areas are "x y w h" texts split into four words on purpose.)

E2E_CASES+=(sizes_outside_resizes sizes_hack_host)

# The resident memory allowed after any step, in MB. A window as large as the screen needs a few
# images of 8 MB each; one image of a window that escaped the screen needs gigabytes.
SIZES_RSS_MB=200

# drawn_at_rest: the clock has drawn what the last resize asked for: the screen stands still.
drawn_at_rest() { still_screen >/dev/null; }

# sizes_rss_ok WHAT: notes the resident memory and fails the case when it is above the bound.
sizes_rss_ok() {
    local mb
    mb=$(rss_mb)
    e2e_log "$1: resident memory ${mb:-?} MB"
    [ -n "$mb" ] || fail "$1: the program is gone"
    [ "$mb" -le "$SIZES_RSS_MB" ] || fail "$1: resident memory $mb MB"
}

# The window that fills the desk after the first resize from outside is resized again, to the
# screen's size and then far beyond it, a few times over: every size stays on the screen, in the
# window, in memory and in what is stored. The window system's answers to the two requests (the
# other client's and ours) can come in either order.
case_sizes_outside_resizes() {
    case_env
    write_ini "$(options_ini 4=1 5=0)"
    app_start_limited
    wait_window 15 || fail "no window"
    poll 5 geometry_is "$WID" 3,4 '400 300' || fail "the window did not open normal: $(geometry "$WID")"
    xdotool windowsize "$WID" 32767 32767
    poll 5 geometry_is "$WID" 3,4 "$E2E_SCREEN_W $E2E_SCREEN_H" ||
        fail "after the first resize the window is $(geometry "$WID")"
    drawn_at_rest || fail "the clock did not come to rest after the first resize"
    sizes_rss_ok "32767 x 32767"
    local round size
    for round in 1 2 3 4; do
        for size in "1920 1080" "20000 15000"; do
            xdotool windowsize "$WID" $size
            poll 5 geometry_is "$WID" 1,2,3,4 "0 0 $E2E_SCREEN_W $E2E_SCREEN_H" ||
                fail "round $round, $size: the window is $(geometry "$WID")"
            drawn_at_rest || fail "round $round, $size: the clock did not come to rest"
            sizes_rss_ok "round $round, $size"
            geometry_is "$WID" 1,2,3,4 "0 0 $E2E_SCREEN_W $E2E_SCREEN_H" ||
                fail "round $round, $size: the window is $(geometry "$WID")"
        done
    done
    wait_digits || fail "the digital clock was not drawn"
    quit_with_escape || fail "Escape did not end the program cleanly"
    # What is stored is the window that was shown: the whole screen.
    expect_stored_fit
}

# host_window W H: an override-redirect window of that size at the top-left corner, made by the
# helper built with the tests; sets HOST (its id) and HOST_PID (the process that keeps it).
host_window() {
    local build helper
    build=$(build_dir) || skip "the binary is not in a CMake build tree with the host helper"
    helper="$build/tests/host_window"
    [ -x "$helper" ] || skip "no $helper"
    coproc HOST_PROC { exec "$helper" "$1" "$2"; }
    HOST_PID=$HOST_PROC_PID
    case_owns "$HOST_PID"
    read -r -t 5 HOST <&"${HOST_PROC[0]}" || return 1
    poll 5 _viewable "$HOST"
}

_has_child() { [ -n "$(hack_child "$1")" ]; }

# The hack in a host far larger than the screen, then larger still, then small, then gone: the
# clock covers what the screen can show of the host, memory stays bounded and is returned when
# the host shrinks, and the hack ends at once when the host is destroyed.
case_sizes_hack_host() {
    case_env
    host_window 8000 8000 || fail "no host window"
    # The address space is capped as for the desk window (cases_fit.sh).
    # shellcheck disable=SC2016 # the inner shell expands them
    APP_PREFIX=(bash -c 'ulimit -v "$0" && exec "$@"' "$FIT_LIMIT_KB")
    app_start --window-id "$HOST"
    APP_PREFIX=()
    local child
    poll 10 _has_child "$HOST" || fail "no window of the clock in the host"
    child=$(hack_child "$HOST")
    until_colour_count 10 1500000 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$E2E_BACK" ||
        fail "the host does not show the clock (${LAST_COUNT} px)"
    geometry_is "$child" 1,2,3,4 "0 0 $E2E_SCREEN_W $E2E_SCREEN_H" ||
        fail "in a host of 8000 x 8000 the clock is $(geometry "$child")"
    sizes_rss_ok "host 8000 x 8000"

    xdotool windowsize "$HOST" 32767 32767
    poll 5 geometry_is "$HOST" 3,4 "32767 32767" || fail "the host did not grow: $(geometry "$HOST")"
    drawn_at_rest || fail "the clock did not come to rest in a host of 32767 x 32767"
    sizes_rss_ok "host 32767 x 32767"
    geometry_is "$child" 3,4 "$E2E_SCREEN_W $E2E_SCREEN_H" ||
        fail "in a host of 32767 x 32767 the clock is $(geometry "$child")"
    local large
    large=$(rss_mb)

    xdotool windowsize "$HOST" 640 480
    poll 10 hack_fills "$HOST" "$E2E_BACK" "$E2E_FORE" || fail "after the host shrank: $HACK_WHY"
    drawn_at_rest || fail "the clock did not come to rest in a host of 640 x 480"
    sizes_rss_ok "host 640 x 480"
    [ "$(rss_mb)" -le "$large" ] || fail "memory grew when the host shrank"

    # The locker destroys its window: the clock's window goes with it, and the clock ends.
    local t0 ms
    t0=${EPOCHREALTIME/./}
    kill "$HOST_PID"
    wait_exit 5 || fail "the clock did not end when its host was destroyed"
    ms=$(((${EPOCHREALTIME/./} - t0) / 1000))
    e2e_log "the clock ended $ms ms after its host was destroyed, status $APP_RC"
    [ "$APP_RC" -eq 0 ] || fail "exit status $APP_RC after the host went away"
    # About 10 ms here; the bound assumes a machine that runs the clock within half a second.
    [ "$ms" -le 500 ] || fail "the clock took $ms ms to end"
}
