#!/usr/bin/env bash
# Settings from the command line: --get, --list, --set (with --new), --check and --diff read and
# write configuration files as the program does, need no display at all, and say what went wrong
# in one line with the status that scripts test.
. "$(dirname "$0")/common.sh"
DIR=$(realpath "$WORK")
export HOME="$DIR/home" XDG_STATE_HOME="$DIR/state" XDG_CACHE_HOME="$DIR/cache" XDG_CONFIG_HOME="$DIR/config"
mkdir -p "$HOME"

# No desktop and no headless screen: none is needed.
kiv() { env -u DISPLAY -u WAYLAND_DISPLAY -u PM_DISPLAY timeout 10 "$KIV" "$@" > out.txt 2> err.txt; rc=$?; }
one_line() { test "$(wc -l < err.txt)" -eq 1 && grep -q "$1" err.txt; }
stamp() { stat -c '%i %y %s' "$1"; }

kiv --help
for option in --get --list --meaning --set --new --check --diff PM_DISPLAY=vnc; do
    check "--help tells of $option" grep -q -- "$option" out.txt
done

# --- one switch on three boards, each file made as File > New makes it ------------------------------
for board in 1 2 3; do
    kiv --new --set MaxBrthTries=$board "board$board.cfg"
    check "--new makes board$board.cfg (got $rc: $(cat err.txt))" test "$rc" -eq 0 -a ! -s err.txt -a ! -s out.txt
done
for f in board1.cfg board2.cfg board3.cfg; do kiv --set EnableBrthCheck=YES "$f"; done
for board in 1 2 3; do
    expected_file "$DIR/board$board.cfg" "$KIV" EnableBrthCheck=YES MaxBrthTries=$board > expected.cfg
    check "board$board.cfg is the writer's file with the two values" same_file expected.cfg "board$board.cfg"
done

# --- --get and --list ------------------------------------------------------------------------------
kiv --get maxbrthtries EnableBrthCheck DateFormat board2.cfg
check "--get: status 0 (got $rc)" test "$rc" -eq 0
check "--get: the values in the order asked, one a line" cmp -s out.txt <(printf '2\nYES\n\n')
kiv --get MaxBrthTries NoSuchKey board2.cfg
check "--get of a key the file lacks: status 1 (got $rc)" test "$rc" -eq 1
check "--get of a key the file lacks: one line naming it ($(cat err.txt))" one_line NoSuchKey
check "--get of a key the file lacks: no values" test ! -s out.txt
kiv --list board1.cfg
check "--list: status 0 and 147 settings" test "$rc" -eq 0 -a "$(wc -l < out.txt)" -eq 147
check "--list: KEY=VALUE in the file's order" test "$(sed -n '2,3p' out.txt)" = $'EnableBrthCheck=YES\nMaxBrthTries=1'
kiv --list --meaning board1.cfg
check "--list --meaning: the key table's meaning after a tab" \
    grep -qx $'MaxBrthTries=1\tattempts allowed at the birth-date check' out.txt

# --- --set on a file edited by hand: CR LF, comments, an unknown key ------------------------------
printf '; board 4\r\n\r\nmaxbrthtries = 7\r\nEnableBrthCheck=yes\r\nDoorKey = abc\r\nDateFormat = MM/DD/YY\r\n' > hand.cfg
cp hand.cfg hand.before
kiv --set MaxBrthTries=9 DateFormat=DD.MM.YY hand.cfg
check "--set on a hand-edited file: status 0 (got $rc: $(cat err.txt))" test "$rc" -eq 0 -a ! -s err.txt
printf '; board 4\r\n\r\nmaxbrthtries = 9\r\nEnableBrthCheck=yes\r\nDoorKey = abc\r\nDateFormat = DD.MM.YY\r\n' > expected.cfg
check "--set changes the two values and no other byte" cmp -s expected.cfg hand.cfg
kiv --set MaxNameTries=4 hand.cfg
check "--set of a key the file lacks: status 0 (got $rc)" test "$rc" -eq 0
check "--set of a key the file lacks: the writer's line after the key before it" \
    test "$(sed -n '7p' hand.cfg)" = "$(printf '%-35s=4\r' MaxNameTries)"
check "--set of a key the file lacks: nothing else changed" \
    cmp -s <(sed '7d' hand.cfg) expected.cfg

# Refused: one line, nothing written at all.
cp hand.cfg hand.before
before=$(stamp hand.cfg)
while IFS='|' read -r what status assignment says; do
    kiv --set MaxBrthTries=1 "$assignment" hand.cfg
    check "$what: status $status (got $rc)" test "$rc" -eq "$status"
    check "$what: one line saying '$says' ($(cat err.txt))" one_line "$says"
    check "$what: the file untouched" test "$(stamp hand.cfg)" = "$before"
