# xvfb.sh - a private X server for end-to-end tests in a real window. Source it from bash:
#
#   . tests/e2e/xvfb.sh
#   xvfb_private_session            # a home, caches and no session bus of the test's own
#   xvfb_start || exit 1            # starts Xvfb on a free display and exports DISPLAY
#   win=$(xvfb_wait_window 'kivconfig' 10) || exit 1
#   xvfb_start_wm || exit 1         # a window manager, for tests of windows of their own
#   xvfb_shot /tmp/screen.png
#   xvfb_close_window "$win"        # as a window manager's close box does
#   xvfb_release_keys               # before the next start: no key or button left held
#   xvfb_stop                       # also done on exit
#
# Every function prints one line on stderr and returns non-zero when it fails, and never waits
# without a time limit. The server is a background job of the calling shell: wait for the program
# under test by its pid ("wait $pid"), since a bare "wait" would wait for the server too.

XVFB_PID=
XVFB_DISPLAY=
XVFB_WM_PID=
XVFB_KEEPER_PID=
XVFB_OPTIONS=${XVFB_OPTIONS:-}  # more options for the server, such as "-dpi 192"

# xvfb_private_session: the programs of the test get a home, cache, configuration and runtime folder
# in the scratch folder $WORK, and no session bus: what the machine's user has there (a bus that
# dbus-x11 would start on our display and keep, caches, input methods) stays out of the test.
xvfb_private_session() {
    local base=${WORK:?xvfb_private_session: no scratch folder}/session
    mkdir -p "$base/home" "$base/cache" "$base/config" "$base/data" && mkdir -p -m 700 "$base/run" ||
        { echo "xvfb_private_session: cannot make $base" >&2; return 1; }
    export HOME=$base/home XDG_CACHE_HOME=$base/cache XDG_CONFIG_HOME=$base/config
    export XDG_DATA_HOME=$base/data XDG_RUNTIME_DIR=$base/run
    # Any address that is set stops libdbus from starting a bus of its own for the display.
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    unset XMODIFIERS GTK_IM_MODULE QT_IM_MODULE SDL_IM_MODULE XCOMPOSEFILE XCOMPOSECACHE
}

# xvfb_start [WIDTHxHEIGHT]: starts the server and waits (up to 10 s) until it answers. Sets an
# EXIT trap that stops it (replacing any EXIT trap of the caller). A client stays connected to it
# meanwhile, as a desktop session's do: when the last client goes the server resets, and refuses
# the connections that come while it does, so that a start just then would find no desktop. The
# keys that a start leaves held stay held as on a desktop: xvfb_release_keys lets them go.
xvfb_start() {
    local size=${1:-1280x1024} n tool
    for tool in Xvfb xdotool; do
        command -v $tool >/dev/null || { echo "xvfb_start: $tool is not installed" >&2; return 1; }
    done
    for ((n = 90; n < 190; n++)); do
        # A lock file or socket of a live or dead server means the number is taken.
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp $XVFB_OPTIONS >/dev/null 2>&1 &
        XVFB_PID=$!
        XVFB_DISPLAY=":$n"
        if _xvfb_wait_ready; then
            export DISPLAY=$XVFB_DISPLAY
            unset WAYLAND_DISPLAY
            trap xvfb_stop EXIT
            _xvfb_keep_connected || return 1
            return 0
        fi
        # Lost a race for the number with another server, or Xvfb died: try the next one.
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    done
    echo "xvfb_start: no X server could be started on :90 to :189" >&2
    return 1
}

# Ready when the server answers and it is ours: a parallel run may have taken the same number a
# moment earlier, and then it is that run's server that answers while ours has given up.
_xvfb_wait_ready() {
    local i owner
    for ((i = 0; i < 100; i++)); do
        kill -0 "$XVFB_PID" 2>/dev/null || return 1
        if DISPLAY=$XVFB_DISPLAY timeout 2 xdotool getdisplaygeometry >/dev/null 2>&1; then
            owner=$(tr -d ' \n' 2>/dev/null < "/tmp/.X${XVFB_DISPLAY#:}-lock")
            [[ $owner == "$XVFB_PID" ]] && return 0
            return 1
        fi
        sleep 0.1
    done
    return 1
}

