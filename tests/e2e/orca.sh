# orca.sh - the Orca screen reader for end-to-end tests, speaking into a text file. Source it from
# bash, after xvfb.sh has made the session private, on a session bus of the test's own and X:
#
#   . tests/e2e/xvfb.sh; . tests/e2e/orca.sh
#   orca_desktop || exit 1                  # the next four in one call; or one by one:
#   xvfb_private_session                    # HOME, XDG_* in $WORK; bus address "disabled:"
#   orca_session_bus || exit 1              # a session bus of the test's own (or dbus-run-session)
#   xvfb_start || exit 1
#   xvfb_start_wm || exit 1                 # for the keyboard focus of the window
#   orca_session_start || exit 1            # sets ORCA_SPEECH_LOG
#   zenity --question --text "Delete the file?" &
#   orca_wait_words 'Delete the file\? Yes push button' 20 || exit 1
#   orca_mark                               # later waits look at later speech only
#   xdotool key Tab
#   orca_wait_words '^tab Delete the file\? label' 10 || exit 1
#   orca_session_stop                       # before the session bus and X go
#
# It needs DISPLAY, HOME, XDG_RUNTIME_DIR and a session bus of the test's own in
# DBUS_SESSION_BUS_ADDRESS (not "disabled:"), and /usr/bin/python3 with Orca's modules. What it
# writes goes to $XDG_RUNTIME_DIR/orca (speech-dispatcher's configuration, socket and logs, Orca's
# preferences and log, the speech log) and $XDG_RUNTIME_DIR/at-spi (the accessibility bus). Programs
# started after orca_session_start find the accessibility bus through the session bus, and
# speech-dispatcher through SPEECHD_ADDRESS, which it exports.
#
# Every function prints one line on stderr and returns non-zero when it fails, and never waits
# without a time limit. The speech log has one line per piece of text that speech-dispatcher
# passed on (it cuts long sentences at their punctuation); the waits match against the log with
# its line breaks as spaces, in grep -E syntax.

ORCA_PID=
ORCA_SPEECHD_PID=
ORCA_A11Y_PID=
ORCA_BUS_PID=
ORCA_DIR=
ORCA_SPEECH_LOG=
ORCA_MARK=0