done <<'EOF'
a yes/no that is neither|2|EnableBrthCheck=maybe|EnableBrthCheck takes YES or NO.
a count beyond its control|2|MaxBrthTries=256|MaxBrthTries takes a whole number from 0 to 255.
a number that is none|2|LogType=twelve|LogType takes a whole number
a text too long|2|DateFormat=12345678901234567890|DateFormat takes at most 19 characters.
a character outside code page 437|2|DateFormat=€|code page 437
a key of no configuration|1|DoorKey=1|DoorKey is not a key of this configuration
EOF
check "refused values left the file whole" cmp -s hand.cfg hand.before

kiv --set MaxBrthTries=1 missing.cfg
check "--set on a missing file: status 1, one line (got $rc: $(cat err.txt))" \
    bash -c "test $rc -eq 1 && test \$(wc -l < err.txt) -eq 1 && grep -q missing.cfg err.txt"
check "--set on a missing file makes none without --new" test ! -e missing.cfg
kiv --new --set MaxBrthTries=1 "$DIR/no-such-folder/board.cfg"
check "--new in a folder that does not exist: status 1, one line (got $rc: $(cat err.txt))" \
    bash -c "test $rc -eq 1 && test \$(wc -l < err.txt) -eq 1 && grep -q 'Could not save' err.txt"

# A file that cannot be written, even by root: no byte may be written under a file-size limit of 0.
mkdir -p limited && cp board1.cfg limited/board.cfg
bash -c 'ulimit -f 0; exec env -u DISPLAY -u PM_DISPLAY "$@"' _ "$KIV" --set MaxBrthTries=8 limited/board.cfg 2>&1 \
    | cat > err.txt
rc=${PIPESTATUS[0]}
check "a write that fails: status 1, one line (got $rc: $(cat err.txt))" \
    bash -c "test $rc -eq 1 && test \$(wc -l < err.txt) -eq 1 && grep -q 'Could not save' err.txt"
check "a write that fails keeps the old content whole" cmp -s board1.cfg limited/board.cfg
check "a write that fails leaves no file behind" test "$(ls -A limited)" = board.cfg

# --- --check ---------------------------------------------------------------------------------------
kiv --check board1.cfg
check "--check of the program's own file: status 0, silent (got $rc)" test "$rc" -eq 0 -a ! -s out.txt -a ! -s err.txt
printf 'EnableBrthCheck = maybe\r\nMaxBrthTries=999\r\nDoorKey=1\r\n' > bad.cfg
kiv --check bad.cfg
check "--check of a file with lines not taken: status 1 (got $rc)" test "$rc" -eq 1
check "--check: Open's heading and one line for each" test "$(cat out.txt)" = "$(cat <<'EOF'
The settings of bad.cfg were read; these lines were not taken as they stand:
Line 1: EnableBrthCheck = maybe (not YES or NO: taken as NO)
Line 2: MaxBrthTries = 999 (more than 255: taken as 255)
Line 3: DoorKey = 1 (not a key of this configuration: kept, but not used)
EOF
)"
printf 'just\nsome notes\n' > notes.txt
kiv --check notes.txt
check "--check of a text that is no configuration: status 1, one line" test "$rc" -eq 1 -a "$(wc -l < err.txt)" -eq 1

# --- --diff ----------------------------------------------------------------------------------------
kiv --diff board1.cfg board1.cfg
check "--diff of the same settings: status 0, silent (got $rc)" test "$rc" -eq 0 -a ! -s out.txt
kiv --diff board1.cfg board3.cfg
check "--diff: status 1 when they differ (got $rc)" test "$rc" -eq 1
check "--diff: KEY: A -> B" test "$(cat out.txt)" = "MaxBrthTries: 1 -> 3"
kiv --diff board1.cfg missing.cfg
check "--diff with a missing file: status 2, one line (got $rc)" test "$rc" -eq 2 -a "$(wc -l < err.txt)" -eq 1

# --- command lines that cannot be used: the usage, status 2 ---------------------------------------
while IFS='|' read -r what args; do
    # shellcheck disable=SC2086
    kiv $args
    check "$what: status 2 (got $rc)" test "$rc" -eq 2
    check "$what: then the usage" test "$(sed -n 2p err.txt)" = "Usage: kivconfig [OPTION]... [FILE]"
done <<'EOF'
--get without a key|--get board1.cfg
--meaning without --list|--get --meaning MaxBrthTries board1.cfg
two commands|--get MaxBrthTries --list board1.cfg
--set without KEY=VALUE|--set MaxBrthTries board1.cfg
--diff of one file|--diff board1.cfg
EOF

finish
