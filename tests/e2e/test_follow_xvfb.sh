#!/usr/bin/env bash
# The log viewer in a real window, under a window manager (openbox under Xvfb) and on a bare X server
# (a kiosk, xvfb-run): the view follows the log as another process appends to it, cuts it short and
# replaces it; F5 reads it again; lines selected by a drag or by Shift and an arrow key come back
# through the desktop's clipboard and primary selection as the file's lines, without their
# carriage returns.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
# The desktop's libraries keep memory until the process ends; the headless runs check leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset PM_DESKTOP PM_SCALE GDK_SCALE QT_SCALE_FACTOR
DIR=$(realpath "$WORK")
LOG=$DIR/kiv.log
PROGRAM='KiV Configurator ver .170a'

keys() { xdotool key --delay 20 "$@" 2>/dev/null; }
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
primary() { xclip -o -selection primary 2>/dev/null; }
log_lines() { for ((i = $1; i <= $2; i++)); do printf 'line %d of the log\r\n' "$i"; done; }

# last_in_view_is TEXT: the last line in view, selected with Shift+Up and copied, is TEXT.
last_in_view_is() {
    keys Escape shift+Up ctrl+c
    [ "$(clipboard)" = "$1" ]
}
# view_holds FILE: Select All and Copy give the file's lines, with line feeds alone.
view_holds() {
    keys ctrl+a ctrl+c
    [ "$(clipboard)" = "$(tr -d '\r' < "$1")" ]
}

# within_file TEXT: TEXT is a run of the file's lines as they stand, carriage returns taken off.
within_file() {
    local content
    content=$(tr -d '\r' < "$LOG")
    [[ $1 != *$'\r'* && $'\n'$content$'\n' == *$'\n'$1$'\n'* ]]
}

# follow_on DESKTOP: the whole run, with openbox or on the bare server.
follow_on() {
    local on=$1
    xvfb_start 1024x768 || return
    if [ "$on" = openbox ]; then xvfb_start_wm || return; fi
    xvfb_release_keys || return
    rm -f "$LOG"

    log_lines 1 80 > "$LOG"
    env -u PM_DISPLAY -u PM_SCRIPT timeout 90 "$KIV" "$LOG" 2> stderr.txt &
    pid=$!
    main=$(xvfb_past_about "$PROGRAM")
    check "$on: the main window opens with the log" test -n "$main"
    [ -n "$main" ] || { xvfb_stop; return; }
    focus "$main"

    keys ctrl+End
    check "$on: Ctrl+End shows the last line" eventually last_in_view_is "line 80 of the log"
    check "$on: and the line selected is the primary selection" test "$(primary)" = "line 80 of the log"

    log_lines 81 95 >> "$LOG"
    check "$on: lines that another process appends show, the last in view" eventually last_in_view_is "line 95 of the log"
    check "$on: the view holds the whole file" view_holds "$LOG"

    printf 'after the cut\r\n' > "$DIR/short"
    truncate -s 0 "$LOG" && cat "$DIR/short" >> "$LOG"
    check "$on: a file cut short is read again" eventually view_holds "$LOG"

    log_lines 200 260 > "$LOG.new" && mv "$LOG.new" "$LOG"
    check "$on: a file replaced under its name (a log rotated) is read again" eventually view_holds "$LOG"

    printf 'LINE' | dd of="$LOG" conv=notrunc status=none  # the same size, the same file
    sleep 1
    keys F5
    check "$on: F5 reads the file again" eventually view_holds "$LOG"

    # A drag over lines in the middle of the view: consecutive lines of the file, whole.
    keys ctrl+Home
    xdotool mousemove --window "$main" 200 120 mousedown 1 mousemove --window "$main" 200 170 \
        mousemove --window "$main" 200 200 mouseup 1
    keys ctrl+c
    dragged=$(clipboard)
    check "$on: a drag selects several lines" test "$(printf '%s\n' "$dragged" | wc -l)" -ge 3
    check "$on: which are the file's own lines, whole, in order, without carriage returns" within_file "$dragged"
    check "$on: and the primary selection too" test "$(primary)" = "$dragged"

    keys ctrl+q
    xvfb_wait_program
    check "$on: Ctrl+Q ends it, nothing being unsaved (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
    xvfb_stop
}

xvfb_private_session || exit 1
follow_on openbox
follow_on "no window manager"
finish
