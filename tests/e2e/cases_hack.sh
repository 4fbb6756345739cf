# End-to-end cases for hack mode: the clock drawn into the window of another program, as the
# screen lockers run it. The host windows are xev's, which also shows which events reach them.
# E2E_SHOTS=DIR keeps a screenshot of the clock in a host window and of the locked screen there.
# shellcheck shell=bash disable=SC2034,SC2046,SC2086
# (Areas are "x y w h" texts split into four words on purpose.)

E2E_CASES+=(hack_window_id hack_two_hosts hack_locker_window hack_root hack_bad_ids hack_install
    hack_xscreensaver hack_xsecurelock desk_sigterm)

# ink_width FILE X Y W H COLOUR: how wide the pixels of the colour spread in the area.
ink_width() {
    convert "$1" -alpha off -crop "$4x$5+$2+$3" +repage -fill black +opaque "$6" -format '%@' info: \
        2>/dev/null | cut -dx -f1
}

# hack_term PID [SIGNAL]: sends the signal (TERM unless named), then the time in milliseconds
# until the process had ended (HACK_MS) and the status the shell saw (HACK_RC).
hack_term() {
    local t0 t1
    t0=${EPOCHREALTIME/./}
    kill -"${2:-TERM}" "$1"
    HACK_RC=0
    wait "$1" || HACK_RC=$?
    t1=${EPOCHREALTIME/./}
    HACK_MS=$(((t1 - t0) / 1000))
}

# hack_ends PID WHAT [SIGNAL]: the signal (TERM unless named) ends the process within 100 ms,
# and the process dies of it, as a locker expects of its hacks: the shell sees 128 + its number.
# The end takes 1 to 2 ms here; the bound assumes a machine that runs the process within 100 ms
# of the signal, which a loaded one of two cores still does.
hack_ends() {
    local sig=${3:-TERM}
    hack_term "$1" "$sig"
    e2e_log "$2: status $HACK_RC $HACK_MS ms after SIG$sig"
    [ "$HACK_RC" -eq $((128 + $(kill -l "$sig"))) ] ||
        fail "$2: exit status $HACK_RC after SIG$sig, not death by the signal"
    [ "$HACK_MS" -le 100 ] || fail "$2: SIG$sig took $HACK_MS ms to end it"
}

