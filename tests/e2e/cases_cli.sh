# End-to-end cases for the command line a user types: --help and --version answer without a
# display, a lock or the settings, and a start without a display says so in one line.
# shellcheck shell=bash disable=SC2086
# (The arguments of a row are split into words on purpose.)

E2E_CASES+=(cli_text_requests cli_no_display)

# Every variable through which Qt could find a display, taken away.
CLI_NO_DISPLAY=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

case_cli_text_requests() {
    case_env
    # With the screensaver option on, any other word would show the message box.
    write_ini "$(options_ini 8=1)"
    # A copy that holds the lock: the answers below must not care.
    app_start /s
    wait_window 15 || fail "the first copy showed no window"
    local before version
    before=$(config_state)
    version=$(sed -n '1s/^hoshikaze (\([^)]*\)).*/\1/p' "$E2E_REPO/packaging/changelog")
    [ -n "$version" ] || fail "no version in packaging/changelog"

    local env args want out err rc
    # Each row: XSCREENSAVER_WINDOW (- for unset) | the arguments | usage or version.
    while IFS='|' read -r env args want; do
        out="$CASE_DIR/out.txt" err="$CASE_DIR/err.txt"
        if [ "$env" = - ]; then
            timeout 10 "${CLI_NO_DISPLAY[@]}" "$E2E_BIN" $args >"$out" 2>"$err" </dev/null
        else
            timeout 10 "${CLI_NO_DISPLAY[@]}" XSCREENSAVER_WINDOW="$env" "$E2E_BIN" $args \
                >"$out" 2>"$err" </dev/null
        fi
        rc=$?
        e2e_log "[$env] [$args]: status $rc, $(wc -l <"$out") lines: $(head -n 1 "$out")"
        [ "$rc" -eq 0 ] || fail "[$args]: exit status $rc: $(cat "$err")"
        [ ! -s "$err" ] || fail "[$args]: printed on stderr: $(cat "$err")"
        if [ "$want" = version ]; then
            [ "$(cat "$out")" = "hoshikaze $version" ] || fail "[$args]: the version reads: $(cat "$out")"
        else
            head -n 1 "$out" | grep -q '^Usage: hoshikaze' || fail "[$args]: no usage line: $(head -n 3 "$out")"
            local word
            for word in --help --version --root --window-id --screen /c /p; do
                grep -qe "$word" "$out" || fail "[$args]: the usage does not name $word"
            done
            [ "$(awk 'length > 79' "$out" | wc -l)" -eq 0 ] || fail "[$args]: lines wider than 79 columns"
        fi
    done <<'EOF_ROWS'
-|--help|usage
-|-h|usage
-|/s --help|usage
-|--help --version|usage
-|--version|version
-|/c --version --help|version
1234|--root --help|usage
EOF_ROWS
    alive || fail "the first copy ended"
    [ "$(windows_of | wc -l)" -eq 1 ] || fail "the first copy does not show one window"
    [ "$(config_state)" = "$before" ] || fail "the settings folder changed"
    quit_with_escape || fail "the first copy did not end on Escape"
}

case_cli_no_display() {
    case_env
    write_ini "$(options_ini 8=1)"
    local before
    before=$(config_state)
    local env args out err rc
    # Each row: the one variable set (- for none) | the arguments.
    while IFS='|' read -r env args; do
        out="$CASE_DIR/out.txt" err="$CASE_DIR/err.txt"
        if [ "$env" = - ]; then
            timeout 20 "${CLI_NO_DISPLAY[@]}" "$E2E_BIN" $args >"$out" 2>"$err" </dev/null
        else
            timeout 20 "${CLI_NO_DISPLAY[@]}" "$env" "$E2E_BIN" $args >"$out" 2>"$err" </dev/null
        fi
        rc=$?
        e2e_log "[$env] [$args]: status $rc: $(cat "$err")"
        [ "$rc" -eq 1 ] || fail "[$env] [$args]: exit status $rc, not 1"
        [ ! -s "$out" ] || fail "[$env] [$args]: printed on stdout: $(cat "$out")"
        [ "$(wc -l <"$err")" -eq 1 ] || fail "[$env] [$args]: not one line on stderr: $(cat "$err")"
        grep -q '^hoshikaze: .*display' "$err" || fail "[$env] [$args]: the line does not say why"
    done <<EOF_ROWS
-|
-|/c
-|--root
DISPLAY=$CASE_DIR/nosuch:0|
DISPLAY=$CASE_DIR/nosuch:0|--root
WAYLAND_DISPLAY=nosuch|/s
QT_QPA_PLATFORM=wayland|
QT_QPA_PLATFORM=xcb|
EOF_ROWS
    [ "$(config_state)" = "$before" ] || fail "the settings folder changed"
    # The copies that found no display left the lock to the next one.
    app_start /s
    wait_window 15 || fail "a start with a display after them showed no window"
    quit_with_escape || fail "the clock did not end on Escape"
}
