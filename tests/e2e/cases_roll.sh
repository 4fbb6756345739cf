# End-to-end cases of the clocks' first drawings: the analog clock started in second :00 shows its
# hands at its first tick, as in any other second, not once the next second has come.

E2E_CASES+=(analog_start_at_zero)

case_analog_start_at_zero() {
    [ -n "$E2E_FAKETIME_LIB" ] || skip "libfaketime is not available"
    case_env
    write_ini "$(options_ini 1=0 2=1)"
    # The clock runs twenty times slower than the machine, so that its second :00 lasts twenty
    # seconds of the machine's. The first tick comes a tenth of the clock's second after the
    # start, two seconds of the machine's; a clock that waits for the next second draws nothing
    # for twenty. The wait below ends within the second :00 wherever the window shows within five.
    app_start_at '@2026-12-20 12:00:00 x0.05'
    wait_window 15 || fail "no window"
    # The dial around the middle of the screen, inside the numerals, where the hands cross.
    local dial="660 240 600 600"
    until_colour_count 15 500 $dial "$E2E_FORE" ||
        fail "nothing of the clock was drawn in its first second (${LAST_COUNT} px)"
    alive || fail "the program died"
    quit_with_escape || fail "Escape did not end the program cleanly"
}
