# End-to-end cases for a clock that nobody can see: minimised, wholly covered by another window,
# or under the X server's screen saver it wakes (almost) never, and when it is seen again after
# the wall clock has moved on an hour and more across midnight, its pixels are those of a copy
# started at that moment.
# shellcheck shell=bash disable=SC2034,SC2046,SC2086
# (Areas are "x y w h" texts split into four words on purpose; APP_PREFIX is read by app_start.)

E2E_CASES+=(unseen_minimise unseen_cover unseen_screen_saver unseen_hack_host)

# The moments of the cases: the wall clock stands still at the first while the clock is seen,
# and at the second, 1 h 3 min 7 s later in the new year, when it is seen again.
UNSEEN_BEFORE='2024-12-31 23:40:04'
UNSEEN_AFTER='2025-01-01 00:43:11'
UNSEEN_SCREEN="0 0 $E2E_SCREEN_W $E2E_SCREEN_H"

# unseen_start SCREEN MOMENT: starts the clock on the digital, analog or calendar screen with its
# wall clock standing at MOMENT (the timers' monotonic clock runs on), and waits until the screen
# has been built up. A standing clock shows the same pixels in every copy started at that moment.
# The clock says on its output each time it finds itself seen or unseen.
unseen_start() {
    case $1 in
        analog) write_ini "$(options_ini 1=0 2=1)" ;;
        calendar) write_ini "$(options_ini 1=0 3=1)" ;;
        *) write_ini "$(options_ini)" ;;
    esac
    printf '%s\n' "$2" >"$CASE_DIR/faketime.rc"
    APP_PREFIX=(env LD_PRELOAD="$E2E_FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$CASE_DIR/faketime.rc"
        FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 DONT_FAKE_MONOTONIC=1
        HOSHI_LOG_VISIBILITY=1)
    start_default || { APP_PREFIX=(); return 1; }
    APP_PREFIX=()
    # The pointer rests where no chrome item shows.
    xdotool mousemove $((E2E_SCREEN_W / 2)) $((E2E_SCREEN_H - 40))
    until_colour_count 10 500 $UNSEEN_SCREEN "$E2E_FORE" ||
        { e2e_log "nothing was drawn in the text colour"; return 1; }
    # Built up, the screen of a standing clock stands still: the digital roll takes half a second,
    # the calendar's build-up a little more.
    still_screen >/dev/null || { e2e_log "the screen never stood still"; return 1; }
}

# unseen_wakeups SECONDS: WAKEUPS, the context switches of all threads over that many seconds.
# The time is the point here: it is the span the wakeups are counted over.
unseen_wakeups() {
    local a
    a=$(all_switches)
    sleep "$1"
    WAKEUPS=$(($(all_switches) - a))
}

# The events that the going out of sight itself brought (the window manager's state, the
# server's replies) reach the clock's threads later on a loaded machine: the count starts once
# half a second has passed without a wakeup, or after five seconds whatever they do.
_unseen_quiet() {
    unseen_wakeups 0.5
    [ "$WAKEUPS" -eq 0 ]
}
unseen_settle() { poll 5 _unseen_quiet || true; }

# unseen_noticed WHAT ACTION...: runs ACTION and waits until the clock says that nobody sees it.
# SEEN_BEFORE is the count of its lines that say it is seen, for the return.
unseen_noticed() {
    local what=$1 n
    shift
    n=$(log_count '^unseen: ')
    SEEN_BEFORE=$(log_count '^seen: ')
    "$@"
    until_log_count 5 '^unseen: ' $((n + 1)) || fail "$what: the clock did not notice that it is unseen"
}

# The wall clock moves on while nobody sees the window; at most one wakeup in four seconds
# (0.25/s, the harness's own signals and the X server's replies included) is allowed for it.
unseen_while_away() {
    printf '%s\n' "$UNSEEN_AFTER" >"$CASE_DIR/faketime.rc"
    unseen_settle
    unseen_wakeups 4
    e2e_log "$1: $WAKEUPS wakeups in 4 s"
    [ "$WAKEUPS" -le 1 ] || fail "$1, the clock woke $WAKEUPS times in 4 s"
}

# unseen_matches_fresh SCREEN BEFORE-SUM: right after the return, and again a while later, the
# screen differs from the one before and equals what a copy started at the present moment shows
# once it is built up. The first look comes before a clock that ticked its way back to the present
# (a tick, then a roll of half a second) could have got there: it assumes that the screenshot
# takes less than that. The second look comes 1.5 s later, the time being what is checked: the
# screen stays the fresh copy's.
unseen_matches_fresh() {
    local first back fresh
    # The clock says it is seen again once it has sent the frame of the present moment.
    until_log_count 5 '^seen: ' $((SEEN_BEFORE + 1)) || fail "$1: the clock did not notice that it is seen"
    first=$(area_sum "$(shot)" $UNSEEN_SCREEN)
    sleep 1.5
    back=$(area_sum "$(shot)" $UNSEEN_SCREEN)
    [ "$back" != "$2" ] || fail "$1: the screen after the return is the one before it"
    quit_with_escape || fail "$1: Escape did not end the program cleanly"
    unseen_start "$1" "$UNSEEN_AFTER" || fail "$1: the fresh copy did not come up"
    fresh=$(area_sum "$(shot)" $UNSEEN_SCREEN)
    [ "$first" = "$fresh" ] || fail "$1: the first frame after the return is not a fresh copy's"
    [ "$back" = "$fresh" ] || fail "$1: the screen a while after the return is not a fresh copy's"
    quit_with_escape || fail "$1: Escape did not end the fresh copy cleanly"
}

