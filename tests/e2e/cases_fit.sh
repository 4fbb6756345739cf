# End-to-end cases for a normal window that must fit the screen: bounds stored on a far larger
# screen (or damaged), and a resize from outside to the largest size X allows.
# shellcheck shell=bash disable=SC2034,SC2046,SC2086
# (Areas are "x y w h" texts split into four words on purpose.)

E2E_CASES+=(fit_stored_bounds fit_outside_resize)

case_fit_stored_bounds() {
    case_env
    # Option 6: the stored state and bounds count; the bounds are far beyond any screen.
    write_ini "[F1]\nWindowState=0\nTop=100\nLeft=100\nWidth=999999\nHeight=999999\n$(options_ini 5=0 6=1)"
    app_start_limited
    wait_window 15 || fail "no window"
    poll 5 geometry_is "$WID" 1,2,3,4 "0 0 $E2E_SCREEN_W $E2E_SCREEN_H" ||
        fail "the window is $(geometry "$WID"), not the screen"
    wait_digits || fail "the digital clock was not drawn"
    until_area_changes 3 $AREA_SECOND || fail "the seconds did not change"
    e2e_log "resident memory $(rss_mb) MB"
    quit_with_escape || fail "Escape did not end the program cleanly"
    expect_stored_fit
}

case_fit_outside_resize() {
    case_env
    write_ini "$(options_ini 4=1 5=0)"
    app_start_limited
    wait_window 15 || fail "no window"
    poll 5 geometry_is "$WID" 3,4 '400 300' || fail "the window did not open normal: $(geometry "$WID")"
    xdotool windowsize "$WID" 32767 32767
    # Held to the screen, and moved so that it lies wholly on it.
    poll 5 geometry_is "$WID" 1,2,3,4 "0 0 $E2E_SCREEN_W $E2E_SCREEN_H" ||
        fail "after the resize the window is $(geometry "$WID")"
    # Once the clock has drawn on the new size it has answered the resize; half a second more is
    # what the check gives a late move, by the clock or the window manager, to show. That time is
    # the point of the wait: it assumes that either of them answers a configure within 0.5 s.
    wait_digits || fail "the digital clock was not drawn on the new size"
    sleep 0.5
    geometry_is "$WID" 1,2,3,4 "0 0 $E2E_SCREEN_W $E2E_SCREEN_H" ||
        fail "the window did not stay on the screen: $(geometry "$WID")"
    until_area_changes 3 $AREA_SECOND || fail "the seconds did not change"
    e2e_log "resident memory $(rss_mb) MB"
    quit_with_escape || fail "Escape did not end the program cleanly"
    expect_stored_fit
}