# The server may be resetting after the readiness check's client went: a keeper that was refused
# is started again.
_xvfb_keep_connected() {
    local log i try
    log=$(mktemp)
    for ((try = 0; try < 50; try++)); do
        xprop -root -spy >"$log" 2>&1 &
        XVFB_KEEPER_PID=$!
        # Connected once it has printed the root window's properties.
        for ((i = 0; i < 50; i++)); do
            [[ -s $log ]] && kill -0 "$XVFB_KEEPER_PID" 2>/dev/null && ! grep -q "unable to open" "$log" &&
                { rm -f "$log"; return 0; }
            kill -0 "$XVFB_KEEPER_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$XVFB_KEEPER_PID" 2>/dev/null
        wait "$XVFB_KEEPER_PID" 2>/dev/null
        : >"$log"
        sleep 0.1
    done
    echo "xvfb_start: no client stays connected to $XVFB_DISPLAY: $(tr '\n' ' ' < "$log")" >&2
    rm -f "$log"
    XVFB_KEEPER_PID=
    return 1
}

# xvfb_start_wm: starts openbox on the server and waits (up to 10 s) until it manages the screen.
xvfb_start_wm() {
    local i log try
    command -v openbox >/dev/null || { echo "xvfb_start_wm: openbox is not installed" >&2; return 1; }
    log=$(mktemp)
    # On a loaded machine openbox has been seen to give up at once; it is started again then.
    for ((try = 0; try < 3; try++)); do
        openbox --sm-disable >"$log" 2>&1 &
        XVFB_WM_PID=$!
        for ((i = 0; i < 100; i++)); do
            if timeout 2 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
                rm -f "$log"
                return 0
            fi
            kill -0 "$XVFB_WM_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$XVFB_WM_PID" 2>/dev/null
        wait "$XVFB_WM_PID" 2>/dev/null
    done
    echo "xvfb_start_wm: openbox did not start: $(tr '\n' ' ' < "$log")" >&2
    rm -f "$log"
    XVFB_WM_PID=
    return 1
}

