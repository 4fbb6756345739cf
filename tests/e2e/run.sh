#!/usr/bin/env bash
# End-to-end tests: starts the real program on a private X server with a window manager, drives it
# with pointer and key events and checks what it shows on screen, how it stores its settings, how
# it copes with broken input, and that it installs and packages.
#
#   bash tests/e2e/run.sh BINARY [CASE...]
#
# E2E_VERBOSE=1 prints every case's notes, E2E_KEEP=DIR keeps the screenshots of failed cases.
# Prints one line per case and a summary line; exits non-zero when any case failed.
#
# E2E_REPEAT=N runs the whole suite (or the cases named) N times on all cores, and E2E_PINNED=M
# M times more with every process of the run on the cores E2E_CORES (default 0,1, through
# taskset), one run after the other; then prints which cases failed in how many runs of each
# kind, and exits non-zero when any run failed. The output of each run is kept in E2E_RUNS
# (default a new folder under TMPDIR), whose name the table ends with.
set -uo pipefail

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 BINARY [CASE...]" >&2
    exit 2
fi
E2E_BIN=$(realpath "$1")
shift
E2E_REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
E2E_DIR="$E2E_REPO/tests/e2e"

# repeat_runs: the runs E2E_REPEAT and E2E_PINNED ask for, and the table of their failures.
repeat_runs() {
    local all=${E2E_REPEAT:-0} pinned=${E2E_PINNED:-0} cores=${E2E_CORES:-0,1}
    local runs=${E2E_RUNS:-} kind i log rc failed_runs=0 total=0
    [[ $all =~ ^[0-9]+$ && $pinned =~ ^[0-9]+$ ]] || { echo "E2E_REPEAT and E2E_PINNED are counts" >&2; return 2; }
    if [ "$pinned" -gt 0 ]; then
        command -v taskset >/dev/null || bash "$E2E_REPO/scripts/deps.sh" util-linux >&2 || return 1
        taskset -c "$cores" true || { echo "taskset cannot pin to cores $cores" >&2; return 2; }
    fi
    [ -n "$runs" ] || runs=$(mktemp -d "${TMPDIR:-/tmp}/hoshikaze-e2e-runs.XXXXXX")
    mkdir -p "$runs"
    rm -f "$runs"/all-*.log "$runs"/pinned-*.log
    for kind in all pinned; do
        local n=$all prefix=()
        [ "$kind" = pinned ] && n=$pinned prefix=(taskset -c "$cores")
        for i in $(seq 1 "$n"); do
            log="$runs/$kind-$i.log"
            if [ "$kind" = pinned ]; then
                echo "run $((total + 1)): pinned to cores $cores (${prefix[*]}), $i of $n"
            else
                echo "run $((total + 1)): on all cores, $i of $n"
            fi
            "${prefix[@]}" env -u E2E_REPEAT -u E2E_PINNED bash "$E2E_DIR/run.sh" "$E2E_BIN" "$@" >"$log" 2>&1
            rc=$?
            total=$((total + 1))
            [ "$rc" -eq 0 ] || failed_runs=$((failed_runs + 1))
            echo "    $(tail -n 1 "$log") ($(sed -n 's/^    took \([0-9]*\) s$/\1 s/p' "$log"))"
        done
    done
    # One row per case that failed or was skipped in any run: how often on all cores and pinned.
    echo
    printf '%-32s %12s %12s\n' case "all cores" "pinned $cores"
    awk -v all="$all" -v pinned="$pinned" '
        FNR == 1 { kind = FILENAME; sub(/.*\//, "", kind); sub(/-[0-9]+\.log$/, "", kind) }
        /^(FAIL|SKIP) / { bad[$2] = 1; n[$2 " " kind " " $1]++ }
        END {
            for (c in bad) {
                a = n[c " all FAIL"] + 0; p = n[c " pinned FAIL"] + 0
                sa = n[c " all SKIP"] + 0; sp = n[c " pinned SKIP"] + 0
                printf "%-32s %12s %12s\n", c, a "/" all (sa ? " (" sa " skipped)" : ""), \
                    p "/" pinned (sp ? " (" sp " skipped)" : "")
            }
        }' "$runs"/*.log | sort
    echo "$((total - failed_runs)) of $total runs passed; their output is in $runs"
    [ "$failed_runs" -eq 0 ]
}
if [ "${E2E_REPEAT:-0}" != 0 ] || [ "${E2E_PINNED:-0}" != 0 ]; then
    repeat_runs "$@"
    exit
fi

# shellcheck source=tests/e2e/lib.sh
source "$E2E_DIR/lib.sh"
# shellcheck source=tests/e2e/cases_screen.sh
source "$E2E_DIR/cases_screen.sh"
# shellcheck source=tests/e2e/cases_faults.sh
source "$E2E_DIR/cases_faults.sh"
# shellcheck source=tests/e2e/cases_install.sh
source "$E2E_DIR/cases_install.sh"
# shellcheck source=tests/e2e/cases_settings.sh
source "$E2E_DIR/cases_settings.sh"
# shellcheck source=tests/e2e/cases_fit.sh
source "$E2E_DIR/cases_fit.sh"
# shellcheck source=tests/e2e/cases_hack.sh
source "$E2E_DIR/cases_hack.sh"
# shellcheck source=tests/e2e/cases_wayland.sh
source "$E2E_DIR/cases_wayland.sh"
# shellcheck source=tests/e2e/cases_present.sh
source "$E2E_DIR/cases_present.sh"
# shellcheck source=tests/e2e/cases_chrome.sh
source "$E2E_DIR/cases_chrome.sh"
# shellcheck source=tests/e2e/cases_cli.sh
source "$E2E_DIR/cases_cli.sh"
# shellcheck source=tests/e2e/cases_unseen.sh
source "$E2E_DIR/cases_unseen.sh"
# shellcheck source=tests/e2e/cases_second_start.sh
source "$E2E_DIR/cases_second_start.sh"
# shellcheck source=tests/e2e/cases_sizes.sh
source "$E2E_DIR/cases_sizes.sh"
# shellcheck source=tests/e2e/cases_monitors.sh
source "$E2E_DIR/cases_monitors.sh"
# shellcheck source=tests/e2e/cases_layer.sh
source "$E2E_DIR/cases_layer.sh"
# shellcheck source=tests/e2e/cases_fonts.sh
source "$E2E_DIR/cases_fonts.sh"
# shellcheck source=tests/e2e/cases_disk.sh
source "$E2E_DIR/cases_disk.sh"
# shellcheck source=tests/e2e/cases_place.sh
source "$E2E_DIR/cases_place.sh"
# shellcheck source=tests/e2e/cases_peer.sh
source "$E2E_DIR/cases_peer.sh"
# shellcheck source=tests/e2e/cases_roll.sh
source "$E2E_DIR/cases_roll.sh"
# shellcheck source=tests/e2e/cases_copy.sh
source "$E2E_DIR/cases_copy.sh"
# shellcheck source=tests/e2e/cases_sway.sh
source "$E2E_DIR/cases_sway.sh"
# shellcheck source=tests/e2e/cases_remote.sh
source "$E2E_DIR/cases_remote.sh"
# shellcheck source=tests/e2e/cases_activate.sh
source "$E2E_DIR/cases_activate.sh"
# shellcheck source=tests/e2e/cases_model.sh
source "$E2E_DIR/cases_model.sh"
# shellcheck source=tests/e2e/cases_desks.sh
source "$E2E_DIR/cases_desks.sh"
# shellcheck source=tests/e2e/cases_scale.sh
source "$E2E_DIR/cases_scale.sh"

# The program must reach the X server started here, not an offscreen or other platform.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/hoshikaze-e2e.XXXXXX")
# Unprivileged cases need to pass through the harness's folders.
chmod 755 "$E2E_TMP"
trap 'e2e_stop_all; rm -rf "$E2E_TMP"' EXIT
trap 'exit 130' INT TERM

passed=0 failed=0 skipped=0
CASE_LIMIT=${E2E_CASE_LIMIT:-120}
report() {
    printf '%s %s\n' "$1" "$2"
    [ -n "${3:-}" ] && sed 's/^/    /' "$3"
}

cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=("${E2E_CASES[@]}")

if ! e2e_install_tools >"$E2E_TMP/install.log" 2>&1; then
    # Without the X server and its tools no case can run. That is a failed run, not a passed
    # one: a test command that tested nothing must not look green.
    for c in "${cases[@]}"; do
        report SKIP "$c"
    done
    echo "    the tools could not be installed:" && sed 's/^/    /' "$E2E_TMP/install.log"
    echo "0 passed, 1 failed, ${#cases[@]} skipped"
    exit 1
fi
# What the run had to install, so that a log shows what a bare machine lacked.
grep -h '^Installing:' "$E2E_TMP/install.log" | sed 's/^/    /'

E2E_FAKETIME_LIB=$(e2e_faketime_lib) || E2E_FAKETIME_LIB=""
if ! e2e_start_x 2>"$E2E_TMP/x.log"; then
    cat "$E2E_TMP/x.log"
    echo "0 passed, 1 failed"
    exit 1
fi
# Asked once for the whole run; a case that clicks twice without it fails and says why.
double_click_ms 2>>"$E2E_TMP/x.log" && export E2E_DOUBLE_CLICK_MS
export E2E_BIN E2E_REPO E2E_DIR E2E_TMP E2E_FAKETIME_LIB DISPLAY

started=$SECONDS
for c in "${cases[@]}"; do
    log="$E2E_TMP/$c.log"
    if ! declare -F "case_$c" >/dev/null; then
        report FAIL "$c"
        echo "    no such case"
        failed=$((failed + 1))
        continue
    fi
    case_start=$SECONDS
    export E2E_PID_FILE="$E2E_TMP/$c.pids"
    ("case_$c") >"$log" 2>&1 &
    case_pid=$!
    # A case that hangs is stopped; its EXIT trap ends what it started, and the runner ends
    # whatever is left by the ids the case wrote down.
    while alive "$case_pid"; do
        if [ $((SECONDS - case_start)) -ge "$CASE_LIMIT" ]; then
            echo "    stopped after $CASE_LIMIT s" >>"$log"
            kill -TERM "$case_pid" 2>/dev/null
            for _ in $(seq 30); do
                alive "$case_pid" || break
                sleep 0.1
            done
            kill -KILL "$case_pid" 2>/dev/null
            break
        fi
        sleep 0.2
    done
    wait "$case_pid"
    rc=$?
    if [ -f "$E2E_PID_FILE" ]; then
        while read -r p; do
            # Only a process of ours: the id may have been given to another one since.
            if grep -qaE 'hoshikaze|Xvfb|openbox' "/proc/$p/cmdline" 2>/dev/null; then
                kill -KILL "$p" 2>/dev/null || true
            fi
        done <"$E2E_PID_FILE"
    fi
    took="($((SECONDS - case_start)) s)"
    case $rc in
        0)
            if [ -n "${E2E_VERBOSE:-}" ]; then report PASS "$c $took" "$log"; else report PASS "$c $took"; fi
            passed=$((passed + 1))
            ;;
        77) report SKIP "$c" "$log"; skipped=$((skipped + 1)) ;;
        *) report FAIL "$c $took" "$log"; failed=$((failed + 1)) ;;
    esac
    # A case that failed may leave its screenshots behind for a look.
    if [ $rc -ne 0 ] && [ $rc -ne 77 ] && [ -n "${E2E_KEEP:-}" ]; then
        mkdir -p "$E2E_KEEP/$c" && cp "$E2E_TMP"/case.*/shot-*.png "$E2E_KEEP/$c/" 2>/dev/null
    fi
    rm -rf "$E2E_TMP"/case.* 2>/dev/null || true
done

summary="$passed passed, $failed failed"
[ $skipped -gt 0 ] && summary="$summary, $skipped skipped"
echo "    took $((SECONDS - started)) s"
echo "$summary"
[ $failed -eq 0 ]
