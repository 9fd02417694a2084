#!/usr/bin/env bash
# The installation: `cmake --install` into a scratch prefix puts every file in its place, the
# desktop entry and the metainfo pass their validators, and the installed program, started from a
# directory without instructions of its own, shows the installed ones. The Debian package that
# cpack builds holds the same files, names what it needs, passes lintian, and runs from its contents.
. "$(dirname "$0")/common.sh"
BUILD=$(dirname "$KIV")
SRC=$(cd "$E2E_DIR/../.." && pwd)
PREFIX=$WORK/prefix

pngsize() { python3 "$E2E_DIR/png.py" size "$1"; }

# installed ROOT PREFIX DESCRIPTION: the files under ROOT/PREFIX and what their validators say.
installed() {
    local root=$1 prefix=$2 what=$3
    local p=$root$prefix
    check "$what: the program" test -x "$p/bin/kivconfig"
    check "$what: the instructions" cmp -s "$SRC/kiv-help.doc" "$p/share/kivconfig/kiv-help.doc"
    # The manual page names the data folder of its own prefix, compressed as gzip -9n makes it.
    local man=$p/share/man/man1/kivconfig.1.gz
    sed "s|@CMAKE_INSTALL_FULL_DATADIR@|$prefix/share|g" "$SRC/data/kivconfig.1.in" > "$WORK/kivconfig.1"
    check "$what: the manual page, configured for $prefix and gzip -9n compressed" \
        bash -c 'gzip -9n -c "$1" | cmp -s - "$2"' _ "$WORK/kivconfig.1" "$man"
    check "$what: the manual page looks for the instructions in $prefix/share/kivconfig" \
        bash -c 'zcat "$1" | grep -q "^\.I $2/share/kivconfig$" && ! zcat "$1" | grep -q @' _ "$man" "$prefix"
    check "$what: the terms in Debian's machine-readable form" \
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$p/share/doc/kivconfig/copyright"
    check "$what: the package's history, gzip -9n compressed" \
        bash -c 'zcat "$1" | head -n 1 | grep -q "^kivconfig (" && zcat "$1" | gzip -9n | cmp -s - "$1"' \
        _ "$p/share/doc/kivconfig/changelog.Debian.gz"
    check "$what: the modules of the displays and of the screen readers' bridge" bash -c \
        'ls "$1"/lib*/kivconfig/pm-{sdl,vnc,atspi}.so "$1"/lib/*/kivconfig/pm-{sdl,vnc,atspi}.so 2>/dev/null | wc -l | grep -qx 3' _ "$p"
    local desktop=$p/share/applications/org.kivconfig.kivconfig.desktop
    local metainfo=$p/share/metainfo/org.kivconfig.kivconfig.metainfo.xml
    check "$what: desktop-file-validate passes the desktop entry ($(desktop-file-validate "$desktop" 2>&1))" \
        test -z "$(desktop-file-validate "$desktop" 2>&1)" -a -f "$desktop"
    check "$what: appstreamcli validate passes the metainfo ($(appstreamcli validate --no-net "$metainfo" 2>&1 | head -3))" \
        bash -c 'appstreamcli validate --no-net --pedantic "$1" > /dev/null' _ "$metainfo"
    check "$what: the desktop entry starts the installed program with a file" grep -qx 'Exec=kivconfig %f' "$desktop"
    local size
    for size in 16 24 32 48 64 128 256; do
        local png=$p/share/icons/hicolor/${size}x${size}/apps/kivconfig.png
        check "$what: the ${size}px icon is ${size}x${size} RGBA ($(pngsize "$png" 2>&1))" \
            test "$(pngsize "$png" 2>/dev/null)" = "${size}x${size} RGBA"
    done
    local svg=$p/share/icons/hicolor/scalable/apps/kivconfig.svg
    check "$what: the scalable icon is an SVG of 32 by 32 squares" \
        grep -q '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"' "$svg"
    check "$what: the manual page reads without warnings" \
        test -z "$(zcat "$man" | groff -man -ww -z 2>&1)"
}

cmake --install "$BUILD" --prefix "$PREFIX" > install.log 2>&1
rc=$?
check "cmake --install ends with status 0 (got $rc: $(tail -n 2 install.log))" test "$rc" -eq 0
installed "" "$PREFIX" "cmake --install"

# The pictures are the icon's drawing: the 64px one is the 32px one with each pixel doubled, and
# the corners are transparent where the drawing is.
icons=$PREFIX/share/icons/hicolor
check "the 64px icon doubles the 32px one's pixels" \
    python3 "$E2E_DIR/png.py" doubles "$icons/32x32/apps/kivconfig.png" "$icons/64x64/apps/kivconfig.png"
