# End-to-end cases for faults and bad input: damaged settings files, folders the program cannot
# write, missing environment, stale locks, odd command lines and a clock that jumps.
# shellcheck shell=bash disable=SC2034,SC2046,SC2086
# (Areas are "x y w h" texts split into four words on purpose.)

E2E_CASES+=(ini_garbage ini_out_of_range ini_truncated ini_not_utf8 config_read_only config_unreadable
    home_unset runtime_dir_unset stale_lock lock_in_shared_tmp cmdline_markup cmdline_long cmdline_not_utf8
    cmdline_qt_options cmdline_box_killed restart_after_kill
    clock_jumps midnight_digital midnight_analog midnight_calendar midnight_info)

# A stored background that no palette entry has: 0x008000, green 128.
GOOD_BACK=32768
GOOD_BACK_RGB='#008000'
# A stored text colour: 0x00FF00, pure green.
GOOD_FORE=65280
GOOD_FORE_RGB='#00FF00'

# Starts the program on the case's settings and checks it comes up maximised on the digital clock
# with the given background and the text colour in the hour digits.
expect_clock_with() {
    local back=$1 fore=$2 f n
    app_start
    wait_window 15 || return 1
    poll 5 maximised "$WID" || { e2e_log "not maximised: $(wm_state "$WID")"; return 1; }
    until_colour_count 10 500 $AREA_HOUR "$fore" ||
        { e2e_log "the hour digits have no $fore (${LAST_COUNT} px)"; return 1; }
    f=$(shot)
    n=$(pixel "$f" 5 540)
    [ "$n" = "$back" ] || { e2e_log "background is $n, not $back"; return 1; }
}

# The value under a key of [F1] in the file.
f1_value() { sed -n '/^\[F1\]/,/^\[/p' "$2" | sed -n "s/^$1=//p" | head -n 1; }

case_ini_garbage() {
    case_env
    write_ini "[F1]\nBackColor=$GOOD_BACK\nForeColor=light blue please\nWindowState=zz\nTop=abc\n\
Revision=forty-eight\n#\$%^&*(\n=====\n[[[\n=\nLeft\n[%U8A2D%U5B9A]\n1=xyz\n5=\n7=\n"
    expect_clock_with "$GOOD_BACK_RGB" "$E2E_FORE" || fail "the program did not start as expected"
    quit_with_escape || fail "Escape did not end the program cleanly"
    local ini
    ini=$(ini_file)
    e2e_log "$(cat "$ini")"
    [ "$(f1_value BackColor "$ini")" = "$GOOD_BACK" ] || fail "the good BackColor was not kept"
    [ "$(f1_value ForeColor "$ini")" = 16761024 ] || fail "the bad ForeColor did not become the default"
    [ "$(f1_value Revision "$ini")" = 48 ] || fail "the bad Revision was not replaced by 48"
}

case_ini_out_of_range() {
    case_env
    # Option 6 makes the stored state and bounds count; none of them is usable.
    write_ini "[F1]\nBackColor=99999999999\nForeColor=$GOOD_FORE\nWindowState=7\nTop=-1e30\n\
Left=1e30\nHeight=-5\nWidth=99999999999999\nRevision=-1\n[%U8A2D%U5B9A]\n0=999\n1=256\n2=-1\n\
3=1000\n4=-7\n5=0\n6=1\n7=1\n8=300\n9=65536\n10=-1\n"
    expect_clock_with "$E2E_BACK" "$GOOD_FORE_RGB" || fail "the program did not start as expected"
    quit_with_escape || fail "Escape did not end the program cleanly"
    local ini k v
    ini=$(ini_file)
    e2e_log "$(cat "$ini")"
    [ "$(f1_value BackColor "$ini")" = 12582912 ] || fail "the bad BackColor did not become the default"
    [ "$(f1_value ForeColor "$ini")" = "$GOOD_FORE" ] || fail "the good ForeColor was not kept"
    [ "$(f1_value WindowState "$ini")" = 2 ] || fail "the state written is not 2"
    # Whatever bounds the program chose, it stores whole twips of a window that fits the screen.
    for k in Top Left Height Width; do
        v=$(f1_value "$k" "$ini")
        if ! [[ $v =~ ^-?[0-9]+$ ]] || [ "$v" -le -30000 ] || [ "$v" -ge 30000 ]; then
            fail "$k was stored as '$v'"
        fi
    done
}

