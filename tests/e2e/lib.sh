# Helpers for the end-to-end tests: a private X server, a fresh user environment per case, the
# program under test started and watched, pixels read from screenshots, the places of the grid,
# and every helper that more than one file of cases uses.
# Sourced by tests/e2e/run.sh and the scripts that run the clock on a server of their own;
# every function reports trouble on stderr.
# shellcheck shell=bash disable=SC2034,SC2046,SC2086
# (The colour and place names are used by the files that source this one; areas are "x y w h"
# texts split into four words on purpose.)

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
    "weston weston" "xset x11-xserver-utils" "xrandr x11-xserver-utils" "compare imagemagick"
    "identify imagemagick" "stdbuf coreutils" "taskset util-linux" "wmctrl wmctrl"
    "icewm icewm" "fluxbox fluxbox" "xfwm4 xfwm4" "marco marco" "dbus-daemon dbus-daemon"
)
# marco aborts at start without the mouse settings' schema, which this package holds.
E2E_PACKAGES=(qt6-wayland libqt6svg6 mate-settings-daemon-common)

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
    local fdfile="$at/displayfd"
    : >"$fdfile"
    # -ac lets the unprivileged cases reach the server; -dpi 96 makes one pixel 15 twips.
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_W}x${E2E_SCREEN_H}x24" -dpi 96 -ac -nolisten tcp \
        -noreset 3>"$fdfile" >"$at/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    poll 5 test -s "$fdfile" || { e2e_log "Xvfb did not start:"; cat "$at/xvfb.log" >&2; return 1; }
    DISPLAY=":$(tr -d '[:space:]' <"$fdfile")"
    export DISPLAY
    poll 5 _server_answers || { e2e_log "Xvfb on $DISPLAY does not answer"; return 1; }
    mkdir -p "$at/wm-home"
    HOME="$at/wm-home" openbox --sm-disable >"$at/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    # openbox names itself on the root window before it manages anything; the work area comes
    # once it does, and a window mapped before then may never be shown.
    poll 10 wm_ready && return 0
    e2e_log "openbox did not take the screen:"
    cat "$at/openbox.log" >&2
    return 1
}

_server_answers() { xwininfo -root >/dev/null 2>&1; }
# A window manager manages the screen: it has named itself and set the work area.
wm_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
        xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= '
}

# ---- window managers ---------------------------------------------------------------------------

# e2e_own_x: an Xvfb of E2E_SCREEN_W x E2E_SCREEN_H for the case alone, with no window manager,
# on a display number it picks itself; sets DISPLAY. The server ends with the case.
e2e_own_x() {
    local fd="$CASE_DIR/own-displayfd"
    : >"$fd"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_W}x${E2E_SCREEN_H}x24" -dpi 96 -ac -nolisten tcp \
        -noreset 3>"$fd" >"$CASE_DIR/own-xvfb.log" 2>&1 &
    case_owns $!
    poll 5 test -s "$fd" || { e2e_log "Xvfb did not start: $(cat "$CASE_DIR/own-xvfb.log")"; return 1; }
    DISPLAY=":$(tr -d '[:space:]' <"$fd")"
    export DISPLAY
    poll 5 _server_answers || { e2e_log "Xvfb on $DISPLAY does not answer"; return 1; }
}

