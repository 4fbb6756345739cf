#!/usr/bin/env bash
# Measures what the clock costs while it runs, and how late it shows each new second: on a private
# X server at 1920 x 1080, on another at 3840 x 2160 and on one at 7680 x 4320 it starts the real
# program on each screen in turn (digital, analog, idle calendar, idle info), lets it settle, and
# takes one reading of each; in the same run it does the same for the X11 reference clock
# (`xclock -update 1`), for tools/mini_clock, a minimal Qt clock that prints the date and the time
# in IPAGothic at 32 px once a second (mini-32px), and for tools/qt_floor, the cheapest Qt clock
# (qt-floor wakes once a second, qt-floor-7 about as often as the digital clock's roll). Prints one
# table per screen size.
#
#   bash scripts/measure.sh [BINARY]
#
# Without BINARY it builds the Release program in build-release first (only what changed); the
# damage watcher tools/damage_latency, tools/mini_clock and tools/qt_floor are built there in any
# case. MEASURE_SECONDS=10 shortens the 60 s of each reading; MEASURE_SETTLE=5 sets the seconds
# that each screen runs before its reading starts; MEASURE_SIZES="1920x1080" measures one screen
# size only (a size that the X server cannot take is left out with a note).
# MEASURE_LATER=65 takes a second reading of each program, as long as the first, that starts 65 s
# after the program did (the row NAME-later): the first reading covers the first minute, in which
# the clock draws every second's text for the first time, and the later one a minute after it
# (with MEASURE_SECONDS=60, MEASURE_LATER=125). MEASURE_PROGRAMS="digital mini-32px" reads only
# those rows' programs.
# MEASURE_BEFORE=OTHER-BINARY reads each screen of that program too, right before the same screen
# of BINARY (the rows before:NAME), so that two builds are compared in one run, side by side in
# time on a machine whose load moves.
#
# A reading gives, over its stretch of wall time:
# - CPU % of one core, all threads: the kernel's count of time on a processor of every thread
#   (/proc/PID/task/TID/schedstat, in nanoseconds), sampled twice a second so that a thread that
#   starts or ends during the reading counts for the time it ran; "main %" is the main thread's;
# - wakeups per second of the main thread: its voluntary and involuntary context switches; and
#   the same of all threads together, sampled as the CPU time is (the last column, "all w/s");
# - the most threads seen at once;
# - RSS and PSS at the end (/proc/PID/smaps_rollup);
# - when each second's first change of the window reached the X server, after the true second
#   (CLOCK_REALTIME): median and max over the seconds of the reading, from the Damage extension;
# - the X server's own CPU % alongside, and the first frame of the program after its start.
# Below each size's table, the digital clock's ink cache at that size: its bytes after 30 clock
# minutes, and what each of those minutes cost to draw, from the benchmark digitalMinutes of this
# source tree (bench/ink_bench.cpp), which runs the screen on an offscreen image as fast as it can.
#
# At 1920 x 1080 it then takes, for each screen and for xclock, a reading while the window is
# minimised and one while another window wholly covers it (MEASURE_UNSEEN_SECONDS=30 each): CPU %
# and wakeups per second of all threads (the context switches of every thread), and the
# milliseconds from the command that shows the window again (restore, or the cover closed) to the
# moment the program has sent its frame of the present moment (HOSHI_LOG_VISIBILITY).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

seconds=${MEASURE_SECONDS:-60}
unseen_seconds=${MEASURE_UNSEEN_SECONDS:-30}
settle=${MEASURE_SETTLE:-5}
sizes=${MEASURE_SIZES:-1920x1080 3840x2160 7680x4320}
later=${MEASURE_LATER:-0}
programs=${MEASURE_PROGRAMS:-xclock mini-32px qt-floor qt-floor-7 digital analog calendar info}
before=${MEASURE_BEFORE:-}
if [ -n "$before" ]; then
    before=$(realpath "$before")
    [ -x "$before" ] || { echo "no program at $MEASURE_BEFORE" >&2; exit 2; }