# xvfb_stop: ends the server that xvfb_start started, and its window manager, if they still run;
# what a server that was killed left behind goes too.
xvfb_stop() {
    if [[ -n $XVFB_WM_PID ]]; then
        kill "$XVFB_WM_PID" 2>/dev/null
        wait "$XVFB_WM_PID" 2>/dev/null
        XVFB_WM_PID=
    fi
    if [[ -n $XVFB_KEEPER_PID ]]; then
        kill "$XVFB_KEEPER_PID" 2>/dev/null
        wait "$XVFB_KEEPER_PID" 2>/dev/null
        XVFB_KEEPER_PID=
    fi
    [[ -n $XVFB_PID ]] || return 0
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    # A server that was killed outright left its lock file and socket, which would keep the number
    # taken for good; while the lock names our server, no other has taken the number since.
    local n=${XVFB_DISPLAY#:}
    if [[ $(tr -d ' \n' 2>/dev/null < "/tmp/.X$n-lock") == "$XVFB_PID" ]]; then
        rm -f "/tmp/.X11-unix/X$n" "/tmp/.X$n-lock"
    fi
    XVFB_PID=
}

# xvfb_release_keys: releases every key and mouse button that is held on the server, such as the
# Alt and F4 of an Alt+F4 whose release found the window gone, so that the next start does not
# inherit them; then checks with the server's key map that nothing is held.
xvfb_release_keys() {
    local held
    held=$(timeout 10 python3 - <<'PYTHON'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
xtest = ctypes.CDLL("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char * 32]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

def held(dpy):
    keymap = (ctypes.c_char * 32)()
    x.XQueryKeymap(dpy, keymap)
    keys = [8 * i + b for i, byte in enumerate(keymap.raw) for b in range(8) if byte >> b & 1]
    window, n, mask = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_uint()
    x.XQueryPointer(dpy, x.XDefaultRootWindow(dpy), ctypes.byref(window), ctypes.byref(window),
                    ctypes.byref(n), ctypes.byref(n), ctypes.byref(n), ctypes.byref(n), ctypes.byref(mask))
    buttons = [b for b in range(1, 6) if mask.value >> (7 + b) & 1]  # Button1Mask is 1 << 8
    return keys, buttons

dpy = x.XOpenDisplay(None)
if not dpy:
    sys.exit(1)
keys, buttons = held(dpy)
for code in keys:
    xtest.XTestFakeKeyEvent(dpy, code, 0, 0)
for button in buttons:
    xtest.XTestFakeButtonEvent(dpy, button, 0, 0)
x.XSync(dpy, 0)
keys, buttons = held(dpy)
x.XCloseDisplay(dpy)
if keys or buttons:
    print("keycodes", keys, "buttons", buttons)
sys.exit(1 if keys or buttons else 0)
PYTHON
) || { echo "xvfb_release_keys: still held on $DISPLAY: ${held:-no answer}" >&2; return 1; }
}

# xvfb_wait_window NAME TIMEOUT [OTHER_THAN]: prints the id of the first window whose title matches
# NAME (a regular expression, as xdotool takes it), waiting up to TIMEOUT seconds for it to appear.
# With OTHER_THAN, a window that is not that one: the main window after an About box of the same
# title, which a loaded machine may still show when the search begins.
xvfb_wait_window() {
    local name=$1 limit=${2:-10} other=${3:-} id end
    end=$((SECONDS + limit))
    # A look every 0.1 s: xdotool's own --sync looks only every half second.
    while :; do
        id=$(timeout 5 xdotool search --onlyvisible --name "$name" 2>/dev/null | grep -vx "${other:-none}" | head -n 1)
        [[ -n $id ]] && break
        ((SECONDS < end)) || break
        sleep 0.1
    done
    if [[ -z $id ]]; then
        echo "xvfb_wait_window: no window named '$name' within ${limit} s" >&2
        return 1
    fi
    echo "$id"
}

# xvfb_past_about NAME: prints the id of the program's main window (title NAME, as for
# xvfb_wait_window) once the About box of the same title that greets the operator has been answered
# with Return and has gone; waits up to 20 s for each.
xvfb_past_about() {
    local about
    about=$(xvfb_wait_window "$1" 20) && focus "$about" && xdotool key --delay 20 Return 2>/dev/null &&
        xvfb_gone "$about"
    xvfb_wait_window "$1" 20 "$about"
}

# xvfb_wait_program: waits (at most 20 s) for the program started in the background as $pid to
# end; sets rc to its status, or kills it and sets 124.
xvfb_wait_program() { wait_or_kill "$pid"; }

# xvfb_shot FILE: a picture of the whole screen.
xvfb_shot() {
    timeout 20 import -window root "$1" || { echo "xvfb_shot: cannot write $1" >&2; return 1; }
}

# xvfb_close_window ID: asks the window to close, as a window manager's close box does (the
# WM_DELETE_WINDOW message). Xvfb has no window manager, and "xdotool windowclose" instead destroys
# the window under its program, which Xlib then ends with an X error.
xvfb_close_window() {
    timeout 10 python3 - "$1" <<'PYTHON' || { echo "xvfb_close_window: cannot reach window $1" >&2; return 1; }
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]  # XEvent is 24 longs

dpy = x.XOpenDisplay(None)
if not dpy:
    sys.exit(1)
ev = ClientMessage()
ev.type = 33  # ClientMessage
ev.window = int(sys.argv[1], 0)
ev.message_type = x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
ev.format = 32
ev.data[0] = x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
ev.data[1] = 0  # CurrentTime
ok = x.XSendEvent(dpy, ev.window, 0, 0, ctypes.byref(ev))
x.XCloseDisplay(dpy)  # flushes
sys.exit(0 if ok else 1)
PYTHON
}

# What the tests of windows of their own ask of them.

# focus ID: waits (up to 5 s) until the window has the keyboard, asking the manager for it.
focus() {
    local i
    for ((i = 0; i < 50; i++)); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
        ((i % 10 == 0)) && xdotool windowactivate "$1" 2>/dev/null
        sleep 0.1
    done
    echo "focus: window $1 does not get the keyboard" >&2
    return 1
}

# xvfb_gone ID: waits (up to 10 s) until that window no longer shows.
xvfb_gone() {
    local i
    for ((i = 0; i < 100; i++)); do
        xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable" || return 0
        sleep 0.1
    done
    return 1
}

# xvfb_dialog_of MAIN: waits (up to 10 s) until a window of the program transient for the window
# MAIN shows and has the keyboard; prints its id.
xvfb_dialog_of() {
    local i id
    for ((i = 0; i < 100; i++)); do
        for id in $(xdotool search --onlyvisible --class kivconfig 2>/dev/null); do
            [ "$id" != "$1" ] && transient_for "$id" "$1" && focus "$id" && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    echo "xvfb_dialog_of: no dialog of window $1 shows" >&2
    return 1
}

# eventually COMMAND...: true once the command is, within 5 s.
eventually() {
    local i
    for ((i = 0; i < 50; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# transient_for ID OWNER: the window is transient for the owner.
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | grep -qi "window id # $(printf '0x%x' "$2")$"; }
