#!/usr/bin/env bash
# What an unlucky operator (or an attacker) puts in the program's way on the headless screen:
# save targets that refuse the file, and whatever stands at "debug.output" when it starts. The
# program never hangs and never dies of a signal: it reports, goes on, and ends with status 0.
. "$(dirname "$0")/common.sh"
DIR=$(realpath "$WORK")

# --- save targets --------------------------------------------------------------------------------
# A configuration whose kept text value is larger than a pipe holds, so that a reader that leaves
# early leaves the writer with more to write.
{ printf 'EnableBrthCheck = YES\n'; printf 'DateFormat = '; head -c 900000 /dev/zero | tr '\0' x; printf '\n'; } > big.cfg

# save_to TARGET [ANSWER]: opens big.cfg, makes TARGET the save path with File > New, saves (with
# the keys that answer a question first), dismisses the report, quits; sets rc and err as
# run_headless does.
save_to() {
    run_headless "$(printf 'key Return\nkey alt+f o\ntype %s\nkey Return\nkey alt+f n\ntype %s\nkey Return\nkey alt+f s\n%skey Return\nkey alt+F4' \
        "$DIR/big.cfg" "$1" "${2:+$2$'\n'}")"
}
leftovers() { ls -A "$DIR" | grep -c '\.tmp' ; }

mkfifo nobody-reads
save_to "$DIR/nobody-reads"
check "a FIFO that nobody reads: reported, no hang, status 0 (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"

mkfifo reader-leaves
head -c 100 reader-leaves > /dev/null &
reader=$!
save_to "$DIR/reader-leaves"
wait "$reader"
check "a FIFO whose reader leaves: reported, no SIGPIPE, status 0 (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"

printf 'earlier\r\n' > limited.cfg
# Yes to the question whether to replace it, which is not a configuration file.
(ulimit -f 2 && save_to "$DIR/limited.cfg" "key Left Return" && exit "$rc")
rc=$?
check "a file-size limit: reported, no SIGXFSZ, status 0 (got $rc)" test "$rc" -eq 0
check "the earlier file is whole" test "$(cat limited.cfg)" = $'earlier\r'
check "no temporary file is left ($(ls -A "$DIR"))" test "$(leftovers)" -eq 0

save_to /dev/full
check "a full device: reported, status 0 (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "the device is still there" test -c /dev/full

# --- debug.output --------------------------------------------------------------------------------
# Only a regular file of that name, with no other names, is emptied, and a missing one created.
start() { run_headless $'key Return\nkey alt+F4'; }
mkdir starts && cd starts || exit 1

start
check "debug.output is created empty" test -f debug.output -a ! -s debug.output
printf 'old output\n' > debug.output
start
check "an earlier debug.output is emptied" test -f debug.output -a ! -s debug.output

rm debug.output
printf 'precious\n' > precious
ln -s precious debug.output
start
check "through a symbolic link nothing is emptied (got $rc)" test "$rc" -eq 0 -a "$(cat precious)" = precious
check "the link stays" test -L debug.output

rm debug.output
ln precious debug.output
start
check "a file with another name is left alone (got $rc)" test "$rc" -eq 0 -a "$(cat precious)" = precious

rm debug.output
mkfifo debug.output
start
check "a FIFO neither hangs the start nor is replaced (got $rc: $err)" test "$rc" -eq 0 -a -p debug.output

finish
