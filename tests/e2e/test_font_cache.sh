#!/usr/bin/env bash
# The font files that fontconfig chose are remembered: a second start draws its first screen with
# the same faces without starting fontconfig, and a change to what fontconfig reads starts it again.
# So are the glyphs of the first screen: a second start draws them without rasterising any, and
# another build of the program rasterises afresh.
. "$(dirname "$0")/common.sh"
export XDG_CACHE_HOME="$WORK/cache"

# With lazy binding, the loader's log names fontconfig's functions only once they are called.
lazy=yes
readelf -d "$KIV" | grep -qE 'BIND_NOW|Flags:.* NOW' && lazy=

# start NAME [ENV...]: the first screen shot into NAME.png; sets rc, started (whether fontconfig
# was started) and rasterised (whether FreeType rendered a glyph). $program is what runs.
program=$KIV
start() {
    local name=$1
    shift
    printf 'shot %s.png\nkey Return\nkey alt+F4\n' "$name" > script.txt
    env "$@" PM_DISPLAY=headless PM_SCRIPT=script.txt LD_DEBUG=bindings LD_DEBUG_OUTPUT="$WORK/$name.log" \
        timeout 30 "$program" 2> stderr.txt
    rc=$?
    started=no
    grep -q "normal symbol \`FcInit'" "$WORK/$name".log.* && started=yes
    # Only the program's own call counts: FreeType binds the name within itself at load.
    rasterised=no
    grep "binding file $program " "$WORK/$name".log.* | grep -q "normal symbol \`FT_Load_Glyph'" && rasterised=yes
}

start cold
check "the first start ends with status 0 (got $rc)" test "$rc" -eq 0
check "the cache file is written" test -s "$XDG_CACHE_HOME/pm-font-files"
check "the glyph cache is written" test -s "$XDG_CACHE_HOME/pm-glyphs"
[ -n "$lazy" ] && check "the first start asks fontconfig" test "$started" = yes
[ -n "$lazy" ] && check "the first start rasterises" test "$rasterised" = yes

start warm
check "the second start ends with status 0 (got $rc)" test "$rc" -eq 0
check "the second start draws the same first screen" cmp -s cold.png warm.png
[ -n "$lazy" ] && check "the second start does not start fontconfig" test "$started" = no
[ -n "$lazy" ] && check "the second start rasterises no glyph" test "$rasterised" = no

# fontconfig prefers faces for the user's languages: another one is another question.
start other-language FC_LANG=de
check "another language draws the same first screen" cmp -s cold.png other-language.png
[ -n "$lazy" ] && check "another language starts fontconfig again" test "$started" = yes

# A cache file that is not one is asked about no further, and replaced.
echo "garbage" > "$XDG_CACHE_HOME/pm-font-files"
start garbage
check "a garbled cache: the same first screen" cmp -s cold.png garbage.png
[ -n "$lazy" ] && check "a garbled cache starts fontconfig" test "$started" = yes
check "a garbled cache is replaced" grep -q "^face" "$XDG_CACHE_HOME/pm-font-files"

# The glyphs are one build's rendering: another build of the program rasterises afresh.
cp "$KIV" "$WORK/other-build"
program=$WORK/other-build start other-build
check "another build draws the same first screen" cmp -s cold.png other-build.png
[ -n "$lazy" ] && check "another build rasterises" test "$rasterised" = yes

# A glyph cache that is not one is read no further, and replaced.
head -c 100 /dev/urandom > "$XDG_CACHE_HOME/pm-glyphs"
start garbled-glyphs
check "a garbled glyph cache: the same first screen" cmp -s cold.png garbled-glyphs.png
[ -n "$lazy" ] && check "a garbled glyph cache rasterises" test "$rasterised" = yes
start after-garbled-glyphs
[ -n "$lazy" ] && check "a replaced glyph cache serves again" test "$rasterised" = no

# One changed byte deep in the glyph cache: its checksum no longer holds, so the glyphs are drawn
# afresh, never read as another picture.
size=$(stat -c %s "$XDG_CACHE_HOME/pm-glyphs")
at=$((size - 40))
byte=$(od -An -tu1 -j "$at" -N1 "$XDG_CACHE_HOME/pm-glyphs" | tr -d ' ')
printf "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of="$XDG_CACHE_HOME/pm-glyphs" bs=1 seek="$at" conv=notrunc 2>/dev/null
start changed-byte
check "a changed byte in the glyph cache: the same first screen" cmp -s cold.png changed-byte.png
[ -n "$lazy" ] && check "a changed byte in the glyph cache: rasterised afresh" test "$rasterised" = yes

# A FIFO, or a link to a device, in place of either cache file: nothing waits on it, and the
# program starts as without a cache.
for name in pm-font-files pm-glyphs; do
    for planted in fifo zero; do
        rm -f "$XDG_CACHE_HOME/$name"
        if [ "$planted" = fifo ]; then mkfifo "$XDG_CACHE_HOME/$name"; else ln -s /dev/zero "$XDG_CACHE_HOME/$name"; fi
        start "$name-$planted"
        check "$name as a $planted: the program starts and ends (got $rc)" test "$rc" -eq 0
        check "$name as a $planted: the same first screen" cmp -s cold.png "$name-$planted.png"
    done
done

finish
