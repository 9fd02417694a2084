# common.sh - what the end-to-end tests share: a scratch directory, the program under test, checks
# that count and report. Source it with the program's path as $1.
set -u
KIV=$(realpath "$1")
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
passed=0
failed=0

check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $what" >&2
    fi
}

finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# run_headless SCRIPT-TEXT: runs the program on the headless screen with that input; sets rc, err.
run_headless() {
    printf '%s\n' "$1" > script.txt
    PM_DISPLAY=headless PM_SCRIPT=script.txt timeout 30 "$KIV" 2> stderr.txt
    rc=$?
    err=$(cat stderr.txt)
}

# wait_or_kill PID: waits (at most 20 s) for the background process PID to end; sets rc to its
# status, or kills it and sets 124.
wait_or_kill() {
    local i
    for ((i = 0; i < 200; i++)); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then
        kill "$1"
        wait "$1"
        rc=124
        return
    fi
    wait "$1"
    rc=$?
}

# expected_file PATH PROGRAM [KEY=VALUE...]: the start-up file as written to PATH by PROGRAM, with
# the values of the keys given (a key that the file lacks is an error).
expected_file() {
    local path=$1 program=$2
    shift 2
    awk -v path="$path" -v program="$program" -v changes="$*" '
        BEGIN {
            ORS = "\r\n"
            n = split(changes, list, " ")
            for (i = 1; i <= n; i++) { split(list[i], kv, "="); value[kv[1]] = kv[2] }
        }
        { sub(/\r$/, "") }
        NR == 1 { print "; **** Filename was " path " "; next }
        NR == 3 { print ";argv[0] = " program; next }
        {
            key = $0; sub(/ *=.*/, "", key)
            if (NR > 4 && key in value) { printf "%-35s=%s\r\n", key, value[key]; used[key] = 1; next }
            print
        }
        END { for (k in value) if (!(k in used)) { print "no key " k > "/dev/stderr"; exit 1 } }
    ' "$E2E_DIR/../fixtures/startup.cfg"
}

# What differs, for the log of a failed comparison.
same_file() {  # same_file EXPECTED ACTUAL
    cmp -s "$1" "$2" && return 0
    diff <(tr -d '\r' < "$1") <(tr -d '\r' < "$2") | head -20 >&2
    return 1
}
