# Helpers for the end-to-end tests: a private X server, a fresh user environment per case, the
# program under test started and watched, and pixels read from screenshots.
# Sourced by tests/e2e/run.sh and scripts/soak.sh; every function reports trouble on stderr.
# shellcheck shell=bash disable=SC2034
# (The colour names are used by the files that source this one.)

E2E_TITLE='ミナトホシカゼマル'
E2E_SCREEN_W=1920
E2E_SCREEN_H=1080

# The colours the program paints by default, as ImageMagick writes them in txt: output.
E2E_BACK='#0000C0'
E2E_FORE='#C0C0FF'
E2E_RED='#FF0000'

# Everything the harness starts outside a case is killed on exit.
E2E_PIDS=()

e2e_log() { printf '    %s\n' "$*" >&2; }

# Every program the cases and these helpers call, each with the Debian package that brings it.
E2E_TOOLS=(
    "Xvfb xvfb" "openbox openbox" "xdotool xdotool" "xprop x11-utils" "xwininfo x11-utils"
    "import imagemagick" "convert imagemagick" "rsvg-convert librsvg2-bin"
    "desktop-file-validate desktop-file-utils" "ps procps" "setpriv util-linux" "dpkg-deb dpkg"
    "cpack cmake" "readelf binutils" "cmp diffutils" "md5sum coreutils" "timeout coreutils"
    "xev x11-utils" "xdpyinfo x11-utils" "xmllint libxml2-utils" "lintian lintian" "man man-db"
    "weston weston" "xset x11-xserver-utils"
)
E2E_PACKAGES=(qt6-wayland libqt6svg6)

# Installs the packages of the tools that are missing, and libfaketime, which the clock cases
# preload. Returns non-zero when that fails.
e2e_install_tools() {
    local -a missing=()
    local pair tool pkg
    for pair in "${E2E_TOOLS[@]}"; do
        read -r tool pkg <<<"$pair"
        command -v "$tool" >/dev/null 2>&1 || missing+=("$pkg")
    done
    e2e_faketime_lib >/dev/null || missing+=(faketime)
    # Qt's plugins for Wayland and for the SVG icon have no command to look for.
    for pkg in "${E2E_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    # shellcheck disable=SC2046
    bash "$E2E_REPO/scripts/deps.sh" $(printf '%s\n' "${missing[@]}" | sort -u)
}

e2e_faketime_lib() {
    local f
    for f in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
        /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
        [ -e "$f" ] && { printf '%s\n' "$f"; return 0; }
    done
    return 1
}

# e2e_start_x [FOLDER]: starts Xvfb of E2E_SCREEN_W x E2E_SCREEN_H on a display number it picks
# itself, then openbox on it, and waits until the window manager manages the screen. Sets DISPLAY;
# the logs go to FOLDER (default E2E_TMP).
e2e_start_x() {
    local at=${1:-$E2E_TMP}
    local fdfile="$at/displayfd" i
    : >"$fdfile"
    # -ac lets the unprivileged cases reach the server; -dpi 96 makes one pixel 15 twips.
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_W}x${E2E_SCREEN_H}x24" -dpi 96 -ac -nolisten tcp \
        -noreset 3>"$fdfile" >"$at/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    for i in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.05
    done
    [ -s "$fdfile" ] || { e2e_log "Xvfb did not start:"; cat "$at/xvfb.log" >&2; return 1; }
    DISPLAY=":$(tr -d '[:space:]' <"$fdfile")"
    export DISPLAY
    for i in $(seq 100); do
        xwininfo -root >/dev/null 2>&1 && break
        sleep 0.05
    done
    mkdir -p "$at/wm-home"
    HOME="$at/wm-home" openbox --sm-disable >"$at/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    # openbox names itself on the root window before it manages anything; the work area comes
    # once it does, and a window mapped before then may never be shown.
    for i in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
            xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= ' && return 0
        sleep 0.05
    done
    e2e_log "openbox did not take the screen:"
    cat "$at/openbox.log" >&2
    return 1
}

