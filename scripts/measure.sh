#!/usr/bin/env bash
# Measures what the clock costs while it runs: on a private X server at 1920 x 1080 it starts the
# real program on each screen in turn (digital, analog, idle calendar, idle info), lets it settle,
# and reads the processor time of all its threads over a stretch of wall time and its resident
# memory at the end; in the same run it does the same for the X11 reference clock
# (`xclock -update 1`). Prints one table.
#
#   bash scripts/measure.sh [BINARY]
#
# Without BINARY it builds the Release program in build-release first (only what changed).
# MEASURE_SECONDS=10 shortens the 60 s of each reading; MEASURE_SETTLE=5 sets the seconds that each
# screen runs before its reading starts.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

seconds=${MEASURE_SECONDS:-60}
settle=${MEASURE_SETTLE:-5}

if [ $# -ge 1 ]; then
    E2E_BIN=$(realpath "$1")
else
    bash scripts/deps.sh g++ cmake ninja-build qt6-base-dev fonts-ipafont-gothic || exit 1
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOSHI_TESTS=OFF >/dev/null ||
        exit 1
    cmake --build build-release --target hoshikaze >/dev/null || exit 1
    E2E_BIN=$(realpath build-release/src/platform/qt/hoshikaze)
fi
[ -x "$E2E_BIN" ] || { echo "no program at $E2E_BIN" >&2; exit 2; }

E2E_REPO=$(pwd)
E2E_DIR="$E2E_REPO/tests/e2e"
# shellcheck source=tests/e2e/lib.sh
source "$E2E_DIR/lib.sh"
# shellcheck source=tests/e2e/cases_screen.sh
source "$E2E_DIR/cases_screen.sh"

# The program must reach the X server started here, not an offscreen or other platform.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/hoshikaze-measure.XXXXXX")
trap 'e2e_stop_all; rm -rf "$E2E_TMP"' EXIT
trap 'exit 130' INT TERM
e2e_install_tools >/dev/null || { echo "the X server and its tools could not be installed" >&2; exit 1; }
bash scripts/deps.sh x11-apps >/dev/null || { echo "x11-apps could not be installed" >&2; exit 1; }
e2e_start_x || exit 1
XVFB_PID=${E2E_PIDS[0]}

# Processor time of every thread of a process, in nanoseconds: the kernel's own count of time on
# a processor (schedstat), far finer than the clock ticks of /proc/PID/stat.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%d\n", n }'
}
status_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status" 2>/dev/null; }

# measure PID: CPU % of one core over the reading, and of the X server alongside; sets CPU and XCPU.
measure() {
    local pid=$1 a b xa xb t0 t1
    a=$(cpu_ns "$pid")
    xa=$(cpu_ns "$XVFB_PID")
    t0=$(date +%s%N)
    sleep "$seconds"
    b=$(cpu_ns "$pid")
    xb=$(cpu_ns "$XVFB_PID")
    t1=$(date +%s%N)
    alive "$pid" || return 1
    CPU=$(awk -v d=$((b - a)) -v t=$((t1 - t0)) 'BEGIN { printf "%.3f", 100 * d / t }')
    XCPU=$(awk -v d=$((xb - xa)) -v t=$((t1 - t0)) 'BEGIN { printf "%.3f", 100 * d / t }')
}

# memory PID: resident memory in MB, and what it is made of; sets RSS and RSS_PARTS.
memory() {
    local total anon file shmem
    total=$(status_kb "$1" VmRSS)
    anon=$(status_kb "$1" RssAnon)
    file=$(status_kb "$1" RssFile)
    shmem=$(status_kb "$1" RssShmem)
    RSS=$(awk -v k="$total" 'BEGIN { printf "%.1f", k / 1024 }')
    RSS_PARTS=$(awk -v a="$anon" -v f="$file" -v s="$shmem" \
        'BEGIN { printf "anon %.1f, files %.1f, shared %.1f MB", a / 1024, f / 1024, s / 1024 }')
}