case_hack_window_id() {
    case_env
    # No revision marker in the file: a desk clock would write one at its start.
    write_ini "[F1]\nBackColor=$HACK_BACK\n$(options_ini)"
    local before
    before=$(config_state)
    host_start 400 300 100 100 || fail "no host window"
    app_start --window-id "$HOST"
    poll 10 hack_fills "$HOST" "$HACK_BACK_RGB" "$E2E_FORE" || fail "the host does not show the clock: $HACK_WHY"
    local small wide f
    f=$(host_texts_shot) || fail "the clock in the host did not come to rest with its texts"
    [ -n "${E2E_SHOTS:-}" ] && mkdir -p "$E2E_SHOTS" && cp "$f" "$E2E_SHOTS/host-window.png"
    small=$(ink_width "$f" $(host_area "$HOST") "$E2E_FORE")

    # The host grows: the clock fills it again and lays its texts out larger.
    xdotool windowsize "$HOST" 640 400
    poll 5 geometry_is "$HOST" 3,4 "640 400" || fail "the host did not grow: $(geometry "$HOST")"
    poll 10 hack_fills "$HOST" "$HACK_BACK_RGB" "$E2E_FORE" || fail "after the resize: $HACK_WHY"
    f=$(host_texts_shot) || fail "the grown clock did not come to rest with its texts"
    wide=$(ink_width "$f" $(host_area "$HOST") "$E2E_FORE")
    e2e_log "texts ${small} px wide at 400 x 300, ${wide} px at 640 x 400"
    # The grid's cell follows the smaller of width / 24 and height / 17: 1.41 times as large.
    [ $((wide * 100)) -ge $((small * 125)) ] || fail "the texts did not grow with the host"
    [ $((wide * 100)) -le $((small * 160)) ] || fail "the texts grew more than the grid"

    # A preview narrower than the clock's minimum (80 x 60) shows the top-left part of the
    # minimum size. The window manager keeps the host at some size of its own below 80.
    xdotool windowsize "$HOST" 60 40
    local tiny
    poll 5 _narrower_than "$HOST" 80 || fail "the host did not shrink: $(geometry "$HOST")"
    poll 5 _child_fits "$HOST" ||
        fail "the clock did not follow the host down to $(geometry "$HOST" | cut -d' ' -f3,4)"
    tiny=$(geometry "$HOST" | cut -d' ' -f3,4)
    # Still running half a second later: the time is what is checked, for a clock that would
    # end on a size below its minimum at its next tick, which comes within 0.5 s.
    sleep 0.5
    alive || fail "the clock ended in a host of $tiny"
    xdotool windowsize "$HOST" 640 400
    poll 10 hack_fills "$HOST" "$HACK_BACK_RGB" "$E2E_FORE" || fail "after growing again: $HACK_WHY"

    # Pointer and keys belong to the host: they pass through the clock, which neither ends nor
    # shows its chrome.
    hover $(($(host_area "$HOST" | cut -d' ' -f1) + 20)) $(($(host_area "$HOST" | cut -d' ' -f2) + 10))
    button_click 1
    button_click 3
    press_key "$HOST" Escape
    poll 3 grep -q '^ButtonPress event' "$HOST_LOG" || fail "the click did not reach the host"
    poll 3 grep -q '^KeyPress event' "$HOST_LOG" || fail "the key did not reach the host"
    alive || fail "the clock ended on a click or a key"
    hack_fills "$HOST" "$HACK_BACK_RGB" "$E2E_FORE" || fail "after the click and the key: $HACK_WHY"

    hack_ends "$APP_PID" "the clock"
    [ -z "$(hack_child "$HOST")" ] || fail "the clock's window stayed in the host"
    [ "$(config_state)" = "$before" ] || fail "the settings folder changed: $(config_state)"
    [ ! -s "$CASE_DIR/app.log" ] || fail "the clock printed: $(cat "$CASE_DIR/app.log")"
}

case_hack_two_hosts() {
    case_env
    # An empty store stays empty: not even the folder is made.
    host_start 320 240 40 60 || fail "no first host"
    local first=$HOST
    host_start 480 270 800 500 || fail "no second host"
    local second=$HOST
    app_start --window-id "$first"
    local a=$APP_PID
    app_start -window-id "$(printf '%d' "$second")" -screen analog
    local b=$APP_PID
    poll 10 hack_fills "$first" "$E2E_BACK" "$E2E_FORE" || fail "the first host: $HACK_WHY"
    poll 10 hack_fills "$second" "$E2E_BACK" "$E2E_FORE" || fail "the second host: $HACK_WHY"
    # Both keep drawing: the digital seconds and the analog second hand move.
    until_area_changes 3 $(host_area "$first") || fail "the first clock stopped"
    until_area_changes 3 $(host_area "$second") || fail "the second clock stopped"
    alive "$a" || fail "the first copy ended beside the second"
    alive "$b" || fail "the second copy ended beside the first"
    # Ctrl-C in the terminal that started one, the end of the session for the other.
    hack_ends "$a" "the first copy" INT
    alive "$b" || fail "the second copy ended with the first"
    hack_ends "$b" "the second copy" HUP
    [ -z "$(find "$XDG_CONFIG_HOME" -mindepth 1)" ] || fail "files appeared: $(find "$XDG_CONFIG_HOME")"
}