case_ini_truncated() {
    case_env
    # The file ends in the middle of a key and in the middle of the options header.
    write_ini "[F1]\nBackColor=$GOOD_BACK\nWindowState=2\nFor\n[%U8A2D%U5"
    expect_clock_with "$GOOD_BACK_RGB" "$E2E_FORE" || fail "the program did not start on the cut file"
    quit_with_escape || fail "Escape did not end the program cleanly"
    grep -qx "BackColor=$GOOD_BACK" "$(ini_file)" || fail "the good BackColor was lost"
    # A file cut to nothing is an empty store.
    : >"$(ini_file)"
    expect_clock_with "$E2E_BACK" "$E2E_FORE" || fail "the program did not start on an empty file"
    quit_with_escape || fail "Escape did not end the program cleanly"
    grep -qx 'WindowState=2' "$(ini_file)" || fail "the empty file was not written at exit"
}

case_ini_not_utf8() {
    case_env
    write_ini "[F1]\nBackColor=$GOOD_BACK\nForeColor=\xff\xfe\xc0\xaf\nTop=\x80\x81\n\xff\xff=\xfe\n\
[\xe8\xa8\xad]\n1=\xff\n[%U8A2D%U5B9A]\n1=\xc3\x28\n5=\xed\xa0\x80\n"
    expect_clock_with "$GOOD_BACK_RGB" "$E2E_FORE" || fail "the program did not start as expected"
    quit_with_escape || fail "Escape did not end the program cleanly"
    local ini
    ini=$(ini_file)
    [ "$(f1_value BackColor "$ini")" = "$GOOD_BACK" ] || fail "the good BackColor was not kept"
    [ "$(f1_value ForeColor "$ini")" = 16761024 ] || fail "the bad ForeColor did not become the default"
}

case_config_read_only() {
    case_env
    nobody_home
    local dir="$NB_DIR/config/$E2E_TITLE" ini
    ini="$dir/$E2E_TITLE.ini"
    mkdir -p "$dir"
    printf '[F1]\nBackColor=%s\nForeColor=16761024\nRevision=48\nWindowState=2\n' "$GOOD_BACK" >"$ini"
    chown -R nobody "$NB_DIR/config"
    chmod 444 "$ini"
    chmod 555 "$dir" "$NB_DIR/config"
    cp "$ini" "$CASE_DIR/before.ini"
    as_nobody HOME="$NB_DIR/home" XDG_CONFIG_HOME="$NB_DIR/config" XDG_RUNTIME_DIR="$NB_DIR/runtime"
    expect_clock_with "$GOOD_BACK_RGB" "$E2E_FORE" || fail "the program did not start on a read-only folder"
    press_key "$WID" Escape
    wait_exit 10 || fail "the program did not end after Escape"
    e2e_log "exit status with a read-only settings folder: $APP_RC"
    [ "$APP_RC" -lt 128 ] || fail "the program ended by signal $((APP_RC - 128))"
    cmp -s "$ini" "$CASE_DIR/before.ini" || fail "the read-only settings file changed"
    [ "$(find "$dir" -mindepth 1 | wc -l)" -eq 1 ] || fail "files appeared: $(ls -A "$dir")"
}