# How each X11 window manager starts here, and the package that brings it. xfwm4 and marco
# composite by default, which Xvfb cannot give them; both also talk to a session bus, which
# e2e_wm_start gives them. mutter and kwin_x11 are heavy: only scripts/desktops.sh installs them.
declare -A E2E_WM_COMMAND=(
    [openbox]="openbox --sm-disable" [icewm]="icewm" [fluxbox]="fluxbox"
    [xfwm4]="xfwm4 --compositor=off" [marco]="marco --no-composite"
    [mutter]="mutter --x11 --replace" [kwin_x11]="kwin_x11 --replace"
)
declare -A E2E_WM_PACKAGES=(
    [openbox]=openbox [icewm]=icewm [fluxbox]=fluxbox [xfwm4]=xfwm4
    [marco]="marco mate-settings-daemon-common" [mutter]=mutter [kwin_x11]=kwin-x11
)
declare -A E2E_WM_BUS=([xfwm4]=1 [marco]=1 [mutter]=1 [kwin_x11]=1)
# kwin_x11 sets no work area without a panel of the desktop's own; its name on the root window is
# all it gives. Without a GPU it composites not at all.
declare -A E2E_WM_READY=([kwin_x11]=_wm_named)
declare -A E2E_WM_ENV=([kwin_x11]="KWIN_COMPOSE=N")
_wm_named() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# e2e_wm_start NAME: the window manager NAME on the X server of DISPLAY, with a HOME of its own
# in the case's folder, once it manages the screen. A window manager that cannot be installed or
# does not take the screen skips the case and says why: it tells nothing of the clock.
e2e_wm_start() {
    local name=$1 cmd=${E2E_WM_COMMAND[$1]:-}
    [ -n "$cmd" ] || fail "no window manager called $name"
    read -r -a cmd <<<"$cmd"
    command -v "${cmd[0]}" >/dev/null || bash "$E2E_REPO/scripts/deps.sh" ${E2E_WM_PACKAGES[$name]} >&2 ||
        skip "$name: ${E2E_WM_PACKAGES[$name]} could not be installed"
    mkdir -p "$CASE_DIR/wm-home"
    local -a bus=()
    if [ -n "${E2E_WM_BUS[$name]:-}" ]; then
        # A bus of the case's own, ended with it: a bus that the window manager would start by
        # itself through X outlives the case.
        local addr
        command -v dbus-daemon >/dev/null || skip "$name: no dbus-daemon for its session bus"
        addr=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=3 \
            3>"$CASE_DIR/bus.pid" 2>"$CASE_DIR/bus.log" | head -n 1)
        [ -s "$CASE_DIR/bus.pid" ] && case_owns "$(tr -d '[:space:]' <"$CASE_DIR/bus.pid")"
        [ -n "$addr" ] || skip "$name: no session bus: $(cat "$CASE_DIR/bus.log")"
        bus=(DBUS_SESSION_BUS_ADDRESS="$addr")
    fi
    env HOME="$CASE_DIR/wm-home" "${bus[@]}" ${E2E_WM_ENV[$name]:-} "${cmd[@]}" >"$CASE_DIR/wm.log" 2>&1 &
    case_owns $!
    E2E_WM_PID=$!
    poll 15 "${E2E_WM_READY[$name]:-wm_ready}" && return 0
    alive "$E2E_WM_PID" || skip "$name ended at its start: $(tail -n 3 "$CASE_DIR/wm.log" | tr '\n' ' ')"
    skip "$name did not take the screen within 15 s: $(tail -n 3 "$CASE_DIR/wm.log" | tr '\n' ' ')"
}

