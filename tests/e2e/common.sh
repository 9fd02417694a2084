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