# orca_session_start: the accessibility bus with accessibility and the screen reader on,
# speech-dispatcher writing text into $ORCA_SPEECH_LOG, and Orca, ready once it said it is on
# (up to 30 s in all). Stop with orca_session_stop.
orca_session_start() {
    local tool dir i
    for tool in /usr/libexec/at-spi-bus-launcher speech-dispatcher spd-say gdbus \
        /usr/lib/speech-dispatcher-modules/sd_generic /usr/bin/python3; do
        command -v "$tool" >/dev/null || { echo "orca_session_start: $tool is not installed" >&2; return 1; }
    done
    # Only looked for: importing pyatspi would already start an accessibility bus.
    /usr/bin/python3 -c 'import importlib.util as u, sys
sys.exit(not all(u.find_spec(m) for m in ("orca", "speechd", "pyatspi")))' 2>/dev/null ||
        { echo "orca_session_start: python3 lacks the modules of orca, speechd or pyatspi" >&2; return 1; }
    [[ -n ${DISPLAY:-} && -n ${HOME:-} && -n ${XDG_RUNTIME_DIR:-} ]] ||
        { echo "orca_session_start: DISPLAY, HOME and XDG_RUNTIME_DIR must be set" >&2; return 1; }
    [[ ${DBUS_SESSION_BUS_ADDRESS:-disabled:} != disabled:* ]] ||
        { echo "orca_session_start: no session bus of the test's own (run under dbus-run-session)" >&2; return 1; }
    dir=$XDG_RUNTIME_DIR/orca
    # The configuration below puts paths into shell commands and quoted strings as they are.
    [[ $dir != *[\'\"\$\`\\\ ]* ]] ||
        { echo "orca_session_start: $dir has quotes, blanks or dollars in it" >&2; return 1; }
    ((${#dir} < 90)) || { echo "orca_session_start: $dir is too long for a socket path" >&2; return 1; }
    if ! rm -rf "$dir" || ! mkdir -p "$dir/speechd/modules" "$dir/log" "$dir/prefs"; then
        echo "orca_session_start: cannot make $dir" >&2
        return 1
    fi
    ORCA_DIR=$dir
    ORCA_SPEECH_LOG=$dir/speech.log
    ORCA_MARK=0
    : >"$ORCA_SPEECH_LOG"

    orca_bus_start || return 1

    # speech-dispatcher with only one output module: a command that appends the text to the log.
    # Its own sound, if any, goes to ALSA's null device. "\\n" is how its parser keeps a "\n".
    cat >"$dir/speechd/speechd.conf" <<EOF
CommunicationMethod "unix_socket"
SocketPath "$dir/speechd.sock"
Timeout 0
LogLevel 3
LogDir "$dir/log"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "textlog" "sd_generic" "$dir/speechd/modules/textlog.conf"
DefaultModule "textlog"
DisableAutoSpawn
EOF
    cat >"$dir/speechd/modules/textlog.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> '$ORCA_SPEECH_LOG'"
GenericMaxChunkLength 100000
AddVoice "en" "MALE1" "default"
DefaultVoice "default"
GenericLanguage "en" "en" "utf-8"
EOF
    speech-dispatcher --run-single --timeout 0 --config-dir "$dir/speechd" --socket-path "$dir/speechd.sock" \
        --log-dir "$dir/log" --pid-file "$dir/speechd.pid" >"$dir/log/speechd.out" 2>&1 &
    ORCA_SPEECHD_PID=$!
    export SPEECHD_ADDRESS=unix_socket:$dir/speechd.sock
    # A client that finds no server would start one of its own with the user's configuration.
    export SPEECHD_CMD=/nonexistent/speech-dispatcher
    for ((i = 0; i < 100; i++)); do
        timeout 5 spd-say -O 2>/dev/null | grep -qx textlog && break
        kill -0 "$ORCA_SPEECHD_PID" 2>/dev/null || { i=100; break; }
        sleep 0.1
    done
    if ((i == 100)); then
        echo "orca_session_start: speech-dispatcher did not start: $(tail -n 1 "$dir/log/speechd.out")" >&2
        orca_session_stop
        return 1
    fi

    # Orca as /usr/bin/orca starts it, without that launcher's search for other Orcas of the
    # user: it refuses to start beside one, and --replace kills them all, the user's own screen
    # reader and the Orcas of tests running in parallel with it. The settings are the defaults
    # with speech on, and braille and sounds off, which have no device here. Messages in English,
    # whatever the locale of the machine, since the tests look for English words.
    LANGUAGE=en LC_MESSAGES=C.UTF-8 /usr/bin/python3 -c '
import sys
import pyatspi
from orca import orca
manager = orca.getSettingsManager()
manager.activate(sys.argv[1], {"enableSpeech": True, "speechServerFactory": "speechdispatcherfactory",
                              "enableBraille": False, "enableSound": False,
                              "enableTutorialMessages": False})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
' "$dir/prefs" >"$dir/log/orca.log" 2>&1 &
    ORCA_PID=$!
    if ! orca_wait_words 'Screen reader on' 30; then
        echo "orca_session_start: Orca did not start: $(tail -n 1 "$dir/log/orca.log")" >&2
        orca_session_stop
        return 1
    fi
    orca_mark
}

# orca_desktop [WIDTHxHEIGHT]: the desktop of a test under a screen reader: a private session (see
# xvfb.sh) with a session bus of its own, Xvfb and openbox, none of the settings that would change
# how the program shows or whether it serves screen readers; all of it stopped at exit, and the
# scratch folder removed.
orca_desktop() {
    unset PM_DESKTOP PM_SCALE PM_A11Y AT_SPI_BUS_ADDRESS GDK_SCALE QT_SCALE_FACTOR
    xvfb_private_session || return 1
    orca_session_bus || return 1
    xvfb_start "${1:-1280x1024}" || return 1
    trap 'orca_session_stop; xvfb_stop; rm -rf "$WORK"' EXIT
    xvfb_start_wm
}

# orca_session_bus: a session bus of the test's own, as dbus-run-session would give, in
# DBUS_SESSION_BUS_ADDRESS (up to 5 s). Stopped by orca_session_stop, after everything on it.
orca_session_bus() {
    local i file=$XDG_RUNTIME_DIR/session-bus.address
    : >"$file" || { echo "orca_session_bus: cannot write $file" >&2; return 1; }
    dbus-daemon --session --nofork --print-address=1 >"$file" 2>/dev/null &
    ORCA_BUS_PID=$!
    for ((i = 0; i < 50; i++)); do
        [[ -s $file ]] && break
        kill -0 "$ORCA_BUS_PID" 2>/dev/null || break
        sleep 0.1
    done
    [[ -s $file ]] || { echo "orca_session_bus: dbus-daemon did not start" >&2; _orca_end ORCA_BUS_PID; return 1; }
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$file")
    export DBUS_SESSION_BUS_ADDRESS
}

# orca_bus_start [off]: the accessibility bus alone, with accessibility and the screen reader turned
# on as a desktop's switch turns them on (or, with "off", both off, as a desktop session starts it
# for nobody yet), for tests that read the tree without Orca (up to 10 s). Stopped by
# orca_session_stop.
orca_bus_start() {
    local i on=1 state
    [[ ${1:-} == off ]] && on=0
    command -v /usr/libexec/at-spi-bus-launcher >/dev/null ||
        { echo "orca_bus_start: at-spi2-core is not installed" >&2; return 1; }
    [[ ${DBUS_SESSION_BUS_ADDRESS:-disabled:} != disabled:* ]] ||
        { echo "orca_bus_start: no session bus of the test's own (run under dbus-run-session)" >&2; return 1; }
    # Started here rather than by the bus on first use, so that it is ours to stop. It would not
    # start if the session bus had one already: then it would be someone else's.
    if _orca_has_owner org.a11y.Bus; then
        echo "orca_bus_start: the session bus already has an accessibility bus" >&2
        return 1
    fi
    /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=$on --screen-reader=$on \
        >"$XDG_RUNTIME_DIR/at-spi-bus-launcher.log" 2>&1 &
    ORCA_A11Y_PID=$!
    for ((i = 0; i < 100; i++)); do
        _orca_has_owner org.a11y.Bus && break
        kill -0 "$ORCA_A11Y_PID" 2>/dev/null || break
        sleep 0.1
    done
    # Asked only once the name has an owner: before, the question would start a second launcher.
    if ! _orca_has_owner org.a11y.Bus; then
        echo "orca_bus_start: no accessibility bus: $(tail -n 1 "$XDG_RUNTIME_DIR/at-spi-bus-launcher.log")" >&2
        _orca_end ORCA_A11Y_PID
        return 1
    fi
    ((on)) || return 0
    # The flags of the launcher set both; set again, they also hold with a launcher that ignores
    # them.
    orca_bus_enable || { _orca_end ORCA_A11Y_PID; return 1; }
}

# orca_bus_enable: turns accessibility and the screen reader on, as a desktop's switch does.
orca_bus_enable() {
    local property
    for property in IsEnabled ScreenReaderEnabled; do
        timeout 10 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.freedesktop.DBus.Properties.Set org.a11y.Status "$property" '<true>' >/dev/null 2>&1
    done
    if ! _orca_a11y_status | grep -q "'IsEnabled': <true>, 'ScreenReaderEnabled': <true>"; then
        echo "orca_bus_enable: the accessibility bus does not turn the screen reader on: $(_orca_a11y_status)" >&2
        return 1
    fi
}

_orca_has_owner() {
    timeout 10 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

_orca_a11y_status() {
    timeout 10 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.GetAll org.a11y.Status 2>/dev/null
}

# orca_mark: the following waits look only at what is said from now on.
orca_mark() {
    ORCA_MARK=$(stat -c %s "$ORCA_SPEECH_LOG" 2>/dev/null) ||
        { echo "orca_mark: no speech log (orca_session_start first)" >&2; ORCA_MARK=0; return 1; }
}

# orca_heard [OFFSET]: what was said since the mark (or since byte OFFSET of the log), as one line.
orca_heard() {
    tail -c +$((${1:-$ORCA_MARK} + 1)) "$ORCA_SPEECH_LOG" 2>/dev/null | tr -s '\n' ' '
}

# orca_wait_words REGEX [TIMEOUT [OFFSET]]: waits up to TIMEOUT seconds (10 unless told) until
# what was said since the mark (or since byte OFFSET of the log) matches REGEX.
orca_wait_words() {
    local regex=$1 limit=${2:-10} from=${3:-$ORCA_MARK} end heard
    [[ -f $ORCA_SPEECH_LOG ]] || { echo "orca_wait_words: no speech log (orca_session_start first)" >&2; return 1; }
    end=$((SECONDS + limit))
    while :; do
        orca_heard "$from" | grep -Eq -- "$regex" && return 0
        if [[ -n $ORCA_PID ]] && ! kill -0 "$ORCA_PID" 2>/dev/null; then
            echo "orca_wait_words: Orca has ended ($(tail -n 1 "$ORCA_DIR/log/orca.log")) before saying '$regex'" >&2
            return 1
        fi
        ((SECONDS < end)) || break
        sleep 0.1
    done
    heard=$(orca_heard "$from")
    ((${#heard} > 300)) && heard="...${heard: -300}"
    echo "orca_wait_words: nothing matching '$regex' within ${limit} s; last heard: '${heard:-nothing}'" >&2
    return 1
}

# orca_session_stop: ends Orca (which says it is off), speech-dispatcher with its module, and the
# accessibility bus with its registry, each within 5 s or killed.
orca_session_stop() {
    _orca_end ORCA_PID
    _orca_end ORCA_SPEECHD_PID
    _orca_end ORCA_A11Y_PID
    _orca_end ORCA_BUS_PID
    unset SPEECHD_ADDRESS SPEECHD_CMD
    return 0
}

_orca_end() {  # _orca_end VARIABLE-WITH-PID
    local -n pid_of=$1
    local i
    [[ -n $pid_of ]] || return 0
    kill "$pid_of" 2>/dev/null
    for ((i = 0; i < 50; i++)); do
        kill -0 "$pid_of" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid_of" 2>/dev/null && kill -KILL "$pid_of" 2>/dev/null
    wait "$pid_of" 2>/dev/null
    pid_of=
}