# The work area of the first desktop, "x y w h", where a maximised window goes: the whole screen
# when the window manager sets none.
work_area() {
    xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= //p' |
        awk -F', *' -v w="$E2E_SCREEN_W" -v h="$E2E_SCREEN_H" \
            '{ a = $1 " " $2 " " $3 " " $4 } END { print (a == "" ? "0 0 " w " " h : a) }'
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

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails after SECONDS, which
# may have a fraction ("poll 1.5"). COMMAND runs at least once. The deadline is kept in
# microseconds: the whole seconds of $SECONDS would cut "poll 1" to anything between a moment
# and a second.
poll() {
    local now=${EPOCHREALTIME/[.,]/} whole=${1%%.*} frac=
    [[ $1 == *.* ]] && frac=${1#*.}
    frac=${frac}000000
    local deadline=$((now + ${whole:-0} * 1000000 + 10#${frac:0:6}))
    shift
    while :; do
        "$@" && return 0
        now=${EPOCHREALTIME/[.,]/}
        [ "$now" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# pause_us MICROSECONDS: sleeps that long; for the few waits where the time itself is the point.
pause_us() {
    [ "$1" -gt 0 ] || return 0
    sleep "$(($1 / 1000000)).$(printf '%06d' $(($1 % 1000000)))"
}

# The build tree the binary was built in: the nearest folder above it with a CMakeCache.txt. The
# helpers built with the tests are in its tests/ folder.
build_dir() {
    local d
    d=$(dirname "$E2E_BIN")
    while [ "$d" != / ]; do
        [ -f "$d/CMakeCache.txt" ] && { printf '%s\n' "$d"; return 0; }
        d=$(dirname "$d")
    done
    return 1
}

# until_log_count SECONDS PATTERN N: until the program's output holds at least N lines that match
# the extended regular expression PATTERN; LAST_LOG_COUNT is the last count.
_log_count_at_least() {
    LAST_LOG_COUNT=$(grep -acE "$1" "$CASE_DIR/app.log" 2>/dev/null)
    [ "${LAST_LOG_COUNT:-0}" -ge "$2" ]
}
log_count() {
    local n
    n=$(grep -acE "$1" "$CASE_DIR/app.log" 2>/dev/null)
    echo "${n:-0}"
}
until_log_count() {
    local limit=$1
    shift
    poll "$limit" _log_count_at_least "$@"
}

# The context switches of every thread of the process (the program under test unless named) so
# far: each is one time the thread woke.
all_switches() {
    cat /proc/"${1:-$APP_PID}"/task/*/status 2>/dev/null |
        awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}

# ---- the grid ----------------------------------------------------------------------------------

# The program lays out every screen on a grid of 24 x 17 square cells, centred in the window: a
# cell is the window's width / 24 or its height / 17 in twips, rounded, whichever is smaller, and
# cell2 is two cells. The chrome's strips are cell2
# squares along the window's top and bottom edges, counted from its left and its right edges.
# All in twips, 15 to a pixel at the 96 dpi of the cases' servers.

px() { echo $(($1 / 15)); }   # twips to pixels, truncated

# grid_at W H: the grid of a window of W x H pixels; sets G_W and G_H (the window in
# twips), G_CELL, G_CELL2, G_LEFT and G_TOP (twips from the window's top-left corner).
grid_at() {
    local a b
    G_W=$(($1 * 15)) G_H=$(($2 * 15))
    a=$(((G_W + 12) / 24))
    b=$(((G_H + 8) / 17))
    G_CELL=$((a < b ? a : b))
    G_CELL2=$((2 * G_CELL))
    G_TOP=$(((G_H - 17 * G_CELL) / 2))
    G_LEFT=$(((G_W - 24 * G_CELL) / 2))
}

# grid_box X Y W H: the box of X, Y, W x H twips of the window (as grid_at laid it out) in the
# window's pixels, "x y w h", each edge truncated to its pixel.
grid_box() {
    local x0 y0
    x0=$(px "$1") y0=$(px "$2")
    echo "$x0 $y0 $(($(px $(($1 + $3))) - x0)) $(($(px $(($2 + $4))) - y0))"
}

# item_box COL ROW SCALE: a text item of the digital clock, "x y w h" in the window's pixels: the
# columns are cell2 wide from gridLeft, the rows a cell high from gridTop, and an item of SCALE is
# SCALE cell2 square (a size-1 item of two digits is about cell2 square).
item_box() {
    grid_box $((G_LEFT + G_CELL2 * $1)) $((G_TOP + G_CELL * $2)) \
        $((G_CELL2 * $3)) $((G_CELL2 * $3))
}

# cell_box COL ROW: one cell of the grid, as the settings screen puts one character in each, "x y
# w h" in the window's pixels; cell_middle COL ROW: its middle, "x y".
cell_box() {
    grid_box $((G_LEFT + G_CELL * $1)) $((G_TOP + G_CELL * $2)) "$G_CELL" "$G_CELL"
}
cell_middle() {
    echo "$(px $((G_LEFT + G_CELL * $1 + G_CELL / 2))) $(px $((G_TOP + G_CELL * $2 + G_CELL / 2)))"
}

# strip_box N [BOTTOM]: the chrome's Nth cell2 square of the top strip (of the bottom one when a
# second word is given), "x y w h" in the window's pixels: 1 is the leftmost, -1 the rightmost
# (the close button at the top, the grip at the bottom), -2 the one left of it. Only whole pixels
# inside the item's zone are in the box.
strip_box() {
    local x0 x1 y0=0 y1=$G_CELL2
    if [ "$1" -gt 0 ]; then
        x0=$((G_CELL2 * ($1 - 1))) x1=$((G_CELL2 * $1))
    else
        x0=$((G_W + G_CELL2 * $1)) x1=$((G_W + G_CELL2 * ($1 + 1)))
    fi
    [ -n "${2:-}" ] && y0=$((G_H - G_CELL2)) y1=$G_H
    # The first pixel whose left edge lies in the zone, to the last one that lies wholly in it.
    x0=$(((x0 + 14) / 15)) y0=$(((y0 + 14) / 15))
    echo "$x0 $y0 $((x1 / 15 - x0)) $((y1 / 15 - y0))"
}

# strip_middle N [BOTTOM]: the middle of that square, "x y".
strip_middle() {
    local x y w h
    read -r x y w h <<<"$(strip_box "$@")"
    echo "$((x + w / 2)) $((y + h / 2))"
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

_none_alive() { ! any_alive "$@"; }

case_cleanup() {
    local p
    [ ${#CASE_PIDS[@]} -eq 0 ] && return 0
    for p in "${CASE_PIDS[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    poll 1 _none_alive "${CASE_PIDS[@]}"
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
# APP_PID is its process id and APP_STARTED_US the moment of the start (microseconds of
# EPOCHREALTIME); its output goes to $CASE_DIR/app.log.
app_start() {
    APP_STARTED_US=${EPOCHREALTIME/[.,]/}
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

# window_shot: a screenshot of the window WIN ("x y w h") alone, which takes half the time of the
# whole screen's. Prints the file name.
window_shot() {
    local f x y w h
    read -r x y w h <<<"$WIN"
    f="$CASE_DIR/shot-$(date +%s%N).png"
    timeout 10 import -window root -crop "${w}x${h}+$x+$y" +repage "png24:$f" 2>/dev/null ||
        return 1
    printf '%s\n' "$f"
}

# settled_shot: a screenshot of the window WIN at a moment when nothing moves in it: the second of
# two shots that show it alike, taken more than a step of the digital clock's roll apart (90 ms),
# so that a roll under way shows a new step between them. The gap of 0.1 s on top of the time a
# shot takes assumes that the clock keeps its 90 ms steps within 100 ms, as an idle machine and
# a busy one both do here; a clock that falls further behind than that is one the cases fail
# anyway. Prints the file name.
settled_shot() {
    local a b i
    for i in $(seq 20); do
        a=$(window_shot) || return 1
        sleep 0.1
        b=$(window_shot) || return 1
        cmp -s <(convert "$a" rgb:-) <(convert "$b" rgb:-) && { printf '%s\n' "$b"; return 0; }
    done
    e2e_log "the window never stood still"
    return 1
}

# still_screen: settled_shot of the whole screen. Prints the file name.
still_screen() {
    WIN="0 0 $E2E_SCREEN_W $E2E_SCREEN_H" settled_shot
}

# until_area_moves SECONDS X Y W H: waits for the screen to stand still, then until the area
# differs from what it showed then: a change that is not the end of one already under way.
until_area_moves() {
    local limit=$1 base still
    shift
    still=$(still_screen) || return 1
    base=$(area_sum "$still" "$@")
    poll "$limit" _area_differs_from "$base" "$@"
}

# pixels_apart FILE-A FILE-B MASK: how many pixels differ between two shots of the window,
# leaving out the rectangle MASK ("x0,y0 x1,y1").
pixels_apart() {
    local m
    for m in "$1" "$2"; do
        convert "$m" -alpha off -fill black -draw "rectangle $3" "png24:$m.masked.png"
    done
    # compare's status says whether the images differ; the count is the answer here, not a failure.
    { compare -metric AE "$1.masked.png" "$2.masked.png" null: 2>&1 || true; } | cut -d' ' -f1
}

# ---- the maximised window ----------------------------------------------------------------------

# The places of the maximised 1920 x 1080 window at 15 twips per pixel, laid out once: cell 953
# twips, cell2 1906, gridLeft 2964, gridTop 0. A case that lays out the grid of another window
# with grid_at leaves these as they are.
grid_at "$E2E_SCREEN_W" "$E2E_SCREEN_H"
CELL=$G_CELL
CELL2=$G_CELL2
GRID_LEFT=$G_LEFT

# Digital clock items as "x y w h" in pixels.
AREA_HOUR=$(item_box 1 1 2)
AREA_SECOND=$(item_box 7 3 1)
AREA_DAY=$(item_box 4 12 2)
AREA_MONTH=$(item_box 1 12 2)
AREA_WEEKDAY=$(item_box 7 12 2)

# Calendar grid: columns are cell2 * 10 / 7 = 2723 twips wide from gridLeft + cell2, row r's top
# is at (r + 1.5) * cell2.
CAL_COLW=2723
cal_column() { echo "$(px $((GRID_LEFT + CELL2 + CAL_COLW * $1))) $(px $((CELL2 * 3 / 2)))" \
    "$(px $CAL_COLW) $((E2E_SCREEN_H - $(px $((CELL2 * 3 / 2)))))"; }
# The box of today's cell, a little inside so that its edges do not matter.
cal_cell() {
    echo "$(($(px $((GRID_LEFT + CELL2 + CAL_COLW * $1))) + 3)) $(($(px $((CELL2 * ($2 * 2 + 3) / 2))) + 3)) 120 120"
}
# The time cells of the calendar and info screens' title: items 8 to 10 at gridLeft + n * cell2.
AREA_TITLE_TIME="$(px $((GRID_LEFT + 8 * CELL2))) $(px $((CELL2 * 3 / 4))) $(px $((3 * CELL2))) $(px $((CELL2 * 3 / 4)))"

# The chrome's strips of the maximised window: the top one across the window, the eight swatches
# of the bottom one.
_strips() {
    local y h
    read -r _ _ _ h <<<"$(strip_box 1)"
    AREA_TOP_STRIP="0 0 $(px "$G_W") $h"
    read -r _ y _ h <<<"$(strip_box 1 bottom)"
    AREA_SWATCHES="0 $y $(px $((8 * G_CELL2))) $h"
}
_strips

# Menu strip slots (cell2 wide, along the top edge) and the caption buttons at the top right, in
# the maximised window: the middle of each square, and the row of them all. The swatches of the
# bottom strip stand in the same columns.
_slot_columns() {
    local n
    SLOT_X=("")
    for n in 1 2 3 4 5 6 7 8; do SLOT_X+=("$(strip_middle "$n" | cut -d' ' -f1)"); done
}
_slot_columns
slot_x() { echo "${SLOT_X[$1]}"; }
MENU_Y=$(strip_middle 1 | cut -d' ' -f2)
MAXIMISE_X=$(strip_middle -2 | cut -d' ' -f1)

start_default() {
    app_start "$@"
    wait_window 15 || return 1
    poll 5 maximised "$WID" || { e2e_log "not maximised: $(wm_state "$WID")"; return 1; }
}

# The digital clock is up once its fixed labels and items stand in the text colour.
wait_digits() {
    until_colour_count 10 500 $AREA_HOUR "$E2E_FORE" ||
        { e2e_log "no text colour in the hour digits (last count ${LAST_COUNT:-?})"; return 1; }
}

# ---- the settings screen -----------------------------------------------------------------------

# The settings screen puts one character in each grid cell: column c, row r is the cell at
# gridLeft + c * cell, gridTop + r * cell (cell_box above). In the maximised 1920 x 1080
# window that is cell 953, gridLeft 2964 and gridTop 0 twips; in the normal window of the initial
# bounds, 6000 x 4500 twips, it is cell 250, gridLeft 0 and gridTop 125.

# The grid the settings screen is drawn on, and where the window is on the screen in pixels: set
# by settings_grid_maximised or settings_grid_normal WID.
S_X=0 S_Y=0
settings_grid_maximised() {
    grid_at "$E2E_SCREEN_W" "$E2E_SCREEN_H"
    S_X=0 S_Y=0
}
settings_grid_normal() {
    local w h
    read -r S_X S_Y w h <<<"$(geometry "$1")"
    grid_at "$w" "$h"
}

# The cell of column c, row r as "x y w h" in screen pixels, and its middle as "x y".
s_cell() {
    local x y w h
    read -r x y w h <<<"$(cell_box "$1" "$2")"
    echo "$((S_X + x)) $((S_Y + y)) $w $h"
}
s_middle() {
    local x y
    read -r x y <<<"$(cell_middle "$1" "$2")"
    echo "$((S_X + x)) $((S_Y + y))"
}

# The check boxes of options 1 to 8 as "column row", and a cell of each button.
BOX_CELL=("" "8 3" "12 3" "16 3" "8 5" "12 5" "8 6" "8 8" "2 11")
BUTTON_SAVE="3 14"
BUTTON_DELETE="12 14"
BUTTON_YES="11 15"
# The question "宜しいですか?" fills columns 2 to 8 of row 15 while it is asked.
question_area() {
    local x y w h
    read -r x y _ h <<<"$(s_cell 2 15)"
    read -r w _ _ _ <<<"$(s_cell 9 15)"
    echo "$x $y $((w - x)) $h"
}

# box_state FILE OPTION: 1 when the option's box shows "■", 0 for "□", ? for neither. The glyph's
# middle decides: "■" is filled there, "□" is hollow. The glyph stands a little up and left of the
# middle of its cell (its raised look is drawn 30 twips up-left of its shadow).
box_state() {
    local x y w h half n
    read -r x y w h <<<"$(s_cell ${BOX_CELL[$2]})"
    half=$((w / 8))
    x=$((x + w / 2 - 1 - half))
    y=$((y + h / 2 - 1 - half))
    n=$(count_colour "$1" "$x" "$y" $((2 * half + 1)) $((2 * half + 1)) "$E2E_FORE")
    if [ "$n" -ge $(((2 * half + 1) * (2 * half + 1) * 3 / 4)) ]; then
        echo 1
    elif [ "$n" -eq 0 ]; then
        echo 0
    else
        echo '?'
    fi
}

# All eight boxes as one word, options 1 to 8, e.g. 10001010; sets BOXES.
_read_boxes() {
    local f i
    f=$(shot) || return 1
    BOXES=""
    for i in 1 2 3 4 5 6 7 8; do
        BOXES+=$(box_state "$f" "$i")
    done
}
_boxes_are() { _read_boxes && [ "$BOXES" = "$1" ]; }
# wait_boxes SECONDS EXPECTED: until the boxes show EXPECTED.
wait_boxes() {
    poll "$1" _boxes_are "$2" || { e2e_log "the boxes show $BOXES, not $2"; return 1; }
}

# press_cell "COLUMN ROW": a left click in the middle of a settings cell.
press_cell() { click_at $(s_middle $1); }

# ini_value SECTION KEY: the value under the key in that section of the case's settings file.
ini_value() {
    awk -v s="$1" -v k="$2" '/^\[/ { inside = ($0 == s); next }
        inside && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }' "$(ini_file)"
}
# stored_options: options 1 to 8 as stored, one word as BOXES has them.
stored_options() {
    local i out=""
    for i in 1 2 3 4 5 6 7 8; do
        out+=$(ini_value "$OPTIONS_SECTION" "$i")
    done
    echo "$out"
}

_options_stored_are() { [ -f "$(ini_file)" ] && [ "$(stored_options)" = "$1" ]; }

# Waits until the settings screen shows the stored options in a normal window opened by the
# screensaver host's configuration start; sets WID and the grid.
settings_window_normal() {
    wait_window 15 || return 1
    poll 5 geometry_is "$WID" 3,4 '400 300' ||
        { e2e_log "the window did not open normal: $(geometry "$WID")"; return 1; }
    settings_grid_normal "$WID"
    wait_boxes 10 "$1"
}

# ---- host windows of the hack ------------------------------------------------------------------

# A stored background that no palette pair has, 0x008000, so that the host shows the settings.
HACK_BACK=32768
HACK_BACK_RGB='#008000'
# A window id that no client of the server has.
HACK_NO_WINDOW=0x1ffffffe

# host_start W H X Y: a host window of that size at that place; sets HOST (its id) and HOST_LOG.
# Only the events a locker's window would get are asked for: xev's default set takes over the
# mapping of child windows, as a window manager does, and no locker does that.
host_start() {
    HOST_LOG=$(mktemp "$CASE_DIR/host.XXXXXX")
    xev -geometry "$1x$2+$3+$4" -event keyboard -event button -event structure -event expose \
        >"$HOST_LOG" 2>&1 &
    case_owns $!
    HOST_PID=$!
    poll 5 _host_named || { e2e_log "xev made no window: $(cat "$HOST_LOG")"; return 1; }
    poll 5 _viewable "$HOST" || { e2e_log "the host window was not mapped"; return 1; }
}
_host_named() {
    HOST=$(sed -n 's/^Outer window is \(0x[0-9a-f]*\),.*/\1/p' "$HOST_LOG")
    [ -n "$HOST" ]
}
_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# The clock's window inside the host, if there is one.
hack_child() { xwininfo -id "$1" -children 2>/dev/null | awk '/"hoshikaze"/ { print $1; exit }'; }

_narrower_than() { [ "$(geometry "$1" | cut -d' ' -f3)" -lt "$2" ]; }
# The clock's window in the host has the host's size, as it is now.
_child_fits() { _child_size "$1" "$(geometry "$1" | cut -d' ' -f3,4)"; }
_child_size() { [ "$(geometry "$(hack_child "$1")" | cut -d' ' -f3,4)" = "$2" ]; }

# host_area HOST: "x y w h" of the host's inside on the screen.
host_area() { geometry "$1"; }

# hack_fills HOST BACK FORE: the host shows the clock: our window has the host's size, the four
# corners of the host are the background colour and the text colour is there too.
hack_fills() {
    local child area x y w h f n p
    child=$(hack_child "$1")
    [ -n "$child" ] || { HACK_WHY="no window of the clock in the host"; return 1; }
    area=$(host_area "$1")
    read -r x y w h <<<"$area"
    [ "$(geometry "$child" | cut -d' ' -f3,4)" = "$w $h" ] ||
        { HACK_WHY="the clock is $(geometry "$child" | cut -d' ' -f3,4), the host $w $h"; return 1; }
    f=$(shot) || return 1
    for p in "$((x + 2)) $((y + 2))" "$((x + w - 3)) $((y + 2))" "$((x + 2)) $((y + h - 3))" \
        "$((x + w - 3)) $((y + h - 3))"; do
        [ "$(pixel "$f" $p)" = "$2" ] || { HACK_WHY="pixel $p is $(pixel "$f" $p), not $2"; return 1; }
    done
    n=$(count_colour "$f" $area "$3")
    [ "$n" -gt 500 ] || { HACK_WHY="only $n pixels of the text colour $3 in the host"; return 1; }
    HACK_SHOT=$f
}

# host_texts_shot: a still screenshot once the digital clock in the host HOST shows its texts: its
# labels come first, its texts with the next second, the seconds among them. Prints the file name.
host_texts_shot() {
    local x y w h sx sy sw sh
    read -r x y w h <<<"$(host_area "$HOST")"
    grid_at "$w" "$h"
    read -r sx sy sw sh <<<"$(item_box 7 3 1)"
    until_colour_count 5 50 $((x + sx)) $((y + sy)) "$sw" "$sh" "$E2E_FORE" ||
        { e2e_log "no seconds in the host (${LAST_COUNT} px)"; return 1; }
    still_screen
}

# ---- memory and the screen's bounds ------------------------------------------------------------

# A window of the whole 1920 x 1080 screen draws the same grid as the maximised one, so the areas
# of the maximised window hold. Stored in twips at 15 a pixel.
FIT_TWIPS='Top=0 Left=0 Width=28800 Height=16200'

# With a 32767-pixel window the image alone would take 4 GB; the address space of the program is
# capped well below that, so that a window that is not held fails this case instead of the machine.
FIT_LIMIT_KB=3000000
app_start_limited() {
    # shellcheck disable=SC2016 # the inner shell expands them
    APP_PREFIX=(bash -c 'ulimit -v "$0" && exec "$@"' "$FIT_LIMIT_KB")
    app_start
    APP_PREFIX=()
}

# rss_mb: the program's resident memory in MB, for the notes of the case.
rss_mb() { awk '$1 == "VmRSS:" { print int($2 / 1024) }' "/proc/$APP_PID/status" 2>/dev/null; }

# expect_stored_fit: after Escape, the stored normal bounds are those of the window shown.
expect_stored_fit() {
    local ini kv
    ini=$(ini_file)
    for kv in WindowState=0 $FIT_TWIPS; do
        grep -qx "$kv" "$ini" ||
            fail "$kv is not stored: $(grep -E '^(WindowState|Top|Left|Width|Height)=' "$ini" | tr '\n' ' ')"
    done
}

# The case's settings folder as a list of names, sizes and checksums, to compare before and after.
config_state() { (cd "$XDG_CONFIG_HOME" && find . -type f -exec md5sum {} + | sort; find . | sort); }

# ---- an unprivileged user ----------------------------------------------------------------------

# Prepares a home for the user nobody under the harness's folder, with a copy of the program it
# can run whatever the permissions of the build tree. Sets NB_DIR and NB_BIN.
nobody_home() {
    command -v setpriv >/dev/null || skip "setpriv is not available"
    id nobody >/dev/null 2>&1 || skip "there is no user nobody"
    [ "$(id -u)" -eq 0 ] || skip "the unprivileged cases need root to switch users"
    NB_DIR=$(mktemp -d "$E2E_TMP/nobody.XXXXXX")
    mkdir -p "$NB_DIR/home" "$NB_DIR/config" "$NB_DIR/runtime" "$NB_DIR/tmp" "$NB_DIR/bin"
    cp "$E2E_BIN" "$NB_DIR/bin/hoshikaze"
    chown -R nobody:"$(id -gn nobody)" "$NB_DIR"
    chmod 700 "$NB_DIR/runtime"
    chmod 755 "$NB_DIR"
    NB_BIN="$NB_DIR/bin/hoshikaze"
}

# as_nobody ENV-ASSIGNMENT...: APP_PREFIX for running the program as nobody with that environment.
as_nobody() {
    E2E_BIN_ROOT=${E2E_BIN_ROOT:-$E2E_BIN}
    APP_PREFIX=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups --inh-caps=-all
        env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@")
    E2E_BIN=$NB_BIN
}

# ---- the pointer -------------------------------------------------------------------------------

# Qt takes two presses of one button within its double-click interval for a double click, and the
# clock keeps the second press of a double click from its handlers on purpose. So every press
# here waits until the interval has passed since the last press of that button. The wait is for
# the time itself, which is the rule; it does not depend on the machine's speed: the last press is
# counted from when xdotool returned, and xdotool closes its connection with a round trip, so
# the server has stamped the press by then. Presses at different places are kept apart as well,
# which costs at most the interval and spares each case a rule of distances.
declare -A E2E_LAST_PRESS_US=()

# double_click_ms: Qt's double-click interval on the display the cases use, asked of Qt itself by
# the helper built with the tests (tests/e2e/style_hints.cpp) under the environment of
# E2E_HINTS_PREFIX (the clock's own platform); kept in E2E_DOUBLE_CLICK_MS.
double_click_ms() {
    [ -n "${E2E_DOUBLE_CLICK_MS:-}" ] && return 0
    local build helper out
    build=$(build_dir) || { e2e_log "the binary is not in a CMake build tree with the hints helper"; return 1; }
    helper="$build/tests/style_hints"
    [ -x "$helper" ] || { e2e_log "no $helper: build with the tests"; return 1; }
    out=$(timeout 10 "${E2E_HINTS_PREFIX[@]}" "$helper" 2>/dev/null)
    [[ $out =~ ^[0-9]+$ ]] || { e2e_log "the hints helper said '$out'"; return 1; }
    E2E_DOUBLE_CLICK_MS=$out
}
E2E_HINTS_PREFIX=()

# wait_out_double_click BUTTON: returns once a press of the button would be a click of its own.
wait_out_double_click() {
    local last=${E2E_LAST_PRESS_US[$1]:-}
    [ -n "$last" ] || return 0
    double_click_ms || exit 1
    # A millisecond of the server's time stamps, and some, beyond the interval.
    pause_us $((last + (E2E_DOUBLE_CLICK_MS + 20) * 1000 - ${EPOCHREALTIME/[.,]/}))
}
_pressed() { E2E_LAST_PRESS_US[$1]=${EPOCHREALTIME/[.,]/}; }

# button_down BUTTON, button_click BUTTON: a press of its own (held, or with its release) where
# the pointer is.
button_down() {
    wait_out_double_click "$1"
    xdotool mousedown "$1"
    _pressed "$1"
}
button_click() {
    wait_out_double_click "$1"
    xdotool click "$1"
    _pressed "$1"
}

# hover X Y: the pointer to (X, Y) and a step on inside the zone there. That is all a click needs:
# the chrome knows the zone from any move. It shows an item only at the second move inside the
# zone that reaches it, and Qt takes moves that come together as one, so a case that needs the
# item shown waits for it with hover_until.
hover() {
    xdotool mousemove "$1" "$2"
    xdotool mousemove "$(($1 + 3))" "$(($2 + 2))"
}

# hover_until SECONDS X Y CHECK...: the pointer to (X, Y), then steps between two points there
# until CHECK succeeds; fails after SECONDS.
_step_then() {
    local x=$1 y=$2
    shift 2
    E2E_STEP=$((1 - ${E2E_STEP:-0}))
    xdotool mousemove $((x + 3 * E2E_STEP)) $((y + 2 * E2E_STEP))
    "$@"
}
hover_until() {
    local limit=$1 x=$2 y=$3
    shift 3
    xdotool mousemove "$x" "$y"
    E2E_STEP=0
    poll "$limit" _step_then "$x" "$y" "$@"
}

click_at() {
    hover "$1" "$2"
    button_click 1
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