check "the corners of the icon are transparent, its middle opaque" python3 - "$E2E_DIR" "$icons/32x32/apps/kivconfig.png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import png
rows = png.pixels(sys.argv[2])
corners = [rows[y][x * 4 + 3] for y in (0, 31) for x in (0, 31)]
sys.exit(0 if corners == [0, 0, 0, 0] and rows[16][16 * 4 + 3] == 255 else 1)
PY

# The installed program, from a directory that has no kiv-help.doc: Help > Instructions shows the
# installed file (the screen is the one that a copy in the current directory gives), and no
# message comes (a message box would take the Alt+F4, and the used-up script would then fail).
mkdir run-installed run-here
cp "$SRC/kiv-help.doc" run-here/
instructions='key Return
key alt+h i
shot shown.png
key alt+F4'
printf '%s\n' "$instructions" > script.txt
(cd run-installed && PM_DISPLAY=headless PM_SCRIPT=../script.txt timeout 30 "$PREFIX/bin/kivconfig" 2> ../stderr.txt)
rc=$?
check "the installed program shows the installed instructions without a message (got $rc: $(cat stderr.txt))" \
    test "$rc" -eq 0 -a ! -s stderr.txt
(cd run-here && PM_DISPLAY=headless PM_SCRIPT=../script.txt timeout 30 "$KIV" 2> ../stderr.txt)
check "the same screen as a copy in the current directory gives" cmp -s run-installed/shown.png run-here/shown.png

# File > New, Enter, File > Save: installed, the new file lands in the current folder; run from a
# folder of its own, as from the build tree, beside the program.
printf '%s\n' 'key Return' 'key alt+f n' 'key Return' 'key alt+f s' 'key alt+F4' > new.txt
mkdir run-new built
(cd run-new && PM_DISPLAY=headless PM_SCRIPT=../new.txt timeout 30 "$PREFIX/bin/kivconfig" 2> ../stderr.txt)
rc=$?
check "installed, New and Save end normally (got $rc: $(cat stderr.txt))" test "$rc" -eq 0 -a ! -s stderr.txt
check "installed, New proposes the current folder" test -f run-new/rez-configuration
check "and nothing lands beside the installed program" test ! -e "$PREFIX/bin/rez-configuration"
cp "$KIV" built/kivconfig
(cd run-new && rm -f rez-configuration && PM_DISPLAY=headless PM_SCRIPT=../new.txt timeout 30 ../built/kivconfig)
check "from a folder of its own, New proposes the folder beside the program" \
    test -f built/rez-configuration -a ! -e run-new/rez-configuration

# The Debian package: built by cpack, holding the installation under /usr; its contents run.
cpack -G DEB -B "$WORK/deb" --config "$BUILD/CPackConfig.cmake" > cpack.log 2>&1
rc=$?
check "cpack -G DEB ends with status 0 (got $rc: $(tail -n 3 cpack.log))" test "$rc" -eq 0
deb=$(ls "$WORK"/deb/kivconfig_*.deb 2>/dev/null | head -n 1)
check "the package is there" test -n "$deb"
if [ -n "$deb" ]; then
    dpkg-deb -f "$deb" Package Version Depends > control.txt
    check "it is kivconfig" grep -qx 'Package: kivconfig' control.txt
    check "it names the libraries and faces it needs ($(grep Depends control.txt))" \
        bash -c 'grep "^Depends:" control.txt | grep -q libsdl2 && grep "^Depends:" control.txt | grep -q libfreetype &&
                 grep "^Depends:" control.txt | grep -q libsystemd0 &&
                 grep "^Depends:" control.txt | grep -q fonts-dejavu-core && grep "^Depends:" control.txt | grep -q fonts-liberation2'
    # lintian, offline: no error; its warnings are told, not failed on.
    lintian --no-cfg --fail-on error "$deb" > lintian.txt 2>&1
    rc=$?
    check "lintian finds no error (got $rc: $(grep '^E:' lintian.txt))" test "$rc" -eq 0
    grep -E '^(W|I): ' lintian.txt | sed 's/^/note: lintian: /'
    check "no ldconfig call for the program's private modules" \
        bash -c '! dpkg-deb --ctrl-tarfile "$1" | tar -xO 2>/dev/null | grep -q ldconfig' _ "$deb"
    dpkg-deb -x "$deb" root
    installed "$WORK/root" /usr "the package"
    (cd run-installed && rm -f shown.png &&
        PM_DISPLAY=headless PM_SCRIPT=../script.txt timeout 30 "$WORK/root/usr/bin/kivconfig" 2> ../stderr.txt)
    rc=$?
    check "the packaged program runs and shows its instructions (got $rc: $(cat stderr.txt))" \
        test "$rc" -eq 0 -a ! -s stderr.txt
    check "the same screen" cmp -s run-installed/shown.png run-here/shown.png
fi

finish