# One screen of the program, in a subshell of its own; prints "name cpu rss xcpu first-frame (...)".
measure_screen() {
    local name=$1
    case_env
    case $name in
        analog) write_ini "$(options_ini 1=0 2=1)" ;;
        calendar) write_ini "$(options_ini 1=0 3=1)" ;;
    esac
    APP_PREFIX=(env HOSHI_LOG_FIRST_FRAME=1)
    app_start
    APP_PREFIX=()
    wait_window 20 || fail "no window"
    poll 5 maximised "$WID" || fail "not maximised: $(geometry "$WID")"
    if [ "$name" = info ]; then
        wait_digits || fail "the digital clock was not drawn"
        click_at "$(slot_x 1)" "$MENU_Y"
        # The pointer leaves the menu strip, and the eighty steps of the build-up take 4 s.
        hover 960 540
        sleep 5
    fi
    sleep "$settle"
    measure "$APP_PID" || fail "the program died during the reading"
    memory "$APP_PID"
    local first
    first=$(sed -n 's/^first frame: \([0-9]*\) ms.*/\1/p' "$CASE_DIR/app.log" | head -n 1)
    quit_with_escape || fail "Escape did not end the program cleanly"
    echo "$name $CPU $RSS $XCPU ${first:--} ($RSS_PARTS)"
}

measure_reference() {
    case_env
    xclock -update 1 >"$CASE_DIR/app.log" 2>&1 &
    APP_PID=$!
    CASE_PIDS+=("$APP_PID")
    poll 10 eval 'xdotool search --onlyvisible --pid "$APP_PID" >/dev/null 2>&1' ||
        fail "no xclock window"
    sleep "$settle"
    measure "$APP_PID" || fail "xclock died during the reading"
    memory "$APP_PID"
    echo "reference $CPU $RSS $XCPU - ($RSS_PARTS)"
}

echo "measure: ${seconds} s per reading after ${settle} s of settling, ${E2E_SCREEN_W} x ${E2E_SCREEN_H}," \
    "$E2E_BIN"
results=()
failed=0
for screen in reference digital analog calendar info; do
    log="$E2E_TMP/$screen.log"
    if [ "$screen" = reference ]; then
        (measure_reference) >"$log" 2>&1
    else
        (measure_screen "$screen") >"$log" 2>&1
    fi
    if [ $? -eq 0 ]; then
        results+=("$(tail -n 1 "$log")")
    else
        echo "FAIL $screen" >&2
        sed 's/^/    /' "$log" >&2
        failed=$((failed + 1))
    fi
    rm -rf "$E2E_TMP"/case.*
done

printf '%s\n' "${results[@]}" | awk '
    $1 == "reference" { rcpu = $2; rrss = $3 }
    { line[NR] = $0 }
    END {
        printf "%-10s %8s %7s %9s %9s %8s %9s\n", "screen", "CPU %", "RSS MB", "CPU/ref",
            "RSS/ref", "X CPU %", "1st frame"
        for (i = 1; i <= NR; ++i) {
            split(line[i], f, " ")
            cr = rcpu > 0 ? sprintf("%.1f", f[2] / rcpu) : "-"
            mr = rrss > 0 ? sprintf("%.1f", f[3] / rrss) : "-"
            printf "%-10s %8s %7s %9s %9s %8s %9s\n", f[1], f[2], f[3], cr, mr, f[4], f[5]
        }
        print ""
        print "CPU % is of one core, all threads; X CPU % is the X server alongside; 1st frame is"
        print "the milliseconds from the start of the process to its first frame on the screen."
        print "Resident memory:"
        for (i = 1; i <= NR; ++i) {
            split(line[i], f, " ")
            s = line[i]
            sub(/^[^(]*/, "", s)
            printf "  %-10s %s\n", f[1], s
        }
    }'
[ $failed -eq 0 ]
