#!/usr/bin/env bash
# Whatever name a program of the window system is started by, the first argument that its main
# receives is the canonical path of its executable.
. "$(dirname "$0")/common.sh"
PROBE=$(realpath "$2")

mkdir -p bin sub
cp "$PROBE" bin/probe
ln -s ../bin/probe sub/link
ln -s bin linkdir
expect=$(realpath bin/probe)
for how in "$expect" bin/probe ./bin/probe sub/link "$WORK/sub/../sub/link" linkdir/probe "$WORK/linkdir/../bin/probe"; do
    got=$("$how")
    check "started as $how: $got" test "$got" = "$expect"
done
got=$(cd sub && PATH=.:$PATH link)
check "started by a search of PATH: $got" test "$got" = "$expect"
got=$(bash -c 'exec -a some-other-name "$1"' _ bin/probe)
check "started with another name: $got" test "$got" = "$expect"
finish
