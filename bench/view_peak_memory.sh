#!/usr/bin/env bash
# The most memory that a whole run of the program takes when it shows a large file: the headless
# program opens the file with File > Open, goes to its end and closes, under /usr/bin/time -v;
# the same run without opening a file gives what the program takes of itself, and a run that
# follows a copy of the file while another process appends to it (10 MB of log lines in 3 s) what
# following takes.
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
cp "$FILE" followed.log
line=$(printf '2026-12-30 10:00:00 node 1 call-back to 555-0100 verified, caller let on%36s\r\n' '')
(for ((i = 0; i < 60; i++)); do
    for ((j = 0; j < 1750; j++)); do printf '%s' "$line"; done >> followed.log
    sleep 0.05
done) &
writer=$!
followed=$(peak_kb $'key Return\nkey alt+f o\ntype '"$WORK/followed.log"$'\nkey Return\nkey ctrl+End\nwait 3500\nkey alt+F4')
wait "$writer"
grown=$(stat -c %s followed.log)
awk -v size="$size" -v alone="$alone" -v shown="$shown" -v followed="$followed" -v grown="$grown" 'BEGIN {
    printf "file %.1f MB; peak of the run showing it %.1f MB = %.3f x the file;\n", size / 1e6, shown * 1024 / 1e6, shown * 1024 / size
    printf "the program alone %.1f MB; the rest %.1f MB = %.3f x the file\n", alone * 1024 / 1e6, (shown - alone) * 1024 / 1e6, (shown - alone) * 1024 / size
    printf "following it as it grew to %.1f MB: peak %.1f MB, the rest %.3f x the file as it grew\n", grown / 1e6, followed * 1024 / 1e6, (followed - alone) * 1024 / grown
}'
