# End-to-end cases for the settings file on the disk: a save on a full file system leaves the file
# as it was and says why, and the bytes of other programs' sections come back as they stood.
# shellcheck shell=bash disable=SC2015,SC2016,SC2034,SC2086
# (The script handed to the private namespace is expanded there, not here; areas are "x y w h"
# texts split into four words on purpose.)

E2E_CASES+=(disk_full foreign_bytes)

# A file of the clock's, of a version that has not yet written its revision marker, so that the
# start itself saves.
DISK_OLD_INI="[F1]\nBackColor=32768\nForeColor=16761024\nHeight=4500\nLeft=100\nRevision=40\n\
Top=100\nWidth=6000\nWindowState=2\n\n[%U8A2D%U5B9A]\n0=50\n1=1\n10=60\n2=0\n3=0\n4=0\n5=1\n\
6=0\n7=1\n8=0\n9=59\n"

# The file without the lines of the clock's own keys, the part that must stand as it was.
outside_own_keys() {
    awk '
        /^\[/ { section = $0 }
        section == "[F1]" && /^(Revision|WindowState|Top|Left|Height|Width|BackColor|ForeColor)=/ { next }
        section == "[%U8A2D%U5B9A]" && /^([0-9]|10|PresentDay)=/ { next }
        { print }
    ' "$1"
}

# In a mount namespace of its own, with a 32 kB tmpfs on the configuration folder: the settings
# file of BEFORE put there, the rest of the tmpfs filled with dd, then the clock run until it ends.
# The clock's process id goes to app.pid, the file after the run to after.ini, and what the
# folder holds then to after.ls. Exits with the clock's status.
DISK_FULL_RUN='
set -u
ini="$XDG_CONFIG_HOME/$E2E_TITLE/$E2E_TITLE.ini"
mount -t tmpfs -o size=32k,mode=700 tmpfs "$XDG_CONFIG_HOME" || exit 90
mkdir -p "$(dirname "$ini")" && cp "$CASE_DIR/before.ini" "$ini" || exit 91
dd if=/dev/zero of="$XDG_CONFIG_HOME/fill" bs=1024 2>"$CASE_DIR/dd.log"
df -B1 --output=avail "$XDG_CONFIG_HOME" | tail -n 1 >"$CASE_DIR/avail"
"$E2E_BIN" >>"$CASE_DIR/app.log" 2>&1 &
echo $! >"$CASE_DIR/app.pid"
wait $!
rc=$?
cp "$ini" "$CASE_DIR/after.ini" 2>/dev/null || echo "no file" >"$CASE_DIR/after.ini"
ls -A "$(dirname "$ini")" >"$CASE_DIR/after.ls"
exit $rc
'

case_disk_full() {
    case_env
    [ "$(id -u)" -eq 0 ] || skip "a tmpfs in a private mount namespace needs root"
    command -v unshare >/dev/null && command -v nsenter >/dev/null ||
        skip "unshare and nsenter are not available"
    unshare -m sh -c 'mount -t tmpfs -o size=32k tmpfs "$1"' sh "$CASE_DIR/tmp" 2>"$CASE_DIR/try.log" ||
        skip "a private mount namespace with a tmpfs is refused here: $(cat "$CASE_DIR/try.log")"
    printf '%b' "$DISK_OLD_INI" >"$CASE_DIR/before.ini"
    export CASE_DIR E2E_TITLE
    unshare -m bash -c "$DISK_FULL_RUN" &
    APP_PID=$!
    case_owns "$APP_PID"
    poll 10 test -s "$CASE_DIR/app.pid" || fail "the clock was not started in the namespace"
    local pid
    pid=$(cat "$CASE_DIR/app.pid")
    case_owns "$pid"
    e2e_log "free on the tmpfs after dd: $(cat "$CASE_DIR/avail") bytes"
    [ "$(cat "$CASE_DIR/avail")" -eq 0 ] || fail "dd did not fill the tmpfs"
    wait_window 15 "$pid" || fail "the clock did not start on a full disk"
    # The stored colours were read: the file was there as written.
    until_colour_count 10 500 $AREA_HOUR "$E2E_FORE" ||
        fail "the hour digits have no text colour (${LAST_COUNT} px)"
    [ "$(pixel "$(shot)" 5 540)" = "$GOOD_BACK_RGB" ] || fail "the stored background was not used"
    # The start wanted to store the revision marker and could not: the file is as it was.
    local ini="$XDG_CONFIG_HOME/$E2E_TITLE/$E2E_TITLE.ini" at_start
    at_start=$(nsenter -t "$pid" -m cmp "$CASE_DIR/before.ini" "$ini" 2>&1) ||
        at_start="changed: $at_start, $(nsenter -t "$pid" -m stat -c '%s bytes' "$ini" 2>&1)"
    e2e_log "the file right after the start: ${at_start:-as it was}"
    press_key "$WID" Escape
    wait_exit 10 || fail "the clock did not end after Escape"
    e2e_log "exit status: $APP_RC; the file after the run: $(wc -c <"$CASE_DIR/after.ini") bytes" \
        "(before: $(wc -c <"$CASE_DIR/before.ini")); in its folder: $(tr '\n' ' ' <"$CASE_DIR/after.ls")"
    e2e_log "the clock said: $(cat "$CASE_DIR/app.log")"
    [ "$APP_RC" -eq 0 ] || fail "the clock ended with status $APP_RC"
    [ -z "$at_start" ] || fail "the start changed the file"
    cmp -s "$CASE_DIR/before.ini" "$CASE_DIR/after.ini" || fail "the file changed on the full disk"
    [ "$(cat "$CASE_DIR/after.ls")" = "$E2E_TITLE.ini" ] ||
        fail "the folder holds more than the file: $(cat "$CASE_DIR/after.ls")"
    [ "$(grep -c 'not stored' "$CASE_DIR/app.log")" -eq 1 ] ||
        fail "the clock did not say once that the settings were not stored"
    grep 'not stored' "$CASE_DIR/app.log" | grep -q 'No space left on device' ||
        fail "the clock did not say why the settings were not stored"
}

# Sections of other programs in Shift_JIS (their names and texts), Latin-1 and bytes that are
# no UTF-8 at all, between and around the clock's own sections, with a comment and a line end of
# another system. The clock's revision marker and window bounds are not those it writes.
FOREIGN_INI="; \x8a\xc7\x97\x9d (Shift_JIS)\n[%U30A2%U30D7%U30EA]\nname=\x83\x7d\x83\x69\x83\x67\n\
\n[F1]\nBackColor=32768\nForeColor=16761024\nHeight=4500\nLeft=100\nRevision=47\nTop=300\n\
Width=6000\nWindowState=2\nmemo=caf\xe9 cr\xe8me\n\n[\x90\xdd\x92\xe8]\n\x96\xbc\x91\x4f=\x83\x7d\n\
\n[latin]\nna\xefve=\xa9 \xe9t\xe9\r\n\n[%U8A2D%U5B9A]\n0=50\n1=1\n10=60\n2=0\n3=0\n4=0\n5=1\n\
6=0\n7=1\n8=0\n9=59\n\n[broken]\nk=\xc3\x28\xed\xa0\x80\xff\n\xf0\x28\x8c\xbc=1\n"

case_foreign_bytes() {
    case_env
    write_ini "$FOREIGN_INI"
    local ini
    ini=$(ini_file)
    cp "$ini" "$CASE_DIR/before.ini"
    expect_clock_with "$GOOD_BACK_RGB" "$E2E_FORE" || fail "the clock did not start on the file"
    quit_with_escape || fail "Escape did not end the clock cleanly"
    outside_own_keys "$CASE_DIR/before.ini" >"$CASE_DIR/before.rest"
    outside_own_keys "$ini" >"$CASE_DIR/after.rest"
    e2e_log "the file after the run: $(wc -c <"$ini") bytes, before: $(wc -c <"$CASE_DIR/before.ini")"
    cmp "$CASE_DIR/before.rest" "$CASE_DIR/after.rest" >&2 ||
        fail "the bytes outside the clock's keys changed: $(diff <(od -c "$CASE_DIR/before.rest") \
            <(od -c "$CASE_DIR/after.rest") | head -n 20)"
    # The clock's own keys were written: the revision marker at the start, and at the exit the
    # bounds of the normal window it opened with (not those stored, as it opened maximised).
    grep -qx 'Revision=48' "$ini" && ! grep -qx 'Top=300' "$ini" && grep -qx 'BackColor=32768' "$ini" ||
        fail "the clock's own keys were not written: $(cat -v "$ini")"
}
