#!/usr/bin/env bash
# The desktop window lives in a module of its own: SDL is mapped only when a desktop window is
# wanted, and a module that is missing or cannot be loaded is reported in one line.
. "$(dirname "$0")/common.sh"

# mapped NAME ENV...: runs the program with the dynamic loader's log in NAME.*; sets rc.
mapped() {
    local name=$1
    shift
    env "$@" LD_DEBUG=libs LD_DEBUG_OUTPUT="$WORK/$name" timeout 30 "$KIV" 2> stderr.txt
    rc=$?
}

printf 'key Return\nkey alt+F4\n' > quit.txt
mapped headless PM_DISPLAY=headless PM_SCRIPT=quit.txt
check "the headless run ends with status 0 (got $rc)" test "$rc" -eq 0
check "the loader's log of the headless run exists" bash -c 'compgen -G "$1/headless.*" >/dev/null' _ "$WORK"
check "the headless run maps no SDL library" bash -c '! grep -q "libSDL2" "$1"/headless.*' _ "$WORK"
check "the headless run maps no VNC library" bash -c '! grep -q "libvncserver" "$1"/headless.*' _ "$WORK"

# Asked for a desktop window where there is none: the module is loaded, and SDL with it, and its
# own complaint is what the program says.
mapped desktop -u DISPLAY -u WAYLAND_DISPLAY PM_DISPLAY=sdl
check "no desktop: non-zero status (got $rc)" test "$rc" -ne 0 -a "$rc" -ne 124
check "no desktop: the module said so" grep -q "neither DISPLAY nor WAYLAND_DISPLAY" stderr.txt
check "a desktop window maps SDL through the module" grep -q "libSDL2" "$WORK"/desktop.*

# A copy of the program whose module is missing or is not one.
mkdir bare
cp "$KIV" bare/
: > empty.so
modules=(
    "no module||is neither in $WORK/bare nor in"
    "an empty file|empty.so|pm-sdl.so"
    "a library without the entry point|$(ldd "$KIV" | awk '/libm\.so/ {print $3}')|is not the desktop display's module"
)
for m in "${modules[@]}"; do
    IFS='|' read -r what file says <<< "$m"
    rm -f bare/pm-sdl.so
    [ -n "$file" ] && cp "$file" bare/pm-sdl.so
    env -u DISPLAY -u WAYLAND_DISPLAY PM_DISPLAY=sdl timeout 10 bare/kivconfig 2> stderr.txt
    rc=$?
    err=$(cat stderr.txt)
    check "$what: non-zero status (got $rc)" test "$rc" -ne 0 -a "$rc" -ne 124
    check "$what: one line saying so ($err)" \
        bash -c '[ "$(printf "%s\n" "$1" | wc -l)" -eq 1 ] && [[ $1 == *"$2"* ]] && [[ $1 == *PM_DISPLAY=vnc* ]]' _ "$err" "$says"
done

finish
