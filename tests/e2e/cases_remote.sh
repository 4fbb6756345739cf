# End-to-end cases of an X server whose memory the program cannot share, as a remote display's:
# Qt then sends the backing store's pixels inside its requests, and the clock must still show.

E2E_CASES+=(no_shared_memory)

case_no_shared_memory() {
    case_env
    # Qt's xcb platform leaves shared memory alone when told so, as it does when the server is
    # on another machine.
    APP_PREFIX=(env QT_XCB_NO_MITSHM=1)
    start_default || fail "the window did not come up maximised"
    APP_PREFIX=()
    wait_digits || fail "the digital clock was not shown without shared memory"
    # The first frame is the whole window, far more than a roll's step: the margins show it.
    local f p
    f=$(shot)
    for p in "5 540" "1915 540" "960 1075"; do
        [ "$(pixel "$f" $p)" = "$E2E_BACK" ] || fail "pixel $p is $(pixel "$f" $p), not $E2E_BACK"
    done
    until_area_changes 3 $AREA_SECOND || fail "the seconds did not change on the screen"
    # A screen drawn anew, the calendar, is a large change too.
    click_at "$(slot_x 4)" "$MENU_Y"
    until_colour_count 10 200 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$E2E_RED" ||
        fail "the calendar's red days were not shown (${LAST_COUNT} px)"
    quit_with_escape || fail "Escape did not end the program cleanly"
}
