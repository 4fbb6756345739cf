# End-to-end cases for how the window's changes reach the X server: small ones go inside the
# requests as copies of the backing store's pixels, large ones through shared memory. Whatever
# way a change went, the screen shows what the backing store holds, as the server shows it again
# when Qt answers an expose from the store as a whole.
# shellcheck shell=bash disable=SC2046,SC2086
# (Areas are "x y w h" texts split into four words on purpose.)

E2E_CASES+=(changes_show_as_stored)

# The wall clock stands still at each of these in turn: a second later rolls the seconds, a
# minute and a second later the minutes too, and midnight rolls every text.
COPY_MOMENTS=('2024-12-31 23:58:58' '2024-12-31 23:58:59' '2024-12-31 23:59:59'
    '2025-01-01 00:00:00')

_small_window_shown() { xdotool search --onlyvisible --name '^Event Tester$' >/dev/null 2>&1; }
_small_window_gone() { ! _small_window_shown; }

# shows_as_stored WHAT: the screen equals the one that a small window laid over the clock and
# taken away leaves: the expose that this brings is answered with the whole backing store.
shows_as_stored() {
    local screen="0 0 $E2E_SCREEN_W $E2E_SCREEN_H" before after cover
    before=$(area_sum "$(shot)" $screen)
    xev -geometry 200x150+$((E2E_SCREEN_W / 2))+$((E2E_SCREEN_H / 3)) >/dev/null 2>&1 &
    cover=$!
    case_owns "$cover"
    poll 5 _small_window_shown || fail "$1: no small window"
    kill "$cover"
    poll 5 _small_window_gone || fail "$1: the small window stayed"
    sleep 0.5
    after=$(area_sum "$(shot)" $screen)
    [ "$before" = "$after" ] || fail "$1: the screen is not what the backing store holds"
}

# changes_at SIZE: the moments in turn on a clock of that screen size.
changes_at() {
    local size=$1 i last now
    printf '%s\n' "${COPY_MOMENTS[0]}" >"$CASE_DIR/faketime.rc"
    APP_PREFIX=(env LD_PRELOAD="$E2E_FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$CASE_DIR/faketime.rc"
        FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 DONT_FAKE_MONOTONIC=1)
    start_default || fail "$size: no window"
    APP_PREFIX=()
    # The pointer rests where no chrome item shows.
    xdotool mousemove $((E2E_SCREEN_W / 2)) $((E2E_SCREEN_H - 40))
    until_colour_count 10 500 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$E2E_FORE" ||
        fail "$size: nothing was drawn in the text colour"
    # The digits roll in over half a second.
    sleep 1.5
    shows_as_stored "$size, built up"
    last=$(area_sum "$(shot)" 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H")
    for ((i = 1; i < ${#COPY_MOMENTS[@]}; ++i)); do
        printf '%s\n' "${COPY_MOMENTS[i]}" >"$CASE_DIR/faketime.rc"
        sleep 1.5
        now=$(area_sum "$(shot)" 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H")
        [ "$now" != "$last" ] || fail "$size: nothing changed at ${COPY_MOMENTS[i]}"
        shows_as_stored "$size, at ${COPY_MOMENTS[i]}"
        last=$now
    done
    quit_with_escape || fail "$size: Escape did not end the program cleanly"
}

case_changes_show_as_stored() {
    [ -n "$E2E_FAKETIME_LIB" ] || skip "libfaketime is not available"
    case_env
    changes_at "${E2E_SCREEN_W}x${E2E_SCREEN_H}"
    # On a large screen a step of the seconds' roll carries four times the pixels.
    local at="$CASE_DIR/x4k" n=${#E2E_PIDS[@]}
    mkdir -p "$at"
    E2E_SCREEN_W=3840
    E2E_SCREEN_H=2160
    e2e_start_x "$at" || fail "no second X server"
    case_owns "${E2E_PIDS[@]:n}"
    changes_at 3840x2160
}
