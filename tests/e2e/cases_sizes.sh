# End-to-end cases for sizes that come from outside the program: resizes of the normal window by
# another client, one after the other, and host windows of the hack far larger than any screen.
# shellcheck shell=bash disable=SC2034,SC2046,SC2086
# (Areas are "x y w h" texts split into four words on purpose.)

E2E_CASES+=(sizes_outside_resizes)

# The resident memory allowed after any step, in MB. A window as large as the screen needs a few
# images of 8 MB each; one image of a window that escaped the screen needs gigabytes.
SIZES_RSS_MB=200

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
    sleep 1.5
    sizes_rss_ok "32767 x 32767"
    local round size
    for round in 1 2 3 4; do
        for size in "1920 1080" "20000 15000"; do
            xdotool windowsize "$WID" $size
            sleep 1.5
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
