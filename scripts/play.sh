#!/usr/bin/env bash
# The README's play command: install what is missing, build, start the game. Arguments go to the game
# (see `build/tether --help`).
#
# Without a display the autoplay bot plays the first levels headless instead, one run per level on one
# data directory (a fresh temporary one unless TETHER_DATA_DIR is set), and this prints a line per level:
# its label, the outcome, the frames it took and the wall time. TETHER_PLAY_LEVELS sets how many (10; levels past
# the authored list are generated). A level lost five times in a row stops the game with one
# line and status 1, and this stops with it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${TETHER_BUILD_DIR:-$root/build}"
data="${TETHER_DATA_DIR:-}"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    args=()
    [ -n "$data" ] && args+=(--data-dir "$data")
    exec "$build/tether" "${args[@]}" "$@"
fi

levels="${TETHER_PLAY_LEVELS:-10}"
frame_cap=36000 # ten minutes of game time: a run that cannot win still ends
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -n "$data" ] || data="$work/data"
echo "tether: no display found (DISPLAY and WAYLAND_DISPLAY are unset); the bot plays $levels levels headless"

for ((run = 1; run <= levels; run++)); do
    log="$work/run$run.log"
    start=$(date +%s.%N)
    status=0
    "$build/tether" --headless --autoplay --levels 1 --frames "$frame_cap" --verbose \
        --data-dir "$data" --log "$log" "$@" 2>"$work/stderr" || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$work/stderr" >&2
        if ! grep -q 'times in a row' "$work/stderr"; then
            echo "tether: run $run failed; its log:" >&2
            cat "$log" >&2
        fi
        exit "$status"
    fi
    end=$(date +%s.%N)

    # The label of the level this run started, from the analytics line it appended.
    label=$(grep '"event":"level_started"' "$data/analytics.jsonl" 2>/dev/null | tail -n 1 |
        sed -n 's/.*"level":"\([^"]*\)".*/\1/p')
    frames=$(sed -n 's/^\[debug\] Ran \([0-9]*\) frames$/\1/p' "$log")
    losses=$(grep -c '^GameManager state change from .* to GameOverLose$' "$log" || true)
    if grep -q '^GameManager state change from .* to GameOverWin$' "$log"; then
        outcome="won"
        [ "$losses" -gt 0 ] && outcome="won ($losses lost)"
    elif [ "$losses" -gt 0 ]; then
        outcome="lost"
    else
        outcome="unfinished"
    fi
    wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
    printf 'level %-3s %-12s %6s frames  %6s s wall\n' "${label:-?}" "$outcome" "${frames:-?}" "$wall"
done
