#!/usr/bin/env bash
# The README's pictures are what the program shows now: tools/screenshots.sh takes them again and
# every pixel is compared with the committed ones.
. "$(dirname "$0")/common.sh"
TOP=$(cd "$E2E_DIR/../.." && pwd)

bash "$TOP/tools/screenshots.sh" "$KIV" "$WORK/shots" 2> stderr.txt
rc=$?
check "the screenshot script ends with status 0 (got $rc: $(cat stderr.txt))" test "$rc" -eq 0 -a ! -s stderr.txt
for shot in basic-dialog saved-file; do
    check "docs/$shot.png is what the program shows now; if the change is meant, take the pictures again with: bash tools/screenshots.sh build/kivconfig" \
        python3 "$E2E_DIR/png.py" same "$TOP/docs/$shot.png" "$WORK/shots/$shot.png"
done
finish
