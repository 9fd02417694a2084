#!/usr/bin/env bash
# The command line: --help and --version answer without a window, anything unknown is refused
# with the usage, and "kivconfig FILE" opens FILE at start as File > Open does.
. "$(dirname "$0")/common.sh"
DIR=$(realpath "$WORK")

# Answers that need no desktop: no DISPLAY and no headless screen.
nodesk() { env -u DISPLAY -u WAYLAND_DISPLAY -u PM_DISPLAY timeout 10 "$KIV" "$@" > out.txt 2> err.txt; rc=$?; }

for opt in --help -h; do
    nodesk "$opt"
    check "$opt: status 0 (got $rc)" test "$rc" -eq 0
    check "$opt: the usage on stdout" grep -q '^Usage: kivconfig \[OPTION\]\.\.\. \[FILE\]$' out.txt
    check "$opt: every option in it" bash -c 'grep -q -- "--help" out.txt && grep -q -- "--version" out.txt'
    check "$opt: nothing on stderr" test ! -s err.txt
done
nodesk --version
check "--version: status 0 (got $rc)" test "$rc" -eq 0
check "--version: one line, name and version ($(cat out.txt))" grep -qx 'kivconfig [0-9][0-9.]*[a-z]*' out.txt
check "--version: one line only" test "$(wc -l < out.txt)" -eq 1

# Refused: one line naming the problem, then the usage, on stderr; status 2; no window.
refused() {  # refused DESCRIPTION FIRST-LINE ARG...
    local what=$1 first=$2
    shift 2
    nodesk "$@"
    check "$what: status 2 (got $rc)" test "$rc" -eq 2
    check "$what: says '$first' ($(head -n 1 err.txt))" test "$(head -n 1 err.txt)" = "$first"
    check "$what: then the usage" test "$(sed -n 2p err.txt)" = "Usage: kivconfig [OPTION]... [FILE]"
    check "$what: nothing on stdout" test ! -s out.txt
}
refused "an unknown long option" "kivconfig: unknown option '--bogus'" --bogus
refused "an unknown short option, after a file" "kivconfig: unknown option '-x'" notes.txt -x
refused "two files" "kivconfig: one file only: 'a.cfg' and 'b.cfg'" a.cfg b.cfg
refused "a path too long to save to" "kivconfig: the path of '/$(printf 'p%.0s' $(seq 300))' is longer than 259 characters" \
    "/$(printf 'p%.0s' $(seq 300))"

# kivconfig FILE: after the About box FILE shows as File > Open shows it (the same screen) and is
# the file that File > Save writes, by its full path. The file is a configuration file as the
# program writes it, so that nothing about its settings is asked.
mkdir -p sub
expected_file /elsewhere/kiv.cfg "$KIV" > sub/kiv.cfg  # an earlier configuration
cp sub/kiv.cfg before.cfg
printf 'key Return\nshot %s\nkey alt+F4\n' "$DIR/started.png" > script.txt
(cd sub && PM_DISPLAY=headless PM_SCRIPT=../script.txt timeout 30 "$KIV" kiv.cfg 2> ../stderr.txt)
rc=$?
check "kivconfig FILE ends normally (got $rc: $(cat stderr.txt))" test "$rc" -eq 0 -a ! -s stderr.txt
run_headless $'key Return\nkey alt+f o\ntype sub/kiv.cfg\nkey Return\nshot opened.png\nkey alt+F4'
check "File > Open of the same file ends normally (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "FILE shows as File > Open shows it" cmp -s started.png opened.png
check "showing it writes nothing" cmp -s sub/kiv.cfg before.cfg

# The path as the system resolves it: "lnk/.." is the folder above the one that lnk leads to, as
# cat lnk/../kiv.cfg finds it; a link as the last name is the name that Save writes through.
mkdir -p other/inner
ln -s "$DIR/other/inner" sub/lnk
ln -s kiv.cfg sub/alias.cfg
while read -r name target written; do
    cp before.cfg "$written"
    printf 'key Return\nkey alt+f s\nkey alt+F4\n' > script.txt
    (cd sub && PM_DISPLAY=headless PM_SCRIPT=../script.txt timeout 30 "$KIV" "$name" 2> ../stderr.txt)
    rc=$?
    check "kivconfig $name, then Save, ends normally (got $rc: $(cat stderr.txt))" test "$rc" -eq 0 -a ! -s stderr.txt
    expected_file "$DIR/$target" "$KIV" > expected.cfg
    check "kivconfig $name: Save wrote $written, named $target" same_file expected.cfg "$written"
done <<EOF
kiv.cfg sub/kiv.cfg sub/kiv.cfg
./kiv.cfg sub/kiv.cfg sub/kiv.cfg
../sub/./kiv.cfg sub/kiv.cfg sub/kiv.cfg
$DIR/sub/kiv.cfg sub/kiv.cfg sub/kiv.cfg
lnk/../kiv.cfg other/kiv.cfg other/kiv.cfg
alias.cfg sub/alias.cfg sub/kiv.cfg
EOF
check "the link as the last name is still a link" test -L sub/alias.cfg

# A FILE that does not exist yet, in a folder that exists: a new configuration, said once after
# the About box (a message that Enter answers), and Save creates FILE.
printf 'key Return\nshot said.png\nkey Return\nshot answered.png\nkey alt+f s\nkey alt+F4\n' > script.txt
PM_DISPLAY=headless PM_SCRIPT=script.txt timeout 30 "$KIV" new.cfg 2> stderr.txt
rc=$?
check "a new FILE, Save: the program ends normally (got $rc: $(cat stderr.txt))" test "$rc" -eq 0 -a ! -s stderr.txt
check "a new FILE: a message comes, and Enter answers it" bash -c 'test -s said.png && ! cmp -s said.png answered.png'
expected_file "$DIR/new.cfg" "$KIV" > expected.cfg
check "a new FILE: Save created it, 151 lines" test -f new.cfg -a "$(wc -l < new.cfg 2>/dev/null)" = 151
check "a new FILE: a configuration of the settings at start" same_file expected.cfg new.cfg

# A FILE in a folder that does not exist is reported (the message box that Enter answers); the
# program goes on, and neither the file nor its folder is created, nor made the save target.
printf 'key Return\nkey Return\nkey alt+f s\nkey Return\nkey alt+F4\n' > script.txt
PM_DISPLAY=headless PM_SCRIPT=script.txt timeout 30 "$KIV" nowhere/missing.cfg 2> stderr.txt
rc=$?
check "a FILE in a missing folder: the program goes on (got $rc: $(cat stderr.txt))" test "$rc" -eq 0 -a ! -s stderr.txt
check "a FILE in a missing folder is not created, nor made the save target" test ! -e nowhere

finish
