# End-to-end cases for the peers of the running clock's request socket: connections that say
# nothing neither stop the clock nor keep a second start from bringing the window back, and a
# second start against a running copy ends at once.
# shellcheck shell=bash disable=SC2086
# (Areas are "x y w h" texts split into four words on purpose.)

E2E_CASES+=(peer_silent_connections peer_second_start_timed)
# The silent peers are held by a small Python program.
E2E_TOOLS+=("python3 python3")

# hold_silent_peers COUNT: connects COUNT times to the running copy's request socket and keeps
# every connection open without a word; one that the clock lets go is made again a moment later,
# so the pressure lasts until the case ends. Returns once all COUNT are connected.
hold_silent_peers() {
    python3 - "$XDG_RUNTIME_DIR/hoshikaze.sock" "$1" "$CASE_DIR/peers" <<'EOF' &
import os, select, socket, sys, time

path, count, note = sys.argv[1], int(sys.argv[2]), sys.argv[3]
made = 0

def connect():
    global made
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    made += 1
    return s

def say(what):
    with open(note + ".tmp", "w") as f:
        f.write(what)
    os.replace(note + ".tmp", note)

held = [connect() for _ in range(count)]
say("ready %d\n" % made)
try:
    while True:
        # A connection that reads as ready has been closed by the clock: it never says anything.
        gone, _, _ = select.select(held, [], [])
        time.sleep(0.2)
        for s in gone:
            held.remove(s)
            s.close()
            held.append(connect())
        say("ready %d\n" % made)
except OSError:
    pass  # the clock has ended and its socket with it
EOF
    case_owns $!
    poll 60 grep -qs ready "$CASE_DIR/peers" || fail "the $1 silent peers did not all connect"
}

_peer_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
_peer_back() {
    ! _peer_iconic "$1" && xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' &&
        [ "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed 's/.*# //')" = "$(printf '0x%x' "$1")" ]
}

# The seconds show another value than the one whose checksum is $1, and it stands (the roll
# is over); PEER_SUM is its checksum.
_peer_second_moved() {
    local a b
    a=$(area_sum "$(shot)" $AREA_SECOND) || return 1
    [ "$a" != "$1" ] || return 1
    b=$(area_sum "$(shot)" $AREA_SECOND) || return 1
    [ "$a" = "$b" ] || return 1
    PEER_SUM=$b
}

# run_timed ARG...: runs one more copy in the foreground; PEER_MS is how long it took, PEER_RC
# its status.
run_timed() {
    local t0=${EPOCHREALTIME/[.,]/}
    timeout 10 "$E2E_BIN" "$@" >>"$CASE_DIR/second.log" 2>&1
    PEER_RC=$?
    PEER_MS=$(((${EPOCHREALTIME/[.,]/} - t0) / 1000))
}

# Fifty peers that connect and say nothing, made again each time the clock lets one go: the
# seconds go on changing on screen each second, and a second start from the menu ends with
# status 0 and brings the minimised window back.
case_peer_silent_connections() {
    case_env
    start_default || fail "no window"
    wait_digits || fail "the digital clock was not drawn"
    hold_silent_peers 50
    local i
    PEER_SUM=$(area_sum "$(shot)" $AREA_SECOND)
    for i in 1 2 3 4 5; do
        poll 2 _peer_second_moved "$PEER_SUM" ||
            fail "the seconds stood still for 2 s with the silent peers connected (second $i)"
    done
    xdotool windowminimize "$WID"
    poll 5 _peer_iconic "$WID" || fail "the clock was not minimised"
    run_timed
    [ "$PEER_RC" -eq 0 ] || fail "the second start ended with status $PEER_RC"
    e2e_log "the second start took $PEER_MS ms; $(cat "$CASE_DIR/peers")"
    poll 2 _peer_back "$WID" || fail "the second start did not bring the window back"
    grep -q 'already running' "$CASE_DIR/second.log" || fail "the second start did not say why it ended"
    alive || fail "the clock ended"
    quit_with_escape || fail "Escape did not end the program cleanly"
}

# A second start against a running copy that is not ending ends at once: it waits for no grace.
# The bound is measured against --version, which loads the same program and does nothing, so a
# slow machine moves both alike; a copy that waited for the grace of an ending copy, 200 ms,
# stands out whatever the machine.
case_peer_second_start_timed() {
    case_env
    start_default || fail "no window"
    wait_digits || fail "the digital clock was not drawn"
    local arg best_start=999999 best_version=999999 all=""
    for arg in "" /s "" /s ""; do
        # shellcheck disable=SC2086
        run_timed $arg
        [ "$PEER_RC" -eq 0 ] || fail "the second start ($arg) ended with status $PEER_RC"
        all="$all $PEER_MS"
        [ "$PEER_MS" -lt "$best_start" ] && best_start=$PEER_MS
        run_timed --version
        [ "$PEER_MS" -lt "$best_version" ] && best_version=$PEER_MS
    done
    e2e_log "second starts:$all ms; the fastest $best_start ms, --version $best_version ms"
    [ $((best_start - best_version)) -lt 150 ] ||
        fail "a second start took $best_start ms, $((best_start - best_version)) ms more than --version"
    [ "$(grep -c 'already running' "$CASE_DIR/second.log")" -eq 5 ] ||
        fail "not every second start said why it ended: $(cat "$CASE_DIR/second.log")"
    alive || fail "the clock ended"
    quit_with_escape || fail "Escape did not end the program cleanly"
}