case_unseen_minimise() {
    [ -n "$E2E_FAKETIME_LIB" ] || skip "libfaketime is not available"
    case_env
    local screen before
    for screen in digital analog calendar; do
        unseen_start "$screen" "$UNSEEN_BEFORE" || fail "$screen: the clock did not come up"
        before=$(area_sum "$(shot)" $UNSEEN_SCREEN)
        unseen_noticed "$screen, minimised" xdotool windowminimize "$WID"
        poll 5 eval '! xwininfo -id "$WID" | grep -q IsViewable' || fail "$screen: not minimised"
        unseen_while_away "$screen, minimised"
        timeout 5 xdotool windowactivate --sync "$WID" >/dev/null 2>&1
        poll 5 eval 'xwininfo -id "$WID" | grep -q IsViewable' || fail "$screen: not restored"
        unseen_matches_fresh "$screen" "$before"
    done
}

# cover_screen: a window of another program over the whole screen; sets COVER.
cover_screen() {
    xev -geometry "${E2E_SCREEN_W}x${E2E_SCREEN_H}+0+0" >/dev/null 2>&1 &
    COVER=$!
    case_owns "$COVER"
}

case_unseen_cover() {
    [ -n "$E2E_FAKETIME_LIB" ] || skip "libfaketime is not available"
    case_env
    local before cover
    unseen_start digital "$UNSEEN_BEFORE" || fail "the clock did not come up"
    before=$(area_sum "$(shot)" $UNSEEN_SCREEN)

    # A window over part of the clock leaves the rest to be seen: it ticks on (against a wall
    # clock that stands still, its aligned timer ticks far more often than once a second).
    xev -geometry 600x400+100+100 >/dev/null 2>&1 &
    cover=$!
    case_owns "$cover"
    poll 5 eval 'xdotool search --onlyvisible --name "^Event Tester$" >/dev/null 2>&1' || fail "no small window"
    unseen_wakeups 2
    e2e_log "partly covered: $WAKEUPS wakeups in 2 s"
    [ "$WAKEUPS" -ge 5 ] || fail "partly covered, the clock woke only $WAKEUPS times in 2 s"
    kill "$cover"
    poll 5 eval '! xdotool search --onlyvisible --name "^Event Tester$" >/dev/null 2>&1' ||
        fail "the small window stayed"

    # One over the whole screen hides it all (its frame reaches past the screen's edges).
    unseen_noticed "wholly covered" cover_screen
    poll 5 eval 'xdotool search --onlyvisible --name "^Event Tester$" >/dev/null 2>&1' || fail "no large window"
    unseen_while_away "wholly covered"
    kill "$COVER"
    unseen_matches_fresh digital "$before"
}

case_unseen_screen_saver() {
    [ -n "$E2E_FAKETIME_LIB" ] || skip "libfaketime is not available"
    case_env
    local before
    unseen_start calendar "$UNSEEN_BEFORE" || fail "the clock did not come up"
    before=$(area_sum "$(shot)" $UNSEEN_SCREEN)
    unseen_noticed "screen saver on" xset s activate
    unseen_while_away "screen saver on"
    xset s reset
    unseen_matches_fresh calendar "$before"

    # DPMS, where the server offers it: switched off, the monitor shows nothing either.
    if xset q 2>/dev/null | grep -q '^DPMS (Energy Star):' &&
        ! xset q 2>/dev/null | grep -q 'does not have the DPMS'; then
        unseen_start calendar "$UNSEEN_BEFORE" || fail "the clock did not come up again"
        before=$(area_sum "$(shot)" $UNSEEN_SCREEN)
        unseen_noticed "DPMS off" xset dpms force off
        unseen_while_away "DPMS off"
        xset dpms force on
        unseen_matches_fresh calendar "$before"
    else
        e2e_log "the X server offers no DPMS: the monitor could not be switched off"
    fi
}

# In hack mode the locker unmaps its window between two hacks: the clock in it sleeps meanwhile,
# and shows the running time again once the host is mapped.
case_unseen_hack_host() {
    case_env
    write_ini "[F1]\nBackColor=$HACK_BACK\n$(options_ini)"
    host_start 400 300 100 100 || fail "no host window"
    APP_PREFIX=(env HOSHI_LOG_VISIBILITY=1)
    app_start --window-id "$HOST"
    APP_PREFIX=()
    poll 10 hack_fills "$HOST" "$HACK_BACK_RGB" "$E2E_FORE" || fail "the host does not show the clock: $HACK_WHY"
    # The clock ticks in the host before it is taken away.
    until_area_changes 3 $(host_area "$HOST") || fail "the clock does not tick in the host"
    unseen_noticed "host unmapped" xdotool windowunmap "$HOST"
    poll 5 eval '! _viewable "$HOST"' || fail "the host stayed mapped"
    unseen_settle
    unseen_wakeups 4
    e2e_log "host unmapped: $WAKEUPS wakeups in 4 s"
    [ "$WAKEUPS" -le 1 ] || fail "with the host unmapped, the clock woke $WAKEUPS times in 4 s"
    xdotool windowmap "$HOST"
    poll 5 _viewable "$HOST" || fail "the host was not mapped again"
    poll 5 hack_fills "$HOST" "$HACK_BACK_RGB" "$E2E_FORE" || fail "after the return: $HACK_WHY"
    until_area_changes 3 $(host_area "$HOST") || fail "the clock does not tick after the return"
    alive || fail "the clock ended"
}
