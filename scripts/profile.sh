#!/usr/bin/env bash
# Counts the instructions that one screen of the clock runs per second: the program runs under
# callgrind on a private X server, and the count covers only a stretch of its steady state, after
# it has settled. Prints the instructions per second and the functions that take the most.
#
#   bash scripts/profile.sh [BINARY]
#
# BINARY defaults to build/src/hoshikaze (a build with debug information names the
# functions). PROFILE_SCREEN=analog (default), digital or calendar; PROFILE_SECONDS=20 the stretch
# counted; PROFILE_SETTLE=10 the seconds before it; PROFILE_SIZE=1920x1080. The callgrind output
# stays in PROFILE_OUT (default: a fresh folder under TMPDIR) for callgrind_annotate.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

screen=${PROFILE_SCREEN:-analog}
seconds=${PROFILE_SECONDS:-20}
settle=${PROFILE_SETTLE:-10}
size=${PROFILE_SIZE:-1920x1080}

E2E_BIN=$(realpath "${1:-build/src/hoshikaze}")
[ -x "$E2E_BIN" ] || { echo "no program at $E2E_BIN" >&2; exit 2; }
command -v valgrind >/dev/null && command -v callgrind_control >/dev/null ||
    { echo "valgrind is not installed" >&2; exit 1; }

E2E_REPO=$(pwd)
E2E_DIR="$E2E_REPO/tests/e2e"
# shellcheck source=tests/e2e/lib.sh
source "$E2E_DIR/lib.sh"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/hoshikaze-profile.XXXXXX")
out=${PROFILE_OUT:-$E2E_TMP/out}
mkdir -p "$out"
trap 'e2e_stop_all; [ -n "${PROFILE_OUT:-}" ] || rm -rf "$E2E_TMP"' EXIT
trap 'exit 130' INT TERM
e2e_install_tools >/dev/null || { echo "the X server and its tools could not be installed" >&2; exit 1; }

E2E_SCREEN_W=${size%x*}
E2E_SCREEN_H=${size#*x}
e2e_start_x "$E2E_TMP" || exit 1

run() {
    case_env
    case $screen in
        analog) write_ini "$(options_ini 1=0 2=1)" ;;
        calendar) write_ini "$(options_ini 1=0 3=1)" ;;
        digital) ;;
        *) fail "no screen named $screen" ;;
    esac
    APP_PREFIX=(valgrind --tool=callgrind --instr-atstart=no
        "--callgrind-out-file=$out/callgrind.out.%p")
    app_start
    APP_PREFIX=()
    # Valgrind starts the program many times slower than it runs by itself.
    wait_window 120 || fail "no window"
    poll 60 maximised "$WID" || fail "not maximised: $(geometry "$WID")"
    sleep "$settle"
    callgrind_control -i on "$APP_PID" >/dev/null || fail "callgrind did not answer"
    sleep "$seconds"
    callgrind_control -i off "$APP_PID" >/dev/null
    callgrind_control -d "$APP_PID" >/dev/null
    quit_with_escape || e2e_log "Escape did not end the program cleanly"
    wait "$APP_PID" 2>/dev/null
    # The dump taken while the count was on; the one written at the exit counted nothing more.
    local f total
    f=$(ls "$out"/callgrind.out.* | grep -E '\.[0-9]+\.1$|\.[0-9]+-01$' | head -n 1)
    [ -n "$f" ] || f=$(ls -t "$out"/callgrind.out.* | tail -n 1)
    total=$(callgrind_annotate "$f" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    echo "$screen at $size: $total instructions in $seconds s, $((total / seconds)) per second"
    callgrind_annotate --inclusive=yes "$f" 2>/dev/null | sed -n '/file:function/,$p' | head -n 25
}
(run)