e2e_stop_all() {
    local p
    for p in "${E2E_PIDS[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    for p in "${E2E_PIDS[@]}"; do
        wait "$p" 2>/dev/null || true
    done
    E2E_PIDS=()
}

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails after SECONDS.
# The deadline is kept in microseconds: the whole seconds of $SECONDS would cut "poll 1" to
# anything between a moment and a second.
poll() {
    local now=${EPOCHREALTIME/[.,]/}
    local deadline=$((now + $1 * 1000000))
    shift
    while :; do
        "$@" && return 0
        now=${EPOCHREALTIME/[.,]/}
        [ "$now" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# ---- one case ----------------------------------------------------------------------------------

# Gives the case its own HOME and XDG folders under a fresh directory. CASE_DIR is the directory.
case_env() {
    CASE_DIR=$(mktemp -d "$E2E_TMP/case.XXXXXX")
    export HOME="$CASE_DIR/home" XDG_CONFIG_HOME="$CASE_DIR/config" \
        XDG_RUNTIME_DIR="$CASE_DIR/runtime" TMPDIR="$CASE_DIR/tmp"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
    chmod 700 "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
    unset XDG_CACHE_HOME XDG_DATA_HOME
    CASE_PIDS=()
    trap case_cleanup EXIT
    trap 'exit 143' TERM
}

# case_owns PID...: the case's processes, ended with it; the list in a file also lets the runner
# end them when the case itself had to be stopped.
case_owns() {
    CASE_PIDS+=("$@")
    [ -n "${E2E_PID_FILE:-}" ] && printf '%s\n' "$@" >>"$E2E_PID_FILE"
    return 0
}

any_alive() {
    local p
    for p in "$@"; do
        alive "$p" && return 0
    done
    return 1
}

case_cleanup() {
    local p
    [ ${#CASE_PIDS[@]} -eq 0 ] && return 0
    for p in "${CASE_PIDS[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        any_alive "${CASE_PIDS[@]}" || break
        sleep 0.1
    done
    for p in "${CASE_PIDS[@]}"; do
        kill -9 "$p" 2>/dev/null || true
    done
    for p in "${CASE_PIDS[@]}"; do
        wait "$p" 2>/dev/null || true
    done
}

ini_file() { printf '%s\n' "$XDG_CONFIG_HOME/$E2E_TITLE/$E2E_TITLE.ini"; }

# write_ini TEXT: the settings file of this case, written exactly as given (printf %b escapes).
write_ini() {
    local f
    f=$(ini_file)
    mkdir -p "$(dirname "$f")"
    printf '%b' "$1" >"$f"
}

# The options section as the program's own store writes its name (設定, %U-escaped by Qt).
OPTIONS_SECTION='[%U8A2D%U5B9A]'

# options_ini KEY=VALUE...: an options section holding the defaults with the given keys changed.
options_ini() {
    local -a v=(50 1 0 0 0 1 0 1 0 59 60)
    local kv
    for kv in "$@"; do
        v[${kv%%=*}]=${kv#*=}
    done
    printf '%s\\n' "$OPTIONS_SECTION"
    local i
    for i in 0 1 10 2 3 4 5 6 7 8 9; do
        printf '%s=%s\\n' "$i" "${v[$i]}"
    done
}

# app_start ARG...: starts the program (behind the words in APP_PREFIX, if any) in the background.
# APP_PID is its process id; its output goes to $CASE_DIR/app.log.
app_start() {
    "${APP_PREFIX[@]}" "$E2E_BIN" "$@" >>"$CASE_DIR/app.log" 2>&1 &
    APP_PID=$!
    case_owns "$APP_PID"
}

# With faketime's library preloaded: app_start_at FAKETIME-SETTING ARG...
app_start_at() {
    local setting=$1
    shift
    APP_PREFIX=(env LD_PRELOAD="$E2E_FAKETIME_LIB" FAKETIME="$setting" FAKETIME_DONT_RESET=1)
    app_start "$@"
    APP_PREFIX=()
}

# A process that has ended but was not waited for yet is a zombie: it counts as ended.
alive() {
    local st
    st=$(ps -o stat= -p "${1:-$APP_PID}" 2>/dev/null) || return 1
    [[ $st != Z* ]]
}
_ended() { ! alive "$1"; }

# The visible window of the given process with the program's title, one id per line.
windows_of() {
    xdotool search --all --onlyvisible --pid "${1:-$APP_PID}" --name "^$E2E_TITLE\$" 2>/dev/null
}

_has_window() { WID=$(windows_of "$1" | head -n 1) && [ -n "$WID" ]; }

# wait_window [SECONDS] [PID]: waits until the program's window is shown; sets WID.
wait_window() {
    local pid=${2:-$APP_PID}
    if ! poll "${1:-15}" _has_window "$pid"; then
        e2e_log "no window of process $pid appeared"
        alive "$pid" || e2e_log "the process is gone"
        e2e_log "its windows: $(xdotool search --all --pid "$pid" --name . 2>/dev/null | tr '\n' ' ')"
        e2e_log "managed by the window manager: $(xprop -root _NET_CLIENT_LIST 2>/dev/null)"
        e2e_log "program output: $(tail -c 2000 "$CASE_DIR/app.log" 2>/dev/null)"
        return 1
    fi
}

# wait_exit [SECONDS] [PID]: waits until the process ends; sets APP_RC to its exit status.
wait_exit() {
    local pid=${2:-$APP_PID}
    if ! poll "${1:-10}" _ended "$pid"; then
        e2e_log "process $pid did not end"
        return 1
    fi
    APP_RC=0
    wait "$pid" 2>/dev/null || APP_RC=$?
}

# geometry WID: prints "X Y W H" of the window in root coordinates.
geometry() {
    local g
    g=$(xwininfo -id "$1" 2>/dev/null) || return 1
    awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4}
         /^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print x, y, w, h}' <<<"$g"
}

# geometry_is WID FIELDS EXPECTED: FIELDS as for cut -f, e.g. 3,4 for the size.
geometry_is() { [ "$(geometry "$1" | cut -d' ' -f"$2")" = "$3" ]; }

maximised() { [ "$(geometry "$1")" = "0 0 $E2E_SCREEN_W $E2E_SCREEN_H" ]; }

# What the window manager says about a window, for the notes of a failed case.
wm_state() {
    printf '%s; %s; managed: %s' "$(geometry "$1")" "$(xprop -id "$1" _NET_WM_STATE 2>/dev/null)" \
        "$(xprop -root _NET_CLIENT_LIST 2>/dev/null)"
}

# Gives the window the keyboard and presses a key (XTEST, as a user would).
press_key() {
    timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
        timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool key --clearmodifiers "$2"
}

# Ends the program with Escape and checks that it exits with status 0.
quit_with_escape() {
    press_key "$WID" Escape
    wait_exit 10 || return 1
    [ "$APP_RC" -eq 0 ] || { e2e_log "exit status $APP_RC after Escape"; return 1; }
}

# ---- pixels ------------------------------------------------------------------------------------

# shot: takes a screenshot of the whole screen and prints the file name.
shot() {
    # Called in command substitutions, so the name comes from the clock, not from a counter.
    local f
    f="$CASE_DIR/shot-$(date +%s%N).png"
    timeout 10 import -window root "png24:$f" 2>/dev/null || return 1
    printf '%s\n' "$f"
}

# pixel FILE X Y: the colour as #RRGGBB.
pixel() {
    convert "$1" -alpha off -crop "1x1+$2+$3" +repage -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1
}

# count_colour FILE X Y W H #RRGGBB: how many pixels of the area have exactly that colour.
count_colour() {
    convert "$1" -alpha off -crop "$4x$5+$2+$3" +repage -depth 8 -format %c histogram:info:- |
        awk -v c=" $6 " 'index($0, c) { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

# area_sum FILE X Y W H: a checksum of the area's pixels, to tell whether it changed.
area_sum() {
    convert "$1" -alpha off -crop "$4x$5+$2+$3" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# changes FILE-A FILE-B X Y W H: true when the area differs between the two screenshots.
changes() {
    [ "$(area_sum "$1" "$3" "$4" "$5" "$6")" != "$(area_sum "$2" "$3" "$4" "$5" "$6")" ]
}

# until_area_changes SECONDS X Y W H: screenshots until the area differs from what it shows now.
_area_differs_from() {
    local f
    f=$(shot) || return 1
    [ "$(area_sum "$f" "$2" "$3" "$4" "$5")" != "$1" ]
}
until_area_changes() {
    local limit=$1 base
    shift
    base=$(area_sum "$(shot)" "$@")
    poll "$limit" _area_differs_from "$base" "$@"
}

# until_colour_count SECONDS MIN X Y W H #RRGGBB: screenshots until the area holds at least MIN
# pixels of the colour.
_colour_count_at_least() {
    local f n
    f=$(shot) || return 1
    n=$(count_colour "$f" "$2" "$3" "$4" "$5" "$6")
    LAST_COUNT=$n
    [ "$n" -ge "$1" ]
}
until_colour_count() {
    local limit=$1
    shift
    poll "$limit" _colour_count_at_least "$@"
}

# until_colour_gone SECONDS X Y W H #RRGGBB: screenshots until the area holds none of the colour.
_colour_absent() {
    local f
    f=$(shot) || return 1
    LAST_COUNT=$(count_colour "$f" "$@")
    [ "$LAST_COUNT" -eq 0 ]
}
until_colour_gone() {
    local limit=$1
    shift
    poll "$limit" _colour_absent "$@"
}

# Pointer helpers; the moves come in pairs because the chrome shows an item at the second move
# inside its zone.
hover() {
    xdotool mousemove "$1" "$2"
    sleep 0.05
    xdotool mousemove "$(($1 + 3))" "$(($2 + 2))"
    sleep 0.05
}
click_at() {
    hover "$1" "$2"
    xdotool click 1
}

# fail MESSAGE: reports and ends the case as failed.
fail() {
    e2e_log "$*"
    exit 1
}
skip() {
    e2e_log "$*"
    exit 77
}