case_hack_locker_window() {
    case_env
    write_ini "[F1]\nBackColor=$HACK_BACK\n"
    local before
    before=$(config_state)
    host_start 500 350 300 200 || fail "no host window"
    # As xsecurelock's module runs a hack: "-root" and the window in the environment, decimal.
    APP_PREFIX=(env XSCREENSAVER_WINDOW="$(printf '%d' "$HOST")")
    app_start -root --screen calendar
    APP_PREFIX=()
    poll 10 hack_fills "$HOST" "$HACK_BACK_RGB" "$E2E_FORE" || fail "the host does not show the clock: $HACK_WHY"
    # Nothing outside the host: the root window is not drawn on.
    [ "$(count_colour "$(shot)" 0 0 "$E2E_SCREEN_W" 150 "$HACK_BACK_RGB")" -eq 0 ] ||
        fail "the clock drew outside the host"
    # The calendar builds up and then rests, drawing the time each second.
    until_area_moves 3 $(host_area "$HOST") || fail "the calendar's time did not move"

    # The locker destroys its window: the clock ends by itself, quietly.
    kill "$HOST_PID"
    wait_exit 3 || fail "the clock did not end when its window was destroyed"
    e2e_log "exit status after the host went away: $APP_RC"
    [ "$APP_RC" -eq 0 ] || fail "exit status $APP_RC after the host went away"
    [ ! -s "$CASE_DIR/app.log" ] || fail "the clock printed: $(head -c 2000 "$CASE_DIR/app.log")"
    [ "$(config_state)" = "$before" ] || fail "the settings folder changed"
}

case_hack_root() {
    case_env
    host_start 400 300 100 100 || fail "no host window"
    app_start --root --screen analog
    # The whole screen is the clock, except where other windows stand: the root window is the
    # bottom of the stack.
    until_colour_count 10 1500000 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$E2E_BACK" ||
        fail "the screen does not show the clock (${LAST_COUNT} px)"
    until_colour_count 5 5000 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$E2E_FORE" ||
        fail "no dial on the screen (${LAST_COUNT} px)"
    [ "$(count_colour "$(shot)" $(host_area "$HOST") "$E2E_BACK")" -eq 0 ] ||
        fail "the clock covers the host window"
    hack_ends "$APP_PID" "the clock on the root window"
    [ ! -s "$CASE_DIR/app.log" ] || fail "the clock printed: $(cat "$CASE_DIR/app.log")"
}

case_hack_bad_ids() {
    case_env
    host_start 200 150 50 50 || fail "no host window"
    local row args env out rc
    # Each row: what XSCREENSAVER_WINDOW holds (- for unset) | the arguments.
    while IFS='|' read -r env args; do
        out="$CASE_DIR/bad.log"
        if [ "$env" = - ]; then
            "$E2E_BIN" $args >"$out" 2>&1 </dev/null
        else
            XSCREENSAVER_WINDOW=$env "$E2E_BIN" $args >"$out" 2>&1 </dev/null
        fi
        rc=$?
        e2e_log "[$env] [$args]: status $rc: $(cat "$out")"
        [ "$rc" -eq 2 ] || fail "[$env] [$args]: exit status $rc, not 2"
        [ "$(wc -l <"$out")" -eq 1 ] || fail "[$env] [$args]: not one line: $(cat "$out")"
        grep -q '^hoshikaze: ' "$out" || fail "[$env] [$args]: the line does not name the program"
    done <<EOF
-|--window-id abc
-|--window-id 0
-|-window-id 12abc
-|--window-id $HACK_NO_WINDOW
-|--window-id
-|--window-id $HOST --screen clock
-|--window-id $HOST /s
junk|
0|-root
$HACK_NO_WINDOW|--root
EOF
    [ -z "$(find "$XDG_CONFIG_HOME" -mindepth 1)" ] || fail "files appeared: $(find "$XDG_CONFIG_HOME")"
    [ -z "$(hack_child "$HOST")" ] || fail "a window was left in the host"
}

