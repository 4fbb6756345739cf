# End-to-end cases for installation: cmake --install into a temporary prefix, the installed
# program run once, and the Debian package that cpack builds.
# shellcheck shell=bash

E2E_CASES+=(install_prefix deb_package window_identity)

# The sizes of the installed PNG icons, and the AppStream file's name.
INSTALL_THEME_SIZES="16 22 24 32 48 64 128 256"
INSTALL_METAINFO=org.example.hoshikaze.metainfo.xml

# appstream_clean ROOT: appstreamcli validate-tree --pedantic finds nothing at all to say about the
# installed tree under ROOT (neither an error nor a warning, an info or a pedantic hint).
appstream_clean() {
    if ! command -v appstreamcli >/dev/null; then
        bash "$E2E_REPO/scripts/deps.sh" appstream >&2 || { e2e_log "appstream could not be installed"; return 1; }
    fi
    local out rc=0
    out=$(appstreamcli validate-tree --pedantic --no-net "$1" 2>&1) || rc=$?
    e2e_log "appstreamcli validate-tree --pedantic: status $rc: $out"
    # A tree with no description in it is an info ("dir-no-metadata-found"), so it fails here.
    [ "$rc" -eq 0 ] && ! grep -qE '^ *[EWIP]: ' <<<"$out"
}

# desktop_value FILE KEY: the value of a key of the desktop entry.
desktop_value() { sed -n "s/^$2=//p" "$1" | head -n 1; }

