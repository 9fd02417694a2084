#!/usr/bin/env bash
# The program on the headless screen, driven by scripts: how it starts and ends, and how it
# refuses bad settings before anything runs.
. "$(dirname "$0")/common.sh"

# The About box greets the operator; Enter dismisses it. A run that takes a shot and closes the
# window ends with status 0 and leaves debug.output empty, also when it held something before.
echo "left over" > debug.output
run_headless $'shot first.png\nkey Return\nkey alt+F4'
check "Alt+F4 ends the program with status 0 (got $rc: $err)" test "$rc" -eq 0
check "nothing on stderr" test -z "$err"
check "the shot was written" test -s first.png
check "debug.output exists and is empty" test -f debug.output -a ! -s debug.output

# The system menu's Close by the keyboard, and by the mouse on the system menu button.
run_headless $'key Return\nkey alt+space\nkey c'
check "the system menu's Close ends the program (got $rc)" test "$rc" -eq 0
run_headless $'key Return\nclick 10 10\nkey Up Return'
check "Close chosen from the system menu with the mouse and arrows (got $rc)" test "$rc" -eq 0

# File > Save before any file is chosen: a message box, and the program goes on to its normal end.
run_headless $'key Return\nkey alt+f s\nshot box.png\nkey Return\nkey alt+F4'
check "a refused save ends normally later (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "nothing was written" test "$(ls)" = "$(printf 'box.png\ndebug.output\nfirst.png\nscript.txt\nstderr.txt')"

# A script that is used up while the program still waits fails, in one line.
run_headless $'key Return\nkey alt+f\nkey Escape'
check "a used-up script fails (got $rc)" test "$rc" -ne 0 -a "$rc" -ne 124
check "one line says so ($err)" test "$(printf '%s\n' "$err" | wc -l)" -eq 1 -a -n "$err"

# Bad settings: one clear line and a non-zero status, before any window exists.
bad() {  # bad DESCRIPTION EXPECTED-TEXT ENV...
    local what=$1 expect=$2
    shift 2
    env "$@" timeout 10 "$KIV" 2> stderr.txt
    rc=$?
    err=$(cat stderr.txt)
    check "$what: non-zero status (got $rc)" test "$rc" -ne 0 -a "$rc" -ne 124
    check "$what: one line naming it ($err)" \
        bash -c '[ "$(printf "%s\n" "$1" | wc -l)" -eq 1 ] && [[ $1 == *"$2"* ]]' _ "$err" "$expect"
    check "$what: no debug.output written" test ! -e debug.output
}
rm -f debug.output
printf 'key alt+F4\n' > good.txt
printf 'key alt+F4\nfrobnicate 3\n' > unknown-action.txt
printf '# a comment\n\nkey Return Nokey\n' > unknown-key.txt
bad "a malformed screen size" "PM_SCREEN" PM_DISPLAY=headless PM_SCREEN=1024by768 PM_SCRIPT=good.txt
bad "an unreadable script" "missing.txt" PM_DISPLAY=headless PM_SCRIPT=missing.txt
bad "an unknown action" "unknown-action.txt:2" PM_DISPLAY=headless PM_SCRIPT=unknown-action.txt
bad "an unknown key name" "unknown-key.txt:3" PM_DISPLAY=headless PM_SCRIPT=unknown-key.txt
bad "an unknown display" "PM_DISPLAY" PM_DISPLAY=teletype
bad "no desktop to open a window on" "PM_DISPLAY=vnc" -u DISPLAY -u WAYLAND_DISPLAY PM_DISPLAY=sdl
check "no desktop: the headless screen, which needs a script, is not offered ($err)" \
    bash -c '[[ $1 != *headless* ]]' _ "$err"
# Nothing would drive a headless screen without a script: refused at the start, not at its end.
bad "a headless screen without a script" "PM_DISPLAY=headless needs PM_SCRIPT=FILE" -u PM_SCRIPT PM_DISPLAY=headless
check "a headless screen without a script: status 2 (got $rc)" test "$rc" -eq 2
bad "a headless screen with an empty PM_SCRIPT" "needs PM_SCRIPT=FILE" PM_SCRIPT= PM_DISPLAY=headless

finish
