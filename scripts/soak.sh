#!/usr/bin/env bash
# Soak run: each of the four screens for a stretch of wall time with the clock running at sixty
# times its speed (ten minutes give ten simulated hours, across midnight and the turn of the
# year), on a private X server. Reports the resident memory at the start and at the end of each
# screen and fails when the program died, stopped drawing, or grew by 2 MB or more.
#
#   bash scripts/soak.sh [BINARY] [MINUTES-PER-SCREEN]
#
# BINARY defaults to build/src/hoshikaze, MINUTES-PER-SCREEN to 10 (40 minutes in all).
# SOAK_KEEP=DIR keeps the last screenshot of each screen there.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

E2E_BIN=$(realpath "${1:-build/src/hoshikaze}")
minutes=${2:-10}
[ -x "$E2E_BIN" ] || { echo "no program at $E2E_BIN" >&2; exit 2; }
E2E_REPO=$(pwd)
E2E_DIR="$E2E_REPO/tests/e2e"
# shellcheck source=tests/e2e/lib.sh
source "$E2E_DIR/lib.sh"
# shellcheck source=tests/e2e/cases_screen.sh
source "$E2E_DIR/cases_screen.sh"

START_AT='@2026-12-31 20:00:00 x60'
LIMIT_KB=2048

# The program must reach the X server started here, not an offscreen or other platform.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/hoshikaze-soak.XXXXXX")
trap 'e2e_stop_all; rm -rf "$E2E_TMP"' EXIT
trap 'exit 130' INT TERM
e2e_install_tools >/dev/null || { echo "the X server and its tools could not be installed" >&2; exit 1; }
E2E_FAKETIME_LIB=$(e2e_faketime_lib) || { echo "libfaketime is not available" >&2; exit 1; }
e2e_start_x || exit 1

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }
# Processor time the program has used, in seconds: it shows the clock really ran fast.
cpu_s() { awk -v hz="$(getconf CLK_TCK)" '{ print int(($14 + $15) / hz) }' "/proc/$1/stat" 2>/dev/null; }

# soak_screen NAME: one screen for the given minutes, in a subshell of its own.
soak_screen() {
    local name=$1
    case_env
    case $name in
        analog) write_ini "$(options_ini 1=0 2=1)" ;;
        calendar) write_ini "$(options_ini 1=0 3=1)" ;;
    esac
    app_start_at "$START_AT"
    wait_window 20 || fail "no window"
    if [ "$name" = info ]; then
        wait_digits || fail "the digital clock was not drawn"
        click_at "$(slot_x 1)" "$MENU_Y"
    fi
    # Let the screen settle into its idle round before the first reading.
    sleep 5
    local start end now samples="" deadline=$((SECONDS + minutes * 60))
    start=$(rss_kb "$APP_PID")
    [ -n "$start" ] || fail "the program died before the first reading"
    while [ $SECONDS -lt $deadline ]; do
        sleep 30
        now=$(rss_kb "$APP_PID")
        if [ -z "$now" ] || ! alive; then
            fail "the program died after $((minutes * 60 - deadline + SECONDS)) s; readings:$samples"
        fi
        samples="$samples $now"
    done
    end=$(rss_kb "$APP_PID")
    local cpu
    cpu=$(cpu_s "$APP_PID")
    # The screen still draws: the whole window changes within a few simulated minutes.
    # shellcheck disable=SC2086
    until_area_changes 5 0 0 $E2E_SCREEN_W $E2E_SCREEN_H || fail "the screen stopped changing"
    if [ -n "${SOAK_KEEP:-}" ]; then
        mkdir -p "$SOAK_KEEP" && cp "$(shot)" "$SOAK_KEEP/$name.png"
    fi
    echo "VmRSS start ${start} kB, end ${end} kB, growth $((end - start)) kB, ${cpu} s of CPU;" \
        "readings every 30 s:$samples"
    [ $((end - start)) -lt $LIMIT_KB ] || fail "resident memory grew by $((end - start)) kB"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

echo "soak: ${minutes} min of wall time per screen, clock from '${START_AT}'"
failed=0
for screen in digital analog calendar info; do
    log="$E2E_TMP/$screen.log"
    (soak_screen "$screen") >"$log" 2>&1
    rc=$?
    if [ $rc -eq 0 ]; then
        echo "PASS $screen: $(tail -n 1 "$log")"
    else
        echo "FAIL $screen"
        sed 's/^/    /' "$log"
        failed=$((failed + 1))
    fi
    rm -rf "$E2E_TMP"/case.*
done
[ $failed -eq 0 ]
