#!/usr/bin/env bash
# Runs the end-to-end cases of the window's place, state and endings under every desktop the
# clock's users run, installs the heavy ones first (mutter, kwin_x11, kwin_wayland, cage: the
# test command leaves them out), and prints one table: a row per desktop, a column per step, each
# cell pass (with what was measured, where a step measures), fail, refused (the desktop itself
# refuses the step, as mutter refuses to minimise a window kept off the task bar) or skip, with
# the reasons numbered under the table.
#
#   bash scripts/desktops.sh [BINARY]
#
# A desktop that cannot start here makes its cases skip, and the table says why; a step that no
# case covers under a desktop is a skip with that reason, never a pass.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

bin=${1:-build/src/hoshikaze}
[ -x "$bin" ] || { echo "no program at $bin: build it first" >&2; exit 2; }

steps=(start-maximised restore-maximise drag grip wm-maximise wm-close minimise-second-start
    stored-place endings)
heading=("start maximised" "restore, maximise" drag grip "WM maximise" "WM close"
    "minimise, second start" "stored place" "end by signal")

# desktop|step=SOURCE ...: a SOURCE is a case (its own result), CASE:STEP (that step's line in a
# case of tests/e2e/cases_desks.sh), several of those joined by + (a pass only when all pass), or
# skip:REASON; #NOTE after it is shown beside a pass, to say what the pass covers. "*=CASE" takes
# every step from CASE:STEP; a step left out is a skip.
wl_headless="no pointer reaches a headless compositor from this harness"
wl_no_close="nothing here asks a headless compositor to close a window"
only_second="#second start only: no minimise here"
no_place="a Wayland client has no place of its own to store"
rows=(
    "openbox|start-maximised=maximise_button restore-maximise=maximise_button+place_maximise_restore drag=window_drag grip=grip_steps_openbox wm-maximise=desk_openbox:wm-maximise wm-close=desk_openbox:wm-close minimise-second-start=second_start_shows_first stored-place=place_stored_escape+place_after_click endings=desk_openbox:endings+place_minimised_start"
    "xfwm4|*=desk_xfwm4"
    "marco|*=desk_marco"
    "icewm|*=desk_icewm wm-maximise=desk_icewm:wm-maximise+place_icewm_maximise"
    "fluxbox|*=desk_fluxbox wm-maximise=desk_fluxbox:wm-maximise+place_fluxbox_maximise"
    "mutter (X11)|*=desk_mutter_x11"
    "kwin_x11|*=desk_kwin_x11"
    "weston|start-maximised=wayland_maximised restore-maximise=wayland_states drag=wayland_move_resize grip=wayland_move_resize wm-maximise=skip:no case asks weston's shell to maximise the clock yet wm-close=skip:no case asks weston's shell to close the clock yet minimise-second-start=wayland_states$only_second stored-place=skip:$no_place endings=wayland_endings"
    "sway|start-maximised=sway_tiled#in a tile restore-maximise=skip:no case presses the chrome's maximise under sway yet drag=sway_drag grip=sway_drag wm-maximise=skip:sway has no maximise of its own: a window is tiled, floating or full screen wm-close=desk_sway:wm-close minimise-second-start=desk_sway:second-start$only_second stored-place=skip:$no_place endings=sway_tiled"
    "mutter (Wayland)|*=desk_mutter_wayland minimise-second-start=desk_mutter_wayland:second-start$only_second restore-maximise=skip:$wl_headless drag=skip:$wl_headless grip=skip:$wl_headless wm-maximise=skip:$wl_headless wm-close=skip:$wl_no_close stored-place=skip:$no_place"
    "kwin_wayland|*=desk_kwin_wayland minimise-second-start=desk_kwin_wayland:second-start$only_second restore-maximise=skip:$wl_headless drag=skip:$wl_headless grip=skip:$wl_headless wm-maximise=skip:$wl_headless wm-close=skip:$wl_no_close stored-place=skip:$no_place"
    "cage|*=desk_cage minimise-second-start=desk_cage:second-start$only_second restore-maximise=skip:cage shows every window maximised, with no other state drag=skip:cage shows every window maximised, with no other state grip=skip:cage shows every window maximised, with no other state wm-maximise=skip:cage shows every window maximised, with no other state wm-close=skip:$wl_no_close stored-place=skip:$no_place"
)

# The heavy desktops, which the test command does not install.
bash scripts/deps.sh mutter kwin-x11 kwin-wayland cage dbus-daemon >&2 ||
    echo "the heavy desktops could not be installed; their cases will say so" >&2

