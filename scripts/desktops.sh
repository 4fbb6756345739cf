#!/usr/bin/env bash
# Runs the end-to-end cases of the window's place and state under each desktop the suite knows
# and prints one table: desktop, step, and pass, fail or skip with the reason the case gave.
#
#   bash scripts/desktops.sh [BINARY]
#
# A desktop that cannot start here makes its cases skip, and the table says why; a desktop
# without cases of its own yet is listed as skipped with that reason, never as passed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

bin=${1:-build/src/hoshikaze}
[ -x "$bin" ] || { echo "no program at $bin: build it first" >&2; exit 2; }

# desktop: step=case ...
desktops=(
    "openbox: stored-place=place_stored_escape click-place=place_after_click restore-maximise=place_maximise_restore grip=grip_steps_openbox minimised-start=place_minimised_start second-start=second_instance"
    "no-wm: grip=grip_steps_bare"
    "icewm: wm-maximise=place_icewm_maximise"
    "fluxbox: wm-maximise=place_fluxbox_maximise"
    "weston: start-maximised=wayland_maximised drag-grip=wayland_move_resize restore-maximise=wayland_states endings=wayland_endings"
    "sway: drag-grip=sway_drag tile=sway_tiled"
)
untested=(xfwm4 marco mutter kwin_x11 kwin_wayland cage)

log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=0
printf '%-13s %-17s %s\n' desktop step result
for row in "${desktops[@]}"; do
    desktop=${row%%:*}
    read -ra pairs <<<"${row#*:}"
    cases=()
    for p in "${pairs[@]}"; do cases+=("${p#*=}"); done
    bash tests/e2e/run.sh "$bin" "${cases[@]}" >"$log" 2>&1
    for p in "${pairs[@]}"; do
        step=${p%%=*} c=${p#*=}
        # The case's line and the last note under it, which says why it failed or skipped.
        line=$(grep -m1 -E "^(PASS|FAIL|SKIP) $c( |$)" "$log")
        note=$(awk -v c="$c" '$2 == c && /^(PASS|FAIL|SKIP) / { on = 1; next }
            on && /^ / && !/^    took [0-9]+ s$/ { last = $0; next } on { exit } END { sub(/^ +/, "", last); print last }' "$log")
        case ${line%% *} in
            PASS) result=pass ;;
            SKIP) result="skip: ${note:-no reason given}" ;;
            FAIL) result="fail: ${note:-see tests/e2e/run.sh $bin $c}"; failed=1 ;;
            *) result="fail: the case did not run"; failed=1 ;;
        esac
        printf '%-13s %-17s %s\n' "$desktop" "$step" "$result"
    done
done
for desktop in "${untested[@]}"; do
    printf '%-13s %-17s %s\n' "$desktop" - "skip: no case runs under it yet"
done
exit "$failed"