fi
# wanted NAME: whether the row's program is read in this run.
wanted() { [[ " $programs " == *" $1 "* ]]; }

bash scripts/deps.sh g++ cmake ninja-build pkg-config qt6-base-dev fonts-ipafont-gothic \
    libxcb1-dev libxcb-damage0-dev libxcb-screensaver0-dev libxcb-dpms0-dev x11-apps \
    libbenchmark-dev >/dev/null ||
    { echo "the build tools, x11-apps or the X client libraries could not be installed" >&2; exit 1; }
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOSHI_TESTS=OFF \
    -DHOSHI_BENCHMARKS=ON >/dev/null || exit 1
if [ $# -ge 1 ]; then
    E2E_BIN=$(realpath "$1")
    cmake --build build-release --target damage_latency qt_floor mini_clock hoshi_bench >/dev/null ||
        exit 1
else
    cmake --build build-release --target hoshikaze damage_latency qt_floor mini_clock hoshi_bench \
        >/dev/null || exit 1
    E2E_BIN=$(realpath build-release/src/hoshikaze)
fi
HOSHI_BENCH=$(realpath build-release/bench/hoshi_bench)
[ -x "$E2E_BIN" ] || { echo "no program at $E2E_BIN" >&2; exit 2; }
DAMAGE_LATENCY=$(realpath build-release/tools/damage_latency)
QT_FLOOR=$(realpath build-release/tools/qt_floor)
MINI_CLOCK=$(realpath build-release/tools/mini_clock)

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

# Bash counts in 64 bits; the nanoseconds of a long-running process overflow awk's "%d".
declare -A BASE LAST BASEW LASTW
# sample PID: the processor time and the context switches of each thread now, into LAST and
# LASTW; a thread not seen before has run from nothing, unless this is the first sample of the
# reading (BASE and BASEW are then where it stood).
sample() {
    local pid=$1 first=$2 f tid ns sw
    for f in /proc/"$pid"/task/*/schedstat; do
        { read -r ns _ <"$f"; } 2>/dev/null || continue
        tid=${f#/proc/"$pid"/task/}
        tid=${tid%/schedstat}
        sw=$(switches_of "$pid" "$tid")
        [ -n "$sw" ] || continue
        if [ -z "${BASE[$tid]+x}" ]; then
            if [ "$first" = 1 ]; then BASE[$tid]=$ns BASEW[$tid]=$sw; else BASE[$tid]=0 BASEW[$tid]=0; fi
        fi
        LAST[$tid]=$ns
        LASTW[$tid]=$sw
    done
}
# switches_of PID TID: the voluntary and involuntary context switches of one thread so far.
switches_of() {
    local key n total=0
    while read -r key n; do
        case $key in voluntary_ctxt_switches: | nonvoluntary_ctxt_switches:) total=$((total + n)) ;; esac
    done <"/proc/$1/task/$2/status" 2>/dev/null || return 0
    echo "$total"
}
switches() {
    awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }' \
        "/proc/$1/task/$1/status" 2>/dev/null
}
xserver_ns() { read -r ns _ <"/proc/$XVFB_PID/schedstat" && echo "$ns"; }
pct() { awk -v d="$1" -v t="$2" 'BEGIN { printf "%.3f", 100 * d / t }'; }

# measure PID WINDOW: one reading; sets CPU, MAIN, WAKE, ALLWAKE, THREADS, LATENCY, XCPU.
measure() {
    local pid=$1 wid=$2 s0 s1 x0 x1 t0 t1 dl total=0 main threads=0 n tid woken=0
    BASE=() LAST=() BASEW=() LASTW=()
    "$DAMAGE_LATENCY" "$wid" "$seconds" >"$CASE_DIR/damage.log" 2>&1 &
    dl=$!
    case_owns "$dl"
    s0=$(switches "$pid")
    x0=$(xserver_ns)
    t0=$(date +%s%N)
    sample "$pid" 1
    while [ $(($(date +%s%N) - t0)) -lt $((seconds * 1000000000)) ]; do
        sleep 0.5
        sample "$pid" 0
        n=$(find /proc/"$pid"/task -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
        [ "$n" -gt "$threads" ] && threads=$n
    done
    t1=$(date +%s%N)
    s1=$(switches "$pid")
    x1=$(xserver_ns)
    alive "$pid" || return 1
    for tid in "${!LAST[@]}"; do
        total=$((total + LAST[$tid] - BASE[$tid]))
        woken=$((woken + LASTW[$tid] - BASEW[$tid]))
    done
    main=$((LAST[$pid] - BASE[$pid]))
    CPU=$(pct "$total" $((t1 - t0)))
    MAIN=$(pct "$main" $((t1 - t0)))
    XCPU=$(pct $((x1 - x0)) $((t1 - t0)))
    WAKE=$(awk -v d=$((s1 - s0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.1f", d * 1e9 / t }')
    ALLWAKE=$(awk -v d=$woken -v t=$((t1 - t0)) 'BEGIN { printf "%.1f", d * 1e9 / t }')
    THREADS=$threads
    wait "$dl"
    LATENCY=$(sed -n 's/.*median \([0-9.]*\) ms, max \([0-9.]*\) ms.*/\1 \2/p' "$CASE_DIR/damage.log")
    [ -n "$LATENCY" ] || LATENCY="- -"
}

# memory PID: RSS and PSS in MB at the end, and what the PSS is made of; sets RSS, PSS, PARTS.
memory() {
    local f="/proc/$1/smaps_rollup"
    RSS=$(awk '$1 == "Rss:" { printf "%.1f", $2 / 1024 }' "$f")
    PSS=$(awk '$1 == "Pss:" { printf "%.1f", $2 / 1024 }' "$f")
    PARTS=$(awk '$1 == "Pss_Anon:" { a = $2 } $1 == "Pss_File:" { f = $2 }
        $1 == "Pss_Shmem:" { s = $2 }
        END { printf "PSS anon %.1f, files %.1f, shared %.1f MB", a / 1024, f / 1024, s / 1024 }' "$f")
}

report() {
    echo "$1 $CPU $MAIN $WAKE $THREADS $RSS $PSS $LATENCY $XCPU ${2:--} $ALLWAKE ($PARTS)"
}

# measure_later NAME PID WINDOW: with MEASURE_LATER, a second reading from that many seconds
# after the program's start (STARTED, in nanoseconds of the wall clock).
measure_later() {
    [ "$later" -gt 0 ] || return 0
    local wait_ns=$((STARTED + later * 1000000000 - $(date +%s%N)))
    [ "$wait_ns" -gt 0 ] && sleep "$(awk -v n="$wait_ns" 'BEGIN { printf "%.3f", n / 1e9 }')"
    measure "$2" "$3" || fail "$1 died during the later reading"
    memory "$2"
    report "$1-later" -
}

# Waits until the screen shows at least 500 pixels in the text colour anywhere.
wait_drawn() {
    until_colour_count 15 500 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$E2E_FORE" ||
        { e2e_log "nothing was drawn in the text colour"; return 1; }
}

# start_screen NAME: starts the program on one screen and lets it settle.
start_screen() {
    local name=$1
    case $name in
        analog) write_ini "$(options_ini 1=0 2=1)" ;;
        calendar) write_ini "$(options_ini 1=0 3=1)" ;;
    esac
    APP_PREFIX=(env HOSHI_LOG_FIRST_FRAME=1 HOSHI_LOG_VISIBILITY=1)
    app_start
    APP_PREFIX=()
    wait_window 20 || fail "no window"
    poll 5 maximised "$WID" || fail "not maximised: $(geometry "$WID")"
    if [ "$name" = info ]; then
        wait_drawn || fail "the digital clock was not drawn"
        # The first menu slot is at the same place at both sizes.
        click_at "$(slot_x 1)" "$MENU_Y"
        # The pointer leaves the menu strip, and the eighty steps of the build-up take 4 s.
        hover $((E2E_SCREEN_W / 2)) $((E2E_SCREEN_H / 2))
        sleep 5
    fi
    sleep "$settle"
}