case_hack_install() {
    case_env
    local build prefix="$CASE_DIR/prefix" xml
    build=$(build_dir) || skip "the binary is not in a CMake build tree"
    cmake --install "$build" --prefix "$prefix" >"$CASE_DIR/install.log" 2>&1 ||
        { cat "$CASE_DIR/install.log" >&2; fail "cmake --install failed"; }
    xml="$prefix/share/xscreensaver/config/hoshikaze.xml"
    [ -f "$xml" ] || fail "no $xml"
    if command -v xmllint >/dev/null; then
        xmllint --noout "$xml" || fail "the hack description is not well-formed XML"
    fi
    grep -q '<screensaver name="hoshikaze" _label="ミナトホシカゼマル">' "$xml" || fail "the hack is not named"
    grep -q '<command arg="--root"/>' "$xml" || fail "the command does not ask for the root window"
    # Every choice of the dialog is a command line that the program takes: with a window that
    # does not exist, the complaint is about the window, not about the arguments.
    local sets set out
    sets=$(sed -n 's/.*arg-set="\([^"]*\)".*/\1/p' "$xml")
    [ "$(wc -l <<<"$sets")" -eq 3 ] || fail "not three screens to choose: $sets"
    for set in "" ${sets// /@}; do
        out=$("$prefix/bin/hoshikaze" --root --window-id "$HACK_NO_WINDOW" ${set/@/ } 2>&1)
        grep -q "no window $HACK_NO_WINDOW" <<<"$out" || fail "the choice '${set/@/ }' is refused: $out"
    done

    command -v cpack >/dev/null && command -v dpkg-deb >/dev/null || return 0
    local out_dir="$CASE_DIR/pkg" deb
    (cd "$CASE_DIR" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out_dir") \
        >"$CASE_DIR/cpack.log" 2>&1 || { cat "$CASE_DIR/cpack.log" >&2; fail "cpack failed"; }
    deb=$(find "$out_dir" -maxdepth 1 -name 'hoshikaze_*.deb' | head -n 1)
    [ -n "$deb" ] || fail "cpack made no package"
    # Read whole before they are searched: a grep -q that stops at the first match would end
    # dpkg-deb by SIGPIPE, which pipefail counts as a miss.
    local info contents
    info=$(dpkg-deb -I "$deb") && contents=$(dpkg-deb -c "$deb") || fail "dpkg-deb cannot read $deb"
    grep -qx ' Suggests: xscreensaver' <<<"$info" || fail "the package does not suggest xscreensaver"
    grep '^ Depends:' <<<"$info" | grep -q xscreensaver && fail "the package depends on xscreensaver"
    grep -q ' ./usr/share/xscreensaver/config/hoshikaze.xml$' <<<"$contents" ||
        fail "the package lacks the hack description"
}

# The real locker: xscreensaver runs the clock from its list when it blanks the screen. It will
# not run hacks for root, so the case runs it as the user nobody.
case_hack_xscreensaver() {
    if ! command -v xscreensaver >/dev/null; then
        bash "$E2E_REPO/scripts/deps.sh" xscreensaver >&2 || skip "xscreensaver could not be installed"
    fi
    case_env
    nobody_home
    local home="$NB_DIR/home" config="$NB_DIR/config" ini
    ini="$config/$E2E_TITLE/$E2E_TITLE.ini"
    mkdir -p "$(dirname "$ini")"
    printf '[F1]\nBackColor=%s\n' "$HACK_BACK" >"$ini"
    cp "$ini" "$CASE_DIR/before.ini"
    # The one line a user adds, with the calendar chosen as the dialog would add it.
    printf '%s\n' 'mode: one' 'selected: 0' 'fade: False' 'unfade: False' 'lock: False' \
        'splash: False' "programs: \"$E2E_TITLE\" $NB_BIN --root --screen calendar \\n" \
        >"$home/.xscreensaver"
    chown -R nobody "$NB_DIR/home" "$NB_DIR/config"
    local as=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups --inh-caps=-all
        env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home"
        XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$NB_DIR/runtime")
    "${as[@]}" xscreensaver -no-splash -verbose >"$CASE_DIR/xscreensaver.log" 2>&1 &
    case_owns $!
    local daemon=$!
    poll 10 _locker_answers "${as[@]}" || fail "xscreensaver did not start: $(tail -n 20 "$CASE_DIR/xscreensaver.log")"
    "${as[@]}" xscreensaver-command -activate >&2 || fail "xscreensaver-command -activate failed"
    # The whole screen becomes the calendar in the stored colours, the month's grid drawn.
    until_colour_count 15 1000000 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$HACK_BACK_RGB" ||
        fail "the screen did not show the clock (${LAST_COUNT} px of $HACK_BACK_RGB): $(tail -n 20 "$CASE_DIR/xscreensaver.log")"
    until_colour_count 10 30000 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$E2E_FORE" ||
        fail "the calendar was not built up (${LAST_COUNT} px of the text colour)"
    [ -n "${E2E_SHOTS:-}" ] && mkdir -p "$E2E_SHOTS" && cp "$(shot)" "$E2E_SHOTS/xscreensaver.png"
    local hack
    hack=$(_forked_clock 1 "$CASE_DIR/xscreensaver.log")
    [ -n "$hack" ] || fail "xscreensaver did not say that it started the clock"
    alive "$hack" || fail "the clock is not running under xscreensaver"
    # The next hack of the cycle ends this one with SIGTERM, and the locker says how it ended: it
    # tells a hack that died of the signal from one that exited by itself.
    "${as[@]}" xscreensaver-command -cycle >&2 || fail "xscreensaver-command -cycle failed"
    poll 5 grep -q "child pid $hack (.*) exited " "$CASE_DIR/xscreensaver.log" ||
        fail "xscreensaver did not report the end of the clock after a cycle"
    grep "child pid $hack " "$CASE_DIR/xscreensaver.log" >&2
    grep -q "child pid $hack (.*) exited normally with SIGTERM" "$CASE_DIR/xscreensaver.log" ||
        fail "the clock did not end as xscreensaver's own hacks do"
    poll 5 _forked_clock 2 "$CASE_DIR/xscreensaver.log" >/dev/null ||
        fail "xscreensaver did not start the clock again"
    hack=$(_forked_clock 2 "$CASE_DIR/xscreensaver.log")
    "${as[@]}" xscreensaver-command -deactivate >&2 || fail "xscreensaver-command -deactivate failed"
    poll 5 _ended "$hack" || fail "the clock kept running after the screen was unblanked"
    grep -q "killing pid $hack " "$CASE_DIR/xscreensaver.log" || fail "xscreensaver did not end the clock itself"
    "${as[@]}" xscreensaver-command -exit >&2
    wait_exit 5 "$daemon" || true
    # The clock's own output goes to the locker's log; it has nothing to say.
    ! grep -E 'hoshikaze:|qt\.|XCB|QStandardPaths' "$CASE_DIR/xscreensaver.log" >&2 ||
        fail "the clock printed to the locker's log"
    cmp -s "$ini" "$CASE_DIR/before.ini" || fail "the settings file changed"
    [ "$(find "$config" -type f | wc -l)" -eq 1 ] || fail "files appeared: $(find "$config")"
}
_locker_answers() { "$@" xscreensaver-command -version >/dev/null 2>&1; }
# _forked_clock N LOG: the process id of the Nth clock that xscreensaver says it started.
_forked_clock() {
    local pid
    pid=$(sed -n 's/.* forked ".*hoshikaze --root --screen calendar" in pid \([0-9]*\) on window .*/\1/p' \
        "$2" | sed -n "$1p")
    [ -n "$pid" ] && printf '%s\n' "$pid"
}

# The other locker: xsecurelock runs its saver module once per monitor, as "SAVER -root" with the
# monitor's window in XSCREENSAVER_WINDOW. Both ways the README gives of choosing the clock are
# run: the binary as the module, and xsecurelock's module that runs the line of ~/.xscreensaver.
# descends_from PID ANCESTOR: whether ANCESTOR is PID's parent, or its parent's, and so on.
descends_from() {
    local p=$1 parent
    while [ "$p" -gt 1 ]; do
        parent=$(ps -o ppid= -p "$p" 2>/dev/null | tr -d ' ') || return 1
        [ -n "$parent" ] || return 1
        [ "$parent" = "$2" ] && return 0
        p=$parent
    done
    return 1
}

case_hack_xsecurelock() {
    if ! command -v xsecurelock >/dev/null; then
        bash "$E2E_REPO/scripts/deps.sh" xsecurelock >&2 || skip "xsecurelock could not be installed"
    fi
    command -v xrdb >/dev/null || bash "$E2E_REPO/scripts/deps.sh" x11-xserver-utils >&2 ||
        skip "xrdb could not be installed"
    case_env
    write_ini "[F1]\nBackColor=$HACK_BACK\n"
    local before
    before=$(config_state)
    # The clock is the second line of the list: the first names a hack that is not in the folder,
    # and still counts for "selected".
    # shellcheck disable=SC1003 # (the backslash ends the line inside the resource, as it should)
    printf '%s\n' 'mode: one' 'selected: 1' 'programs: - "Nothing" nosuch-hack -root \n\' \
        "  \"$E2E_TITLE\" $(basename "$E2E_BIN") --root --screen analog \\n" >"$HOME/.xscreensaver"
    local way
    for way in binary xscreensaver; do
        if [ "$way" = binary ]; then
            XSECURELOCK_SAVER=$E2E_BIN xsecurelock >"$CASE_DIR/xsecurelock.log" 2>&1 &
        else
            XSECURELOCK_SAVER=saver_xscreensaver XSECURELOCK_XSCREENSAVER_PATH=$(dirname "$E2E_BIN") \
                xsecurelock >"$CASE_DIR/xsecurelock.log" 2>&1 &
        fi
        local locker=$!
        case_owns "$locker"
        until_colour_count 15 1000000 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$HACK_BACK_RGB" ||
            fail "$way: the locked screen does not show the clock (${LAST_COUNT} px): $(tail -n 5 "$CASE_DIR/xsecurelock.log")"
        local clock args window
        # Only a clock the locker started: another run on the same machine may have one too.
        clock=$(ps -eo pid=,args= | awk -v b="$E2E_BIN" '$2 == b { print $1 }' |
            while read -r p; do descends_from "$p" "$locker" && echo "$p"; done | head -n 1)
        [ -n "$clock" ] || fail "$way: no clock among the locker's processes"
        args=$(tr '\0' ' ' <"/proc/$clock/cmdline")
        window=$(tr '\0' '\n' <"/proc/$clock/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
        e2e_log "$way: $args, XSCREENSAVER_WINDOW=$window"
        [ -n "$window" ] || fail "$way: xsecurelock set no XSCREENSAVER_WINDOW"
        if [ "$way" = binary ]; then
            [ "$args" = "$E2E_BIN -root " ] || fail "$way: the clock was started as $args"
        else
            [ "$args" = "$E2E_BIN --root --screen analog " ] || fail "$way: the clock was started as $args"
        fi
        kill -TERM "$locker"
        wait_exit 5 "$locker" || fail "$way: xsecurelock did not end"
        poll 5 _ended "$clock" || fail "$way: the clock outlived the locker"
        e2e_log "$way: $(cat "$CASE_DIR/xsecurelock.log")"
    done
    [ "$(config_state)" = "$before" ] || fail "the settings folder changed"
}

# The contrast: the desk clock is no hack. SIGTERM closes its window the normal way, Unload stores
# the window group, and the program exits with 0.
case_desk_sigterm() {
    case_env
    # A state that the maximised start does not have, so that only Unload writes the 2 below.
    write_ini "[F1]\nWindowState=0\n"
    start_default || fail "the window did not come up maximised"
    wait_digits || fail "the digital clock was not drawn"
    local ini
    ini=$(ini_file)
    grep -qx 'WindowState=0' "$ini" || fail "the window state was stored before the end: $(cat "$ini")"
    hack_term "$APP_PID" TERM
    e2e_log "the desk clock: status $HACK_RC $HACK_MS ms after SIGTERM"
    [ "$HACK_RC" -eq 0 ] || fail "exit status $HACK_RC after SIGTERM, not 0"
    grep -qx 'WindowState=2' "$ini" || fail "Unload did not store the window group: $(cat "$ini" 2>&1)"
}
