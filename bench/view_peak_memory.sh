#!/usr/bin/env bash
# The most memory that a whole run of the program takes when it shows a large file: the headless
# program opens the file with File > Open, goes to its end and closes, under /usr/bin/time -v;
# the same run without opening a file gives what the program takes of itself.
# Usage: bench/view_peak_memory.sh [PROGRAM [FILE]] (defaults: build/kivconfig, the benchmarks'
# 100 MB log, which bench_viewer writes).
set -eu
KIV=$(realpath "${1:-build/kivconfig}")
FILE=$(realpath "${2:-/tmp/kivconfig-bench-100mb.log}")
[ -f "$FILE" ] || { echo "no $FILE: run bench_viewer once, or name a file" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

peak_kb() {  # peak_kb SCRIPT-TEXT: the run's maximum resident set, in kilobytes
    printf '%s\n' "$1" > script.txt
    PM_DISPLAY=headless PM_SCRIPT=script.txt /usr/bin/time -v "$KIV" 2> time.txt > /dev/null
    awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt
}

size=$(stat -c %s "$FILE")
alone=$(peak_kb $'key Return\nkey alt+F4')
shown=$(peak_kb $'key Return\nkey alt+f o\ntype '"$FILE"$'\nkey Return\nkey ctrl+End\nkey alt+F4')
awk -v size="$size" -v alone="$alone" -v shown="$shown" 'BEGIN {
    printf "file %.1f MB; peak of the run showing it %.1f MB = %.3f x the file;\n", size / 1e6, shown * 1024 / 1e6, shown * 1024 / size
    printf "the program alone %.1f MB; the rest %.1f MB = %.3f x the file\n", alone * 1024 / 1e6, (shown - alone) * 1024 / 1e6, (shown - alone) * 1024 / size
}'