# One screen of the program, in a subshell of its own; prints its line of the table (and that of
# the later reading). ROW names the line, the screen's name unless given.
measure_screen() {
    local name=$1 row=${2:-$1}
    case_env
    STARTED=$(date +%s%N)
    start_screen "$name"
    measure "$APP_PID" "$WID" || fail "the program died during the reading"
    memory "$APP_PID"
    local first
    first=$(sed -n 's/^first frame: \([0-9]*\) ms.*/\1/p' "$CASE_DIR/app.log" | head -n 1)
    report "$row" "$first"
    measure_later "$row" "$APP_PID" "$WID"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

# measure_reference NAME COMMAND...: a reading of another program's window.
measure_reference() {
    local name=$1
    shift
    case_env
    STARTED=$(date +%s%N)
    "$@" >"$CASE_DIR/app.log" 2>&1 &
    APP_PID=$!
    case_owns "$APP_PID"
    poll 10 eval 'WID=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -n 1);
        [ -n "$WID" ]' || fail "no $name window"
    sleep "$settle"
    measure "$APP_PID" "$WID" || fail "$name died during the reading"
    memory "$APP_PID"
    report "$name" "$(sed -n 's/^first frame: \([0-9]*\) ms.*/\1/p' "$CASE_DIR/app.log" | head -n 1)"
    measure_later "$name" "$APP_PID" "$WID"
}

# The processor time in nanoseconds of all threads of PID so far; their context switches are
# all_switches PID of lib.sh.
all_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%d", n }'; }

# measure_away PID: one reading of unseen_seconds; sets UCPU and UWAKE for all threads.
measure_away() {
    local pid=$1 c0 s0 t0 c1 s1 t1
    c0=$(all_ns "$pid")
    s0=$(all_switches "$pid")
    t0=$(date +%s%N)
    sleep "$unseen_seconds"
    c1=$(all_ns "$pid")
    s1=$(all_switches "$pid")
    t1=$(date +%s%N)
    alive "$pid" || return 1
    UCPU=$(awk -v d=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.4f", 100 * d / t }')
    UWAKE=$(awk -v d=$((s1 - s0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.2f", d * 1e9 / t }')
}

# back_ms T0: the milliseconds from T0 (date +%s%N) to the program's first "seen" after it.
_seen_after() {
    SEEN=$(awk -v t0="$1" '/^seen: / { split($2, p, "."); ns = p[1] * 1e9 + p[2]
        if (ns >= t0) { printf "%.1f", (ns - t0) / 1e6; exit } }' "$CASE_DIR/app.log")
    [ -n "$SEEN" ]
}
back_ms() {
    if poll 5 _seen_after "$1"; then echo "$SEEN"; else echo "-"; fi
}

# measure_unseen NAME: minimised and covered readings of a screen of the program, or of xclock;
# prints "NAME minimised CPU WAKE BACK" and "NAME covered CPU WAKE BACK".
measure_unseen() {
    local name=$1 t0 back cover
    case_env
    if [ "$name" = xclock ]; then
        xclock -update 1 >"$CASE_DIR/app.log" 2>&1 &
        APP_PID=$!
        case_owns "$APP_PID"
        poll 10 eval 'WID=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -n 1);
            [ -n "$WID" ]' || fail "no xclock window"
        sleep "$settle"
    else
        start_screen "$name"
    fi
    xdotool windowminimize "$WID"
    poll 5 eval '! xwininfo -id "$WID" | grep -q IsViewable' || fail "not minimised"
    sleep 1
    measure_away "$APP_PID" || fail "the program died while minimised"
    t0=$(date +%s%N)
    timeout 5 xdotool windowactivate "$WID" >/dev/null 2>&1
    back=$(back_ms "$t0")
    [ "$name" = xclock ] && back=-
    echo "$name minimised $UCPU $UWAKE $back"
    sleep "$settle"

    # The frame of a window the size of the screen reaches past its edges: the clock is all hidden.
    xev -geometry "${E2E_SCREEN_W}x${E2E_SCREEN_H}+0+0" >/dev/null 2>&1 &
    cover=$!
    case_owns "$cover"
    poll 5 eval 'xdotool search --onlyvisible --name "^Event Tester$" >/dev/null 2>&1' ||
        fail "no covering window"
    sleep 1
    measure_away "$APP_PID" || fail "the program died while covered"
    t0=$(date +%s%N)
    kill "$cover"
    back=$(back_ms "$t0")
    [ "$name" = xclock ] && back=-
    echo "$name covered $UCPU $UWAKE $back"
    if [ "$name" = xclock ]; then kill "$APP_PID"; else quit_with_escape || fail "Escape failed"; fi
}

# ink_cache_line W H: the benchmark's reading of the digital clock's ink cache at that size.
ink_cache_line() {
    "$HOSHI_BENCH" --benchmark_filter="^digitalMinutes/w:$1/h:$2/" 2>/dev/null | awk '
        /^digitalMinutes/ {
            for (i = 1; i <= NF; ++i) if (split($i, kv, "=") == 2) v[kv[1]] = kv[2]
            printf "ink cache after 30 clock minutes: %.2f MB; drawing a minute: first %.1f ms, " \
                "later median %.1f ms, worst %.2fx the median, the hour'"'"'s change %.2fx\n",
                v["kept_MB"], v["first_minute_ms"], v["later_median_ms"], v["worst_over_median"],
                v["hour_over_median"]
            found = 1
        }
        END { if (!found) print "ink cache: the benchmark gave no reading at this size" }'
}

print_unseen_table() {
    awk 'BEGIN { printf "%-9s %-9s %8s %9s %8s\n", "screen", "unseen", "CPU %", "wakeup/s", "back ms" }
        { printf "%-9s %-9s %8s %9s %8s\n", $1, $2, $3, $4, $5 }'
}

print_table() {
    awk '
        { line[NR] = $0 }
        END {
            printf "%-22s %7s %7s %9s %7s %6s %6s %8s %8s %7s %6s %8s\n", "screen", "CPU %",
                "main %", "wakeup/s", "threads", "RSS MB", "PSS MB", "2nd med", "2nd max", "X CPU %",
                "frame1", "all w/s"
            for (i = 1; i <= NR; ++i) {
                split(line[i], f, " ")
                printf "%-22s %7s %7s %9s %7s %6s %6s %8s %8s %7s %6s %8s\n", f[1], f[2], f[3], f[4],
                    f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12]
            }
            for (i = 1; i <= NR; ++i) {
                split(line[i], f, " ")
                s = line[i]
                sub(/^[^(]*/, "", s)
                printf "  %-22s %s\n", f[1], s
            }
        }'
}

# MEASURE_WAYLAND="weston sway" is the Wayland mode, in place of the X11 tables: mini-32px and the
# digital, analog and calendar screens run as Wayland clients of each compositor named (weston
# nested in a private X server and sway as its own user, as the end-to-end cases start them),
# each for one reading of MEASURE_SECONDS after MEASURE_SETTLE seconds, with the pointer resting
# in the middle of the window. It prints the wakeups per second of the main thread, of Qt's
# Wayland event thread (the one that reads the connection and hands each batch of events to the
# main thread), of its frame thread (the one that takes the answers to frame callbacks), of all
# threads, and the CPU % of all threads.
if [ -n "${MEASURE_WAYLAND:-}" ]; then
    # shellcheck source=tests/e2e/cases_wayland.sh
    source "$E2E_DIR/cases_wayland.sh"
    # shellcheck source=tests/e2e/cases_sway.sh
    source "$E2E_DIR/cases_sway.sh"
    chmod 711 "$E2E_TMP"  # sway's user passes through to its case's folder
    # wayland_reading COMPOSITOR SCREEN: prints "COMPOSITOR SCREEN MAIN EVENT FRAME ALL CPU".
    wayland_reading() {
        local comp=$1 screen=$2 wl f tid c0 c1 t0 t1 main=0 event=0 frame=0 all=0 n
        local -A base=()
        local -a wlthreads=()
        case_env
        case $screen in
            analog) write_ini "$(options_ini 1=0 2=1)" ;;
            calendar) write_ini "$(options_ini 1=0 3=1)" ;;
            *) write_ini "$(options_ini)" ;;
        esac
        if [ "$comp" = weston ]; then
            e2e_start_x "$CASE_DIR" || fail "no X server for weston"
            case_owns "${E2E_PIDS[@]}"
            wl_start
            wl=$WL_SOCKET
        else
            sway_start
            wl=$SWAY_WL
        fi
        APP_PREFIX=(env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$wl")
        if [ "$screen" = mini-32px ]; then
            "${APP_PREFIX[@]}" "$MINI_CLOCK" 32 >"$CASE_DIR/app.log" 2>&1 &
            APP_PID=$!
            case_owns "$APP_PID"
        else
            app_start
        fi
        APP_PREFIX=()
        if [ "$comp" = weston ]; then
            wl_pointer_to $((E2E_SCREEN_W / 2)) $((E2E_SCREEN_H / 2))
        else
            xdotool mousemove $((E2E_SCREEN_W / 2)) $((E2E_SCREEN_H / 2))
        fi
        sleep "$settle"
        alive "$APP_PID" || fail "$screen under $comp ended: $(tail -n 5 "$CASE_DIR/app.log")"
        for f in /proc/"$APP_PID"/task/*; do
            tid=${f##*/}
            base[$tid]=$(switches_of "$APP_PID" "$tid")
        done
        c0=$(all_ns "$APP_PID")
        t0=$(date +%s%N)
        sleep "$seconds"
        c1=$(all_ns "$APP_PID")
        t1=$(date +%s%N)
        alive "$APP_PID" || fail "$screen under $comp ended during the reading"
        # Qt starts the thread that hands events on before the frame thread; both have one name.
        for f in /proc/"$APP_PID"/task/*; do
            tid=${f##*/}
            [ "$(cat "$f/comm" 2>/dev/null)" = WaylandEventThr ] && wlthreads+=("$tid")
        done
        mapfile -t wlthreads < <(printf '%s\n' "${wlthreads[@]}" | sort -n)
        for f in /proc/"$APP_PID"/task/*; do
            tid=${f##*/}
            n=$(($(switches_of "$APP_PID" "$tid") - ${base[$tid]:-0}))
            all=$((all + n))
            if [ "$tid" = "$APP_PID" ]; then main=$n
            elif [ "$tid" = "${wlthreads[0]:-}" ]; then event=$n
            elif [ "$tid" = "${wlthreads[1]:-}" ]; then frame=$n
            fi
        done
        local rates=""
        for n in $main $event $frame $all; do
            rates+=$(awk -v d="$n" -v t=$((t1 - t0)) 'BEGIN { printf "%.2f ", d * 1e9 / t }')
        done
        echo "$comp $screen $rates$(pct $((c1 - c0)) $((t1 - t0)))"
    }
    echo "measure, Wayland: ${seconds} s per reading after ${settle} s of settling, $E2E_BIN"
    wrows=() wfailed=0
    for comp in $MEASURE_WAYLAND; do
        for screen in mini-32px digital analog calendar; do
            wanted "$screen" || continue
            log="$E2E_TMP/wl-$comp-$screen.log"
            if (wayland_reading "$comp" "$screen") >"$log" 2>&1; then
                mapfile -t -O "${#wrows[@]}" wrows < <(grep -E "^$comp $screen " "$log")
            else
                echo "FAIL $screen under $comp" >&2
                sed 's/^/    /' "$log" >&2
                wfailed=$((wfailed + 1))
            fi
            rm -rf "$E2E_TMP"/case.*
        done
    done
    printf '%s\n' "${wrows[@]}" | awk 'BEGIN { printf "%-7s %-10s %8s %8s %8s %8s %8s\n",
        "desktop", "screen", "main/s", "event/s", "frame/s", "all w/s", "CPU %" }
        { printf "%-7s %-10s %8s %8s %8s %8s %8s\n", $1, $2, $3, $4, $5, $6, $7 }'
    [ $wfailed -eq 0 ]
    exit