# What every cell reads, split on spaces that are not inside a skip's reason: the pairs are
# "step=" words, so a word without "=" continues the last pair.
declare -A cell
for row in "${rows[@]}"; do
    desktop=${row%%|*} last=""
    for word in ${row#*|}; do
        if [[ $word == *=* ]] && [[ ${word%%=*} =~ ^(\*|[a-z-]+)$ ]]; then
            last=${word%%=*}
            cell["$desktop|$last"]=${word#*=}
        else
            cell["$desktop|$last"]+=" $word"
        fi
    done
    if [ -n "${cell["$desktop|*"]:-}" ]; then
        for s in "${steps[@]}"; do
            [ -n "${cell["$desktop|$s"]:-}" ] || cell["$desktop|$s"]="${cell["$desktop|*"]}:$s"
        done
    fi
done

# Every case that any cell names, once, in one run of the suite that keeps every case's notes.
declare -A wanted=()
for key in "${!cell[@]}"; do
    [[ $key == *"|*" ]] && continue
    src=${cell[$key]%%#*}
    [[ $src == skip:* ]] && continue
    IFS=+ read -ra parts <<<"$src"
    for p in "${parts[@]}"; do wanted[${p%%:*}]=1; done
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
started=$SECONDS
mapfile -t names < <(printf '%s\n' "${!wanted[@]}" | sort)
E2E_VERBOSE=1 bash tests/e2e/run.sh "$bin" "${names[@]}" >"$log" 2>&1
took=$((SECONDS - started))

# notes CASE: the notes under the case's line.
notes() {
    awk -v c="$1" '/^(PASS|FAIL|SKIP) / { on = ($2 == c); next } on && /^ / { sub(/^ +/, ""); print }' "$log"
}
# result SOURCE: "pass[: value]", "refused: why", "skip: why" or "fail: why" for one source.
result() {
    local c=${1%%:*} step='' line status
    [[ $1 == *:* ]] && step=${1#*:}
    line=$(grep -m1 -E "^(PASS|FAIL|SKIP) $c( |$)" "$log")
    status=${line%% *}
    if [ -n "$step" ]; then
        local said
        said=$(notes "$c" | grep -m1 "^step $step: " | sed "s/^step $step: //")
        if [ -n "$said" ]; then
            echo "$said"
            return
        fi
    fi
    case $status in
        PASS) [ -n "$step" ] && echo "fail: $c said nothing of $step" || echo pass ;;
        SKIP) echo "skip: $(notes "$c" | grep -v '^took ' | tail -n 1)" ;;
        FAIL) echo "fail: $(notes "$c" | grep -v '^took ' | tail -n 1)" ;;
        *) echo "fail: $c did not run" ;;
    esac
}

# One cell from all its sources, into SHOWN: the first that is not a pass decides; a pass shows
# its value. A reason goes to the numbered list under the table.
failed=0
declare -a reasons=()
declare -A reason_number=()
out_cell() {
    local src=${1%%#*} note='' r p
    [[ $1 == *#* ]] && note=${1#*#}
    if [[ $src == skip:* ]]; then
        r="skip: ${src#skip:}"
    else
        IFS=+ read -ra parts <<<"$src"
        r=pass
        for p in "${parts[@]}"; do
            local one
            one=$(result "$p")
            if [[ $one != pass* ]]; then r=$one; break; fi
            [ "$one" != pass ] && r=$one
        done
    fi
    [[ $r == pass* ]] && [ -n "$note" ] && r="pass: ${note}${r#pass}"
    case $r in
        pass) SHOWN=pass ;;
        pass:*) SHOWN="pass (${r#pass: })" ;;
        *)
            [[ $r == fail* ]] && failed=1
            # One number for each reason, however many cells give it.
            local why=${r#*: }
            if [ -z "${reason_number[$why]:-}" ]; then
                reasons+=("$why")
                reason_number[$why]=${#reasons[@]}
            fi
            SHOWN="${r%%:*} ${reason_number[$why]}"
            ;;
    esac
}

printf '| desktop |'
printf ' %s |' "${heading[@]}"
printf '\n|---|'
printf -- '---|%.0s' "${heading[@]}"
printf '\n'
for row in "${rows[@]}"; do
    desktop=${row%%|*}
    printf '| %s |' "$desktop"
    for i in "${!steps[@]}"; do
        src=${cell["$desktop|${steps[$i]}"]:-skip:no case covers this step under $desktop}
        out_cell "$src" "$desktop" "${heading[$i]}"
        printf ' %s |' "$SHOWN"
    done
    printf '\n'
done
echo
for i in "${!reasons[@]}"; do
    printf '%d. %s\n' $((i + 1)) "${reasons[$i]}"
done
echo
echo "The cases took $took s; the suite's own line: $(tail -n 1 "$log")"
exit "$failed"
