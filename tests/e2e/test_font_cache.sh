#!/usr/bin/env bash
# The font files that fontconfig chose are remembered: a second start draws its first screen with
# the same faces without starting fontconfig, and a change to what fontconfig reads starts it again.
. "$(dirname "$0")/common.sh"
export XDG_CACHE_HOME="$WORK/cache"

# With lazy binding, the loader's log names fontconfig's functions only once they are called.
lazy=yes
readelf -d "$KIV" | grep -qE 'BIND_NOW|Flags:.* NOW' && lazy=

# start NAME [ENV...]: the first screen shot into NAME.png; sets rc and started (whether
# fontconfig was started).
start() {
    local name=$1
    shift
    printf 'shot %s.png\nkey Return\nkey alt+F4\n' "$name" > script.txt
    env "$@" PM_DISPLAY=headless PM_SCRIPT=script.txt LD_DEBUG=bindings LD_DEBUG_OUTPUT="$WORK/$name.log" \
        timeout 30 "$KIV" 2> stderr.txt
    rc=$?
    started=no
    grep -q "normal symbol \`FcInit'" "$WORK/$name".log.* && started=yes
}

start cold
check "the first start ends with status 0 (got $rc)" test "$rc" -eq 0
check "the cache file is written" test -s "$XDG_CACHE_HOME/pm-font-files"
[ -n "$lazy" ] && check "the first start asks fontconfig" test "$started" = yes

start warm
check "the second start ends with status 0 (got $rc)" test "$rc" -eq 0
check "the second start draws the same first screen" cmp -s cold.png warm.png
[ -n "$lazy" ] && check "the second start does not start fontconfig" test "$started" = no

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

finish