fi

echo "measure: ${seconds} s per reading after ${settle} s of settling, $E2E_BIN"
failed=0
for size in $sizes; do
    E2E_SCREEN_W=${size%x*}
    E2E_SCREEN_H=${size#*x}
    xdir="$E2E_TMP/x-$size"
    mkdir -p "$xdir"
    if ! e2e_start_x "$xdir"; then
        echo
        echo "${E2E_SCREEN_W} x ${E2E_SCREEN_H}: the X server did not start at this size; left out"
        continue
    fi
    XVFB_PID=${E2E_PIDS[0]}
    results=()
    for screen in xclock mini-32px qt-floor qt-floor-7 digital analog calendar info; do
        wanted "$screen" || continue
        rows=1
        [ "$later" -gt 0 ] && rows=2
        runs=("$screen")
        case $screen in xclock | mini-32px | qt-floor*) ;; *) [ -n "$before" ] && runs=("before:$screen" "$screen") ;; esac
        for run in "${runs[@]}"; do
            log="$E2E_TMP/$screen.log"
            case $run in
                xclock) (measure_reference xclock xclock -update 1) >"$log" 2>&1 ;;
                mini-32px) (measure_reference "$screen" "$MINI_CLOCK" 32) >"$log" 2>&1 ;;
                qt-floor) (measure_reference "$screen" "$QT_FLOOR") >"$log" 2>&1 ;;
                # As many wakeups a second as the digital clock's roll.
                qt-floor-7) (measure_reference "$screen" "$QT_FLOOR" 160) >"$log" 2>&1 ;;
                before:*) (E2E_BIN=$before measure_screen "$screen" "$run") >"$log" 2>&1 ;;
                *) (measure_screen "$screen") >"$log" 2>&1 ;;
            esac
            if [ $? -eq 0 ]; then
                mapfile -t -O "${#results[@]}" results < <(grep -E '^[^ ]+( [^ ]+){11} \(' "$log" | tail -n "$rows")
            else
                echo "FAIL $run at $size" >&2
                sed 's/^/    /' "$log" >&2
                failed=$((failed + 1))
            fi
            rm -rf "$E2E_TMP"/case.*
        done
    done
    unseen=()
    if [ "$size" = 1920x1080 ] && [ "$unseen_seconds" -gt 0 ]; then
        for screen in xclock digital analog calendar info; do
            wanted "$screen" || continue
            log="$E2E_TMP/$screen-unseen.log"
            if (measure_unseen "$screen") >"$log" 2>&1; then
                mapfile -t -O "${#unseen[@]}" unseen < <(grep -E '^[a-z]+ (minimised|covered) ' "$log")
            else
                echo "FAIL $screen unseen at $size" >&2
                sed 's/^/    /' "$log" >&2
                failed=$((failed + 1))
            fi
            rm -rf "$E2E_TMP"/case.*
        done
    fi
    e2e_stop_all
    echo
    echo "${E2E_SCREEN_W} x ${E2E_SCREEN_H}"
    printf '%s\n' "${results[@]}" | print_table
    if wanted digital; then ink_cache_line "$E2E_SCREEN_W" "$E2E_SCREEN_H"; fi
    if [ ${#unseen[@]} -gt 0 ]; then
        echo
        echo "${E2E_SCREEN_W} x ${E2E_SCREEN_H}, nobody sees the window (${unseen_seconds} s each)"
        printf '%s\n' "${unseen[@]}" | print_unseen_table
    fi
done
echo
echo "CPU % is of one core, all threads (main %: the main thread alone); wakeup/s are the main"
echo "thread's, all w/s those of all threads together; 2nd med and 2nd max are the milliseconds from"
echo "the true second to the window's first change in it; X CPU % is the X server alongside; frame1"
echo "is the milliseconds from the start of the process to its first frame on the screen. A row"
echo "NAME-later is the reading right after the first one of the same process."
echo "Unseen: CPU % and wakeup/s are of all threads; back ms runs from the command that shows the"
echo "window again to the program's frame of the present moment sent to the X server."
[ $failed -eq 0 ]