case_install_prefix() {
    case_env
    local build prefix="$CASE_DIR/prefix"
    build=$(build_dir) || skip "the binary is not in a CMake build tree"
    cmake --install "$build" --prefix "$prefix" >"$CASE_DIR/install.log" 2>&1 ||
        { cat "$CASE_DIR/install.log" >&2; fail "cmake --install failed"; }
    local bin="$prefix/bin/hoshikaze" desktop="$prefix/share/applications/hoshikaze.desktop"
    local icon="$prefix/share/icons/hicolor/scalable/apps/hoshikaze.svg"
    [ -x "$bin" ] || fail "no executable $bin"
    [ -f "$desktop" ] || fail "no desktop entry $desktop"
    [ -f "$icon" ] || fail "no icon $icon"
    local kv
    for kv in Type=Application Exec=hoshikaze Icon=hoshikaze 'Categories=Utility;Clock;' \
        "Name[ja]=$E2E_TITLE"; do
        grep -qxF "$kv" "$desktop" || fail "the desktop entry has no line $kv"
    done
    [ -n "$(desktop_value "$desktop" Name)" ] || fail "the desktop entry has no Name"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate refused the entry"
    else
        e2e_log "desktop-file-validate is not installed; the entry was checked by its keys only"
    fi
    # The icon is an image: drawn at 64 x 64 it shows the clock's dark blue and light blue. It is
    # drawn by librsvg's own tool, which the suite installs, not through whatever SVG reader
    # ImageMagick may or may not have.
    local png="$CASE_DIR/icon.png"
    rsvg-convert -w 64 -h 64 -f png -o "$png" "$icon" 2>"$CASE_DIR/svg.log" ||
        { cat "$CASE_DIR/svg.log" >&2; fail "the icon is not a readable SVG"; }
    [ "$(count_colour "$png" 0 0 64 64 "$E2E_BACK")" -gt 300 ] || fail "the icon has no dark blue"
    [ "$(count_colour "$png" 0 0 64 64 "$E2E_FORE")" -gt 100 ] || fail "the icon has no light blue"
    # The icon theme's fixed sizes, for what reads no SVG: each a PNG of its folder's size, the
    # clock's dark blue on at least a quarter of it and, from 48 pixels up, where the smoothed
    # edges leave whole pixels of it, its light blue too.
    local px theme
    for px in $INSTALL_THEME_SIZES; do
        theme="$prefix/share/icons/hicolor/${px}x${px}/apps/hoshikaze.png"
        [ -f "$theme" ] || fail "no icon $theme"
        [ "$(identify -format '%m %wx%h' "$theme")" = "PNG ${px}x${px}" ] ||
            fail "the $px px icon is $(identify -format '%m %wx%h' "$theme")"
        [ "$(count_colour "$theme" 0 0 "$px" "$px" "$E2E_BACK")" -ge $((px * px / 4)) ] ||
            fail "the $px px icon is not the clock's dark blue"
        [ "$px" -lt 48 ] || [ "$(count_colour "$theme" 0 0 "$px" "$px" "$E2E_FORE")" -gt "$px" ] ||
            fail "the $px px icon has no light blue"
    done
    [ "$(find "$prefix/share/icons" -name '*.png' | wc -l)" -eq "$(wc -w <<<"$INSTALL_THEME_SIZES")" ] ||
        fail "other PNG icons were installed: $(find "$prefix/share/icons" -name '*.png')"

    # What software centres read: AppStream's own validator, at its strictest, on the installed
    # tree (it also checks that the desktop entry the description names is there).
    appstream_clean "$prefix" || fail "the AppStream description does not validate"
    local metainfo="$prefix/share/metainfo/$INSTALL_METAINFO"
    local key
    for key in '<name xml:lang="ja">'"$E2E_TITLE"'</name>' '<summary xml:lang="ja">' \
        '<launchable type="desktop-id">hoshikaze.desktop</launchable>' '<content_rating type="oars-1.1"/>' \
        '<project_license>MIT</project_license>' "<image>https://.*/docs/digital.png</image>"; do
        grep -q "$key" "$metainfo" || fail "the AppStream description lacks $key"
    done
    [ -f "$E2E_REPO/docs/digital.png" ] || fail "the screenshot it names is not in docs/"

    # The installed program runs, and the window's class is what the desktop entry names.
    E2E_BIN=$bin
    app_start
    wait_window 15 || fail "the installed program showed no window"
    local class
    class=$(xprop -id "$WID" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"$/\2/p')
    e2e_log "WM_CLASS: $(xprop -id "$WID" WM_CLASS)"
    [ "$class" = "$(desktop_value "$desktop" StartupWMClass)" ] ||
        fail "StartupWMClass is $(desktop_value "$desktop" StartupWMClass), the window's class $class"
    quit_with_escape || fail "the installed program did not end cleanly on Escape"
}

case_deb_package() {
    command -v cpack >/dev/null || skip "cpack is not available"
    command -v dpkg-deb >/dev/null || skip "dpkg-deb is not available"
    case_env
    local build out="$CASE_DIR/pkg"
    build=$(build_dir) || skip "the binary is not in a CMake build tree"
    [ -f "$build/CPackConfig.cmake" ] || fail "the build tree has no CPack configuration"
    (cd "$CASE_DIR" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out") \
        >"$CASE_DIR/cpack.log" 2>&1 || { cat "$CASE_DIR/cpack.log" >&2; fail "cpack failed"; }
    local deb
    deb=$(find "$out" -maxdepth 1 -name 'hoshikaze_*.deb' | head -n 1)
    [ -n "$deb" ] || { cat "$CASE_DIR/cpack.log" >&2; fail "cpack made no hoshikaze_*.deb"; }
    local info
    info=$(dpkg-deb -I "$deb")
    e2e_log "$info"
    grep -qx ' Package: hoshikaze' <<<"$info" || fail "the package is not named hoshikaze"
    grep -qx ' Section: utils' <<<"$info" || fail "the package's section is not utils"
    grep -q '^ Maintainer: .*@example\.org>$' <<<"$info" || fail "no maintainer address"
    local depends dep names
    depends=$(sed -n 's/^ Depends: //p' <<<"$info")
    # The package names alone, one a line, without versions or alternatives' bars.
    names=$(sed 's/([^)]*)//g; s/[,|]/\n/g' <<<"$depends" | tr -d ' ')
    for dep in libqt6gui6 libqt6core6 fonts-ipafont-gothic; do
        grep -qxF "$dep" <<<"$names" || fail "Depends lacks $dep: $depends"
    done
    # Every library the packaged binary links directly belongs to a package that Depends names
    # (the owners are looked up among the packages installed here, which the binary runs with).
    if grep -q '^HOSHI_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt"; then
        # A sanitizer build links the sanitizers' runtimes and more; no package is made of one.
        e2e_log "a sanitizer build: its linked libraries were not compared with Depends"
    elif command -v readelf >/dev/null; then
        local root="$CASE_DIR/root" lib path owner
        dpkg-deb -x "$deb" "$root"
        for lib in $(readelf -d "$root/usr/bin/hoshikaze" | sed -n 's/.*Shared library: \[\(.*\)\]$/\1/p'); do
            path=$(ldd "$root/usr/bin/hoshikaze" | awk -v l="$lib" '$1 == l { print $3 }')
            [ -n "$path" ] || fail "$lib is not found on this machine"
            owner=$(dpkg -S "$(realpath "$path")" 2>/dev/null || dpkg -S "$path" 2>/dev/null)
            owner=${owner%%:*}
            [ -n "$owner" ] || fail "no installed package owns $path"
            e2e_log "$lib: $owner"
            grep -qxF "$owner" <<<"$names" || fail "Depends lacks $owner, the owner of $lib: $depends"
        done
    else
        e2e_log "readelf is not installed; the linked libraries were not compared with Depends"
    fi
    # Qt's Wayland plugin is recommended, not required: the clock runs on X11 without it.
    grep -q '^ Recommends: .*qt6-wayland' <<<"$info" || fail "qt6-wayland is not recommended"
    local files px icons=()
    files=$(dpkg-deb -c "$deb")
    for px in $INSTALL_THEME_SIZES; do
        icons+=("./usr/share/icons/hicolor/${px}x${px}/apps/hoshikaze.png")
    done
    for f in ./usr/bin/hoshikaze ./usr/share/applications/hoshikaze.desktop \
        ./usr/share/icons/hicolor/scalable/apps/hoshikaze.svg ./usr/share/man/man1/hoshikaze.1.gz \
        ./usr/share/doc/hoshikaze/copyright ./usr/share/doc/hoshikaze/changelog.gz \
        "./usr/share/metainfo/$INSTALL_METAINFO" "${icons[@]}"; do
        grep -q " $f\$" <<<"$files" || fail "the package lacks $f"
    done
    # The package's tree as a software centre reads it after installation.
    local tree="$CASE_DIR/tree"
    dpkg-deb -x "$deb" "$tree"
    appstream_clean "$tree" || fail "the package's AppStream description does not validate"
    # Debian's own checks: no error and no warning (a stripped binary, the copyright file, the
    # changelog, a manual page that man reads without complaint, short description lines).
    command -v lintian >/dev/null || fail "lintian is not installed"
    local tags
    tags=$(lintian --color never "$deb" 2>"$CASE_DIR/lintian.err") ||
        { cat "$CASE_DIR/lintian.err" >&2; [ -n "$tags" ] || fail "lintian did not run"; }
    e2e_log "lintian: ${tags:-no tags}"
    ! grep -q '^[EW]: ' <<<"$tags" || fail "lintian found errors or warnings"
}

# icon_count WID 0xAARRGGBB: how many pixels of the window's icons, all sizes together, have the
# colour.
icon_count() {
    xprop -id "$1" -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*=//' | tr ',' '\n' |
        awk -v c="$(($2))" '$1 == c { n++ } END { print n + 0 }'
}

case_window_identity() {
    case_env
    # A copy under another name still names the desktop entry in its class; the name it was
    # started under stays the instance, as ICCCM has it.
    local copy="$CASE_DIR/desk-clock" desktop="$E2E_REPO/packaging/hoshikaze.desktop"
    cp "$E2E_BIN" "$copy"
    E2E_BIN=$copy
    app_start
    wait_window 15 || fail "no window"
    local class wanted
    class=$(xprop -id "$WID" WM_CLASS)
    wanted=$(desktop_value "$desktop" StartupWMClass)
    e2e_log "$class"
    [ "$class" = "WM_CLASS(STRING) = \"desk-clock\", \"$wanted\"" ] ||
        fail "the class is not the desktop entry's StartupWMClass: $class"
    # Nothing is installed for a copy outside a prefix: the window carries the built-in icon,
    # the clock's dark blue and light blue.
    local back fore
    back=$(icon_count "$WID" 0xFF0000C0) fore=$(icon_count "$WID" 0xFFC0C0FF)
    e2e_log "built-in icon: $back dark blue and $fore light blue pixels"
    if [ "$back" -le 500 ] || [ "$fore" -le 100 ]; then
        fail "the window does not carry the clock's icon"
    fi
    # That icon is drawn beforehand and read as the PNG it is: none of Qt's SVG code or image
    # format plugins is loaded for it.
    if grep -E 'libQt6Svg|/iconengines/|/imageformats/' "/proc/$APP_PID/maps" >&2; then
        fail "the built-in icon loaded Qt's SVG or image format plugins"
    fi
    quit_with_escape || fail "the program did not end cleanly on Escape"

    # An icon of the same name in the icon theme comes first: here a green one.
    local apps="$CASE_DIR/data/icons/hicolor/scalable/apps"
    mkdir -p "$apps"
    sed 's/#0000c0/#00c000/' "$E2E_REPO/packaging/hoshikaze.svg" >"$apps/hoshikaze.svg"
    APP_PREFIX=(env XDG_DATA_DIRS="$CASE_DIR/data:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}")
    app_start
    # shellcheck disable=SC2034 # (read by app_start)
    APP_PREFIX=()
    wait_window 15 || fail "no window with an icon theme"
    back=$(icon_count "$WID" 0xFF0000C0)
    local green
    green=$(icon_count "$WID" 0xFF00C000)
    e2e_log "themed icon: $green green and $back dark blue pixels"
    if [ "$green" -le 500 ] || [ "$back" -ne 0 ]; then
        fail "the window does not carry the theme's icon"
    fi
    quit_with_escape || fail "the program did not end cleanly on Escape"
}
