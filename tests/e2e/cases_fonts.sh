# End-to-end cases for what the clock finds on a machine other than the one it was made for: a
# font configuration without IPAGothic or without any Japanese face, and a start without a locale
# or with one of another character set, under which the window must still carry its name.
# shellcheck shell=bash disable=SC2086,SC2206,SC2034
# (The folders and variables of a row are split into words on purpose; APP_PREFIX is lib.sh's.)

E2E_CASES+=(fonts_without_ipagothic window_name_any_locale)
# fc-list finds the folders of the faces; localedef makes a locale of another character set from
# the sources in the package locales.
E2E_TOOLS+=("fc-list fontconfig" "localedef libc-bin")
E2E_PACKAGES+=(fonts-vlgothic fonts-dejavu-core locales)

# fonts_folder FAMILY: the one folder that holds the family's files.
fonts_folder() {
    local dir
    dir=$(fc-list -f '%{file}\n' "$1" | xargs -r -n 1 readlink -f | xargs -r -n 1 dirname |
        sort -u | head -n 1)
    [ -n "$dir" ] || { e2e_log "no font of the family $1 is installed"; return 1; }
    printf '%s\n' "$dir"
}

# fonts_config FILE FOLDER...: a font configuration of the system's rules over these folders only.
fonts_config() {
    local file=$1 dir
    shift
    {
        printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
        for dir in "$@"; do printf '  <dir>%s</dir>\n' "$dir"; done
        printf '  <cachedir>%s</cachedir>\n' "$CASE_DIR/fontconfig-cache"
        printf '  <include ignore_missing="yes">/etc/fonts/conf.d</include>\n</fontconfig>\n'
    } >"$file"
}

case_fonts_without_ipagothic() {
    case_env
    local vl ipa latin
    if ! { vl=$(fonts_folder 'VL Gothic') && ipa=$(fonts_folder IPAGothic) &&
        latin=$(fonts_folder 'DejaVu Sans'); }; then
        fail "a face of the case is missing"
    fi

    local label folders want said
    # Each row: what the configuration holds | its folders | the one line said (- for none).
    while IFS='|' read -r -u 3 label folders want; do
        fonts_config "$CASE_DIR/fonts.conf" $folders
        : >"$CASE_DIR/app.log"
        APP_PREFIX=(env FONTCONFIG_FILE="$CASE_DIR/fonts.conf")
        app_start
        APP_PREFIX=()
        wait_window 15 || fail "[$label]: no window"
        said=$(grep '^hoshikaze:' "$CASE_DIR/app.log")
        e2e_log "[$label]: ${said:-nothing said}"
        if [ "$want" = - ]; then
            [ -z "$said" ] || fail "[$label]: said: $said"
        else
            [ "$said" = "$want" ] || fail "[$label]: said [$said], not [$want]"
        fi
        # The clock runs on, whatever face it found.
        until_area_changes 5 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" ||
            fail "[$label]: the clock does not tick"
        quit_with_escape || fail "[$label]: no clean end"
    done 3<<EOF_ROWS
VL Gothic and a Latin face|$vl $latin|hoshikaze: the font IPAGothic is not installed; Japanese text is printed in VL Gothic
a Latin face alone|$latin|hoshikaze: no installed font writes Japanese, so its characters show as boxes (the package fonts-ipafont-gothic has the font IPAGothic)
IPAGothic and a Latin face|$ipa $latin|-
EOF_ROWS
}

# The value of a window's text property as xprop decodes it in a UTF-8 locale.
name_property() {
    env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 xprop -id "$1" "$2" 2>/dev/null |
        sed -n 's/^[^=]*= //p'
}

# The visible window of the process, found by its id alone, not by the name under test.
_window_of_pid() {
    WID=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -n 1)
    [ -n "$WID" ]
}

case_window_name_any_locale() {
    case_env
    # A Japanese locale of another character set than UTF-8, in a folder of the case's own.
    mkdir -p "$CASE_DIR/locale"
    localedef -i ja_JP -f EUC-JP "$CASE_DIR/locale/ja_JP.eucJP" >"$CASE_DIR/localedef.log" 2>&1 ||
        fail "localedef: $(cat "$CASE_DIR/localedef.log")"

    local label vars wm net found
    # Each row: the locale | the variables of the start besides the display and the user's folders.
    while IFS='|' read -r -u 3 label vars; do
        # Nothing else of the harness's environment: no locale unless the row gives one.
        APP_PREFIX=(env -i DISPLAY="$DISPLAY" HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME"
            XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" $vars)
        app_start
        APP_PREFIX=()
        poll 15 _window_of_pid || fail "[$label]: no window: $(cat "$CASE_DIR/app.log")"
        wm=$(name_property "$WID" WM_NAME)
        net=$(name_property "$WID" _NET_WM_NAME)
        found=$(env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin xdotool search --name "^$E2E_TITLE\$")
        e2e_log "[$label]: WM_NAME $wm, _NET_WM_NAME $net, found by name: ${found//$'\n'/ }"
        [ "$wm" = "\"$E2E_TITLE\"" ] || fail "[$label]: WM_NAME is $wm"
        [ "$net" = "\"$E2E_TITLE\"" ] || fail "[$label]: _NET_WM_NAME is $net"
        grep -qx "$WID" <<<"$found" || fail "[$label]: xdotool search --name does not find it"
        quit_with_escape || fail "[$label]: no clean end"
    done 3<<EOF_ROWS
none|
C|LC_ALL=C
one that is not installed|LANG=ja_JP.UTF-8
EUC-JP|LOCPATH=$CASE_DIR/locale:/usr/lib/locale LANG=ja_JP.eucJP
UTF-8|LANG=C.UTF-8
EOF_ROWS
}