case_config_unreadable() {
    case_env
    # A settings file its owner may not read: the clock starts on the defaults and leaves the
    # file as it was, rather than putting a file of defaults in its place.
    nobody_home
    local dir="$NB_DIR/config/$E2E_TITLE" ini
    ini="$dir/$E2E_TITLE.ini"
    mkdir -p "$dir"
    printf '[F1]\nBackColor=%s\n%s\n1=0\n2=1\n' "$GOOD_BACK" "$OPTIONS_SECTION" >"$ini"
    cp "$ini" "$CASE_DIR/before.ini"
    chown -R nobody "$NB_DIR/config"
    chmod 000 "$ini"
    as_nobody HOME="$NB_DIR/home" XDG_CONFIG_HOME="$NB_DIR/config" XDG_RUNTIME_DIR="$NB_DIR/runtime"
    expect_clock_with "$E2E_BACK" "$E2E_FORE" || fail "the program did not start on an unreadable file"
    press_key "$WID" Escape
    wait_exit 10 || fail "the program did not end after Escape"
    e2e_log "exit status with an unreadable settings file: $APP_RC"
    [ "$APP_RC" -lt 128 ] || fail "the program ended by signal $((APP_RC - 128))"
    [ "$(stat -c %a "$ini")" = 0 ] || fail "the file's mode changed to $(stat -c %a "$ini")"
    cmp -s "$ini" "$CASE_DIR/before.ini" || fail "the unreadable settings file was replaced"
    # A folder where the file should be.
    APP_PREFIX=()
    E2E_BIN=$E2E_BIN_ROOT
    mkdir -p "$(ini_file)"
    expect_clock_with "$E2E_BACK" "$E2E_FORE" || fail "the program did not start with a folder in the file's place"
    quit_with_escape || fail "Escape did not end the program cleanly with a folder in the file's place"
    [ -d "$(ini_file)" ] || fail "the folder in the file's place is gone"
}

case_home_unset() {
    case_env
    # HOME unset, the configuration folder given: the stored settings are used and written back.
    write_ini "[F1]\nBackColor=$GOOD_BACK\n"
    APP_PREFIX=(env -u HOME)
    expect_clock_with "$GOOD_BACK_RGB" "$E2E_FORE" || fail "the program did not start without HOME"
    APP_PREFIX=()
    quit_with_escape || fail "Escape did not end the program cleanly without HOME"
    if ! grep -qx "BackColor=$GOOD_BACK" "$(ini_file)" || ! grep -qx 'WindowState=2' "$(ini_file)"; then
        fail "the settings were not kept: $(cat "$(ini_file)")"
    fi
    # HOME and the configuration folder both unset, as a user who cannot write where the store
    # then falls back to: the clock still runs and ends cleanly.
    nobody_home
    as_nobody XDG_RUNTIME_DIR="$NB_DIR/runtime"
    expect_clock_with "$E2E_BACK" "$E2E_FORE" || fail "the program did not start without HOME and XDG_CONFIG_HOME"
    press_key "$WID" Escape
    wait_exit 10 || fail "the program did not end after Escape"
    e2e_log "exit status without HOME and XDG_CONFIG_HOME, as nobody: $APP_RC"
    [ "$APP_RC" -lt 128 ] || fail "the program ended by signal $((APP_RC - 128))"
}

