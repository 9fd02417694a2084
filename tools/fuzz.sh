#!/usr/bin/env bash
# Builds the fuzz harnesses (clang, AddressSanitizer and UndefinedBehaviorSanitizer, in build-fuzz/)
# and runs them side by side, each for SECONDS (30 unless given), from its seeds in
# fuzz/corpus/NAME. Fails when any of them finds a fault: the input that caused it is left in
# build-fuzz/findings/ and the command that replays it is printed. What the runs learn is kept in
# build-fuzz/corpus/, never in the tree, and a later run starts from it.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-30}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac

bash tools/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target fuzzers

export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
findings=build-fuzz/findings
mkdir -p "$findings"
# The harnesses' scratch folders, which a crash leaves behind, stay in the build folder too.
export TMPDIR=$PWD/build-fuzz/tmp
mkdir -p "$TMPDIR"

# -timeout: an input that runs this long counts as a hang.
fuzz() {
  local harness=$1 name=$2 seeds=fuzz/corpus/$2 learned=build-fuzz/corpus/$2 options=()
  mkdir -p "$learned"
  [ -d "$seeds" ] || seeds=
  # The window system keeps its glyphs and fonts for the life of the process, so that many inputs
  # of the entry field end with more memory held than before, and a leak check after each would
  # take most of the time: its leaks are looked for once, when the run ends.
  [ "$name" = entryfield ] && options=(-detect_leaks=0)
  "$harness" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "${options[@]}" \
    -artifact_prefix="$findings/$name-" "$learned" $seeds >"$findings/$name.log" 2>&1
}

names=()
pids=()
for harness in build-fuzz/fuzz/fuzz_*; do
  name=${harness##*/fuzz_}
  rm -f "$findings/$name"-*
  fuzz "$harness" "$name" &
  names+=("$name")
  pids+=($!)
done
echo "fuzz: ${names[*]}, ${seconds} s each, side by side"

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  log=$findings/$name.log
  if wait "${pids[$i]}"; then
    echo "fuzz: $name: $(grep -E '^stat::number_of_executed_units' "$log" | grep -oE '[0-9]+$') inputs, no finding"
    continue
  fi
  failed=$((failed + 1))
  echo "fuzz: $name FOUND A FAULT (the whole log: $log):" >&2
  grep -vE '^#[0-9]+|^INFO:|^stat::' "$log" | head -60 >&2
  for input in "$findings/$name"-*; do
    [ -f "$input" ] && echo "fuzz: replay: LSAN_OPTIONS=$LSAN_OPTIONS build-fuzz/fuzz/fuzz_$name $input" >&2
  done
done
echo "fuzz: $((${#names[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
