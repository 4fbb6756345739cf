# End-to-end case of a change of the output's scale while the clock runs, under sway (started as
# cases_sway.sh starts it).
# shellcheck shell=bash

E2E_CASES+=(sway_scale)

# The last buffer of the window that the clock made, "W H" in pixels, and the last buffer scale
# it set on a surface; the pointer's small images are no windows.
_buffer_is() {
    LAST_BUFFER=$(grep -ao 'create_buffer(new id wl_buffer@[0-9]*, [0-9]*, [0-9]*, [0-9]*' \
        "$CASE_DIR/app.log" | awk -F', ' '$3 > 64 { b = $3 " " $4 } END { print b }')
    LAST_SCALE=$(grep -ao 'set_buffer_scale([0-9]*)' "$CASE_DIR/app.log" | tail -n 1 | tr -dc 0-9)
    [ "$LAST_BUFFER" = "$1" ] && [ "$LAST_SCALE" = "$2" ]
}

# fine_pixels FILE X Y W H: how many pixels of the area differ from the area drawn at half the
# size and doubled; none when the area is an image of half the resolution scaled up.
fine_pixels() {
    convert "$1" -alpha off -crop "$4x$5+$2+$3" +repage "$CASE_DIR/area.png" &&
        convert "$CASE_DIR/area.png" -sample 50% -sample 200% "$CASE_DIR/doubled.png" &&
        compare -metric AE "$CASE_DIR/area.png" "$CASE_DIR/doubled.png" null: 2>&1 | cut -d' ' -f1
}

# The output's scale goes from 1 to 2 and back while the clock runs: its buffers follow, at twice
# the pixels of its logical size and then at its logical size again, and at scale 2 the text is
# drawn at the output's resolution, not scaled up from an image of half of it.
case_sway_scale() {
    case_env
    sway_start
    sway_app_start WAYLAND_DEBUG=1
    local x y w h
    poll 15 _sway_size_is "$((E2E_SCREEN_W - 4)) $((E2E_SCREEN_H - 27))" ||
        fail "the clock does not fill its tile: ${SWAY_RECT:-no window}"
    read -r x y w h _ <<<"$SWAY_RECT"
    poll 5 _buffer_is "$w $h" 1 || fail "at scale 1 the buffer is ${LAST_BUFFER:-none} at scale ${LAST_SCALE:-none}"
    swaymsg output '*' scale 2 >/dev/null || fail "sway did not take scale 2"
    poll 5 _sway_size_is "$((E2E_SCREEN_W / 2 - 4)) $((E2E_SCREEN_H / 2 - 27))" ||
        fail "at scale 2 the tile is ${SWAY_RECT:-no window}"
    read -r x y w h _ <<<"$SWAY_RECT"
    poll 5 _buffer_is "$((w * 2)) $((h * 2))" 2 ||
        fail "at scale 2 the buffer of the ${w} x ${h} window is ${LAST_BUFFER:-none} at scale ${LAST_SCALE:-none}"
    # The text colour is on the output; grim reads the output at its own resolution.
    local f n
    f="$CASE_DIR/scale2.png"
    poll 5 _text_on_output "$f" $((x * 2)) $((y * 2)) $((w * 2)) $((h * 2)) ||
        fail "no text on the output at scale 2"
    n=$(fine_pixels "$f" $((x * 2)) $((y * 2)) $((w * 2)) $((h * 2)))
    e2e_log "at scale 2, $n pixels of the window are finer than an image of half the resolution"
    [ "$n" -gt 1000 ] || fail "at scale 2 the window is an image of half the resolution scaled up ($n pixels finer)"
    swaymsg output '*' scale 1 >/dev/null || fail "sway did not take scale 1"
    poll 5 _sway_size_is "$((E2E_SCREEN_W - 4)) $((E2E_SCREEN_H - 27))" ||
        fail "at scale 1 again the tile is ${SWAY_RECT:-no window}"
    read -r x y w h _ <<<"$SWAY_RECT"
    poll 5 _buffer_is "$w $h" 1 ||
        fail "at scale 1 again the buffer is ${LAST_BUFFER:-none} at scale ${LAST_SCALE:-none}"
    alive || fail "the clock ended"
    kill -TERM "$APP_PID"
    wait_exit 10 || fail "the clock did not end on SIGTERM"
    [ "$APP_RC" -eq 0 ] || fail "exit status $APP_RC"
}
_text_on_output() {
    local f=$1
    shift
    WAYLAND_DISPLAY="$SWAY_WL" grim "$f" 2>/dev/null || return 1
    [ "$(count_colour "$f" "$@" "$E2E_FORE")" -gt 1000 ]
}