case_runtime_dir_unset() {
    case_env
    APP_PREFIX=(env -u XDG_RUNTIME_DIR)
    app_start
    wait_window 15 || fail "no window without XDG_RUNTIME_DIR"
    local first=$APP_PID first_wid=$WID
    # The single-instance rule still holds.
    app_start
    wait_exit 5 || fail "a second copy kept running without XDG_RUNTIME_DIR"
    APP_PREFIX=()
    APP_PID=$first
    WID=$first_wid
    alive || fail "the first copy died"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

case_stale_lock() {
    case_env
    app_start
    wait_window 15 || fail "no window"
    local before
    before=$(find "$XDG_RUNTIME_DIR" "$TMPDIR" -mindepth 1 | sort)
    kill -9 "$APP_PID"
    wait "$APP_PID" 2>/dev/null
    e2e_log "left behind by the killed copy: ${before:-nothing}"
    [ -n "$before" ] || fail "the killed copy left no lock file to test with"
    app_start
    wait_window 15 || fail "no window after a copy was killed"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

case_lock_in_shared_tmp() {
    case_env
    nobody_home
    # No runtime folder, and a temporary folder that all users share, where another user has
    # taken every name a lock of ours could have there: the old lock name as a link to
    # /dev/zero, the plain name as a FIFO, and our folder's name as a folder of theirs with a
    # link inside.
    local shared me
    shared=$(mktemp -d "$E2E_TMP/shared.XXXXXX")
    chmod 1777 "$shared"
    me=$(id -u)
    setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups sh -c '
        ln -s /dev/zero "$1/hoshikaze-$2.lock" && mkfifo "$1/hoshikaze.lock" &&
            mkdir -m 777 "$1/hoshikaze-$2" && ln -s /dev/zero "$1/hoshikaze-$2/hoshikaze.lock"' \
        sh "$shared" "$me" || fail "the user nobody could not plant the files"
    APP_PREFIX=(env -u XDG_RUNTIME_DIR TMPDIR="$shared")
    app_start
    wait_window 15 || fail "the clock did not start beside what another user planted"
    # A second copy is still refused, and says so in one line.
    local err="$CASE_DIR/second.err" rc=0
    timeout 20 "${APP_PREFIX[@]}" "$E2E_BIN" >/dev/null 2>"$err" || rc=$?
    APP_PREFIX=()
    e2e_log "the second copy ended with $rc and said: $(cat "$err")"
    [ "$rc" -eq 0 ] || fail "the second copy ended with status $rc"
    [ "$(grep -c . "$err")" -eq 1 ] && grep -q '^hoshikaze: another copy is already running' "$err" ||
        fail "the second copy did not say in one line why it ended"
    alive || fail "the first copy died"
    # What the other user planted is theirs as it was; the lock is in a folder of our own.
    [ "$(stat -c %U "$shared/hoshikaze-$me")" = nobody ] && [ -L "$shared/hoshikaze-$me/hoshikaze.lock" ] &&
        [ -p "$shared/hoshikaze.lock" ] && [ -L "$shared/hoshikaze-$me.lock" ] ||
        fail "what the other user planted was changed: $(ls -la "$shared" "$shared/hoshikaze-$me")"
    local own="$HOME/.cache/hoshikaze"
    [ "$(stat -c '%u %a' "$own" 2>/dev/null)" = "$me 700" ] && [ -f "$own/hoshikaze.lock" ] ||
        fail "no lock in a folder of our own: $(ls -la "$own" 2>&1)"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

# ---- command lines -----------------------------------------------------------------------------

# Starts the program with option 8 on and the given arguments, waits for the message box and
# measures it into BOX_X, BOX_Y, BOX_W and BOX_H; then Return dismisses it and the clock must
# follow as after a normal start.
message_box_then_clock() {
    write_ini "$(options_ini 8=1)"
    app_start "$@"
    wait_window 20 || { e2e_log "no message box"; return 1; }
    local box=$WID
    read -r BOX_X BOX_Y BOX_W BOX_H <<<"$(geometry "$box")"
    e2e_log "message box ${BOX_W}x${BOX_H}"
    maximised "$box" && { e2e_log "the first window is the clock, not a message box"; return 1; }
    # The box gets drawn: its inside stops being one flat colour.
    poll 10 _box_drawn "$BOX_X" "$BOX_Y" || { e2e_log "the message box shows nothing"; return 1; }
    press_key "$box" Return
    poll 10 _clock_window_up || { e2e_log "no clock window after the message box"; return 1; }
    alive || { e2e_log "the program died"; return 1; }
}
_box_drawn() {
    BOX_SHOT=$(shot) || return 1
    [ "$(convert "$BOX_SHOT" -crop "${BOX_W}x${BOX_H}+$1+$2" +repage -format '%k' info:)" -gt 2 ]
}
_clock_window_up() {
    local w
    for w in $(windows_of); do
        maximised "$w" && WID=$w && return 0
    done
    return 1
}

case_cmdline_markup() {
    case_env
    local plain tagged
    plain="/$(printf 'x%.0s' $(seq 20))"
    tagged="/<b></b><b></b><b></b><b></b><b></b>$(printf 'x%.0s' $(seq 20))"
    message_box_then_clock "$plain" || fail "no message box and clock for $plain"
    local w_plain=$BOX_W
    quit_with_escape || fail "Escape did not end the program cleanly"
    message_box_then_clock "$tagged" || fail "no message box and clock for $tagged"
    local w_tagged=$BOX_W
    cp "$BOX_SHOT" "$E2E_TMP/markup-box.png" 2>/dev/null
    quit_with_escape || fail "Escape did not end the program cleanly"
    # Shown as markup, the empty bold tags would vanish and both boxes be equally wide; shown as
    # plain text the tags take room.
    [ "$w_tagged" -gt $((w_plain + 20)) ] ||
        fail "the box for '$tagged' is ${w_tagged} px wide, for '$plain' ${w_plain}: the tags were read as markup"
}

case_cmdline_long() {
    case_env
    local unbroken words
    unbroken="/$(head -c 100000 /dev/zero | tr '\0' x)"
    words="/$(for _ in $(seq 4000); do printf 'word '; done)"
    message_box_then_clock "$unbroken" || fail "a 100000-character argument broke the start"
    quit_with_escape || fail "Escape did not end the program cleanly"
    message_box_then_clock "$words" || fail "an argument of 4000 words broke the start"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

case_cmdline_not_utf8() {
    case_env
    message_box_then_clock $'/\xff\xfe\x80 \xc3\x28 \xed\xa0\x80' || fail "an argument that is not UTF-8 broke the start"
    quit_with_escape || fail "Escape did not end the program cleanly"
    # The switches themselves, wrapped in bytes that are not UTF-8, are not switches.
    message_box_then_clock $'\xff/p' || fail "an argument with a bad byte before /p broke the start"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

case_cmdline_qt_options() {
    case_env
    # Qt's own options are the clock's text like any other unknown switch: none of them acts (an
    # unknown platform or display would abort the start, the style sheet would paint the box red).
    local sheet="$CASE_DIR/red.qss"
    printf 'QWidget { background: #FF0000; }\n' >"$sheet"
    message_box_then_clock -platform nosuch -display :9999 -stylesheet "$sheet" -reverse ||
        fail "Qt's options did not give the message box and then the clock"
    local red
    red=$(count_colour "$BOX_SHOT" "$BOX_X" "$BOX_Y" "$BOX_W" "$BOX_H" "$E2E_RED")
    [ "$red" -eq 0 ] || fail "the style sheet named on the command line was applied ($red red px)"
    quit_with_escape || fail "Escape did not end the program cleanly"
    # A byte-order mark in front of /s is kept, so the argument is no /s.
    message_box_then_clock $'\xef\xbb\xbf/s' || fail "a byte-order mark and /s gave no message box"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

# A kill while the message box is up ends the box as its OK would, and the program with it:
# status 0, no clock window, and the settings file as it was.
case_cmdline_box_killed() {
    case_env
    write_ini "$(options_ini 8=1)"
    cp "$(ini_file)" "$CASE_DIR/before.ini"
    app_start /x
    wait_window 20 || fail "no message box"
    maximised "$WID" && fail "the first window is the clock, not a message box"
    kill -TERM "$APP_PID"
    wait_exit 10 || fail "the program did not end on SIGTERM while the box was up"
    [ "$APP_RC" -eq 0 ] || fail "SIGTERM while the box was up ended the program with status $APP_RC"
    cmp -s "$(ini_file)" "$CASE_DIR/before.ini" || fail "the settings file changed: $(cat "$(ini_file)")"
}

# A copy started right after the running one was killed finds the lock still held while the old
# copy stores its settings and closes; it waits for it and shows its window.
case_restart_after_kill() {
    case_env
    local round old
    for round in 1 2 3; do
        app_start
        wait_window 15 || fail "round $round: no window"
        old=$APP_PID
        # The new copy goes first in the same breath as the kill, so that it meets the lock of
        # the old one that is ending.
        kill -TERM "$old" && app_start
        wait_window 15 || fail "round $round: no window of the copy started after the kill: $(cat "$CASE_DIR/app.log")"
        wait_exit 5 "$old" || fail "round $round: the killed copy did not end"
        quit_with_escape || fail "round $round: Escape did not end the new copy cleanly"
    done
    grep -q 'already running' "$CASE_DIR/app.log" && fail "a start gave up: $(cat "$CASE_DIR/app.log")"
    return 0
}

# ---- the clock -------------------------------------------------------------------------------

# Sleeps until 0.15 s past the next second of the wall clock: a jump then comes during the
# second's roll, and the next tick that reads the texts falls in the same second as the jump. The
# moment is the point of this wait, not a condition: the faked clock runs whole seconds off the
# real one, so its seconds turn when the real ones do. It assumes that the roll's ticks come on
# time within 0.85 s.
_just_past_a_second() {
    sleep "$(awk -v ns="$(date +%N)" 'BEGIN { d = 1.15 - ns / 1e9; if (d > 1) d -= 1; printf "%.3f", d }')"
}

case_clock_jumps() {
    [ -n "$E2E_FAKETIME_LIB" ] || skip "libfaketime is not available"
    case_env
    local rc="$CASE_DIR/faketime.rc" hour day now base
    # Half a minute past today's midnight, whatever the hour of the run: going back an hour then
    # crosses midnight, so the day changes at both jumps while the minute and the second stay.
    now=$(date +%H:%M:%S)
    base=$((30 - 10#${now:0:2} * 3600 - 10#${now:3:2} * 60 - 10#${now:6:2}))
    printf '%+d\n' "$base" >"$rc"
    # The wall clock jumps; the timers' monotonic clock does not, as on a real machine.
    APP_PREFIX=(env LD_PRELOAD="$E2E_FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$rc" FAKETIME_NO_CACHE=1
        FAKETIME_DONT_FAKE_MONOTONIC=1 DONT_FAKE_MONOTONIC=1)
    start_default || fail "no window"
    APP_PREFIX=()
    wait_digits || fail "the digital clock was not drawn"
    local still
    still=$(still_screen) || fail "the clock never stood still"
    hour=$(area_sum "$still" $AREA_HOUR)
    _just_past_a_second
    printf '%+d\n' $((base - 3600)) >"$rc"
    poll 5 _area_differs_from "$hour" $AREA_HOUR ||
        fail "the hour did not change when the clock went back an hour"
    until_area_changes 3 $AREA_SECOND || fail "the seconds stopped after the clock went back"
    day=$(area_sum "$(shot)" $AREA_DAY)
    _just_past_a_second
    printf '%+d\n' $((base + 23 * 3600)) >"$rc"
    poll 5 _area_differs_from "$day" $AREA_DAY ||
        fail "the day did not change when the clock went forward a day"
    until_area_changes 3 $AREA_SECOND || fail "the seconds stopped after the clock went forward"
    alive || fail "the program died"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

# Runs the program from some seconds before midnight on 31 January 2026 (a Saturday); each case
# leaves a few seconds for the start, so that it sees the screen before midnight too.
start_before_midnight() {
    [ -n "$E2E_FAKETIME_LIB" ] || skip "libfaketime is not available"
    app_start_at "@2026-01-31 $1"
    wait_window 15 || fail "no window"
    poll 5 maximised "$WID" || fail "not maximised: $(wm_state "$WID")"
}

# _runs_for SECONDS: the program was started that long ago or longer.
_runs_for() { [ $((${EPOCHREALTIME/[.,]/} - APP_STARTED_US)) -ge $(($1 * 1000000)) ]; }

case_midnight_digital() {
    case_env
    start_before_midnight 23:59:53
    wait_digits || fail "the digital clock was not drawn"
    local f day month weekday
    f=$(shot)
    day=$(area_sum "$f" $AREA_DAY)
    month=$(area_sum "$f" $AREA_MONTH)
    weekday=$(area_sum "$f" $AREA_WEEKDAY)
    # Saturday 31 January becomes Sunday 1 February: day, month and weekday roll together.
    poll 8 _area_differs_from "$day" $AREA_DAY || fail "the day did not change at midnight"
    poll 2 _area_differs_from "$month" $AREA_MONTH || fail "the month did not change at midnight"
    poll 2 _area_differs_from "$weekday" $AREA_WEEKDAY || fail "the weekday did not change at midnight"
    # A change after the midnight roll has ended: the seconds go on.
    until_area_moves 3 $AREA_SECOND || fail "the seconds stopped after midnight"
    alive || fail "the program died"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

case_midnight_analog() {
    case_env
    write_ini "$(options_ini 1=0 2=1)"
    start_before_midnight 23:59:57
    # The dial around the middle of the screen, inside the numerals.
    local dial="660 240 600 600"
    until_colour_count 10 500 $dial "$E2E_FORE" || fail "the dial was not drawn"
    # Past midnight the hands keep moving: the dial changes every second. The clock's time began
    # at its start, so it is past midnight a second after the three seconds left at the start.
    poll 10 _runs_for 4 || fail "the case's own clock did not move on"
    until_area_changes 3 $dial || fail "the analog clock stopped after midnight"
    until_area_changes 3 $dial || fail "the analog clock stopped after midnight"
    alive || fail "the program died"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

case_midnight_calendar() {
    case_env
    write_ini "$(options_ini 1=0 3=1)"
    start_before_midnight 23:59:54
    # Today, Saturday the 31st, is inverted in row 5 under Saturday.
    until_colour_count 5 7000 $(cal_cell 6 5) "$E2E_FORE" ||
        fail "the 31st is not inverted (${LAST_COUNT} px)"
    # After midnight the screen is rebuilt for February: the 1st, a Sunday, is a red box in row 1.
    until_colour_count 8 7000 $(cal_cell 0 1) "$E2E_RED" ||
        fail "the calendar was not rebuilt for 1 February (${LAST_COUNT} red px)"
    local f n
    f=$(shot)
    n=$(count_colour "$f" $(cal_cell 6 5) "$E2E_FORE")
    [ "$n" -lt 3000 ] || fail "the 31st is still inverted ($n px)"
    until_area_changes 3 $AREA_TITLE_TIME || fail "the time in the title stopped"
    alive || fail "the program died"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

case_midnight_info() {
    case_env
    # Time enough to start, choose the screen and build it up (4 s) before midnight, also on a
    # busy machine, where the start and the build-up have taken 15 s.
    start_before_midnight 23:59:35
    wait_digits || fail "the digital clock was not drawn"
    click_at "$(slot_x 1)" "$MENU_Y"
    # The title row: row 1 of the info grid, one cell below gridTop + cell2.
    local title
    title="$(px $((GRID_LEFT + CELL2))) $(px $((CELL2 + CELL))) $(px $((9 * CELL2))) $(px "$CELL2")"
    until_colour_count 5 15000 $title "$E2E_FORE" || fail "the info screen's title did not appear"
    # Once built up the screen rests, with the time drawn in the top right each second.
    until_colour_count 8 1000 $AREA_TITLE_TIME "$E2E_FORE" || fail "the time did not appear on the info screen"
    # At midnight the screen is cleared and built up again; the time is drawn again only when the
    # build-up has finished, four seconds later.
    until_colour_gone 30 $AREA_TITLE_TIME "$E2E_FORE" || fail "the info screen was not rebuilt at midnight"
    until_colour_count 8 1000 $AREA_TITLE_TIME "$E2E_FORE" || fail "the time did not come back after the rebuild"
    [ "$(count_colour "$(shot)" $title "$E2E_FORE")" -gt 15000 ] || fail "the title is missing after the rebuild"
    until_area_changes 3 $AREA_TITLE_TIME || fail "the time on the info screen stopped"
    alive || fail "the program died"
    quit_with_escape || fail "Escape did not end the program cleanly"
}
