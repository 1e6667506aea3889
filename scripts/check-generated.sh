#!/usr/bin/env bash
# The check that every generated level can be won: the autoplay bot plays PAIRS (seed, level) pairs, the
# levels spread from the first generated one (after the authored list) to 60 as the player sees them, each
# from a save at that level in a data directory of its own, headless, capped at three minutes of game
# time. Runs JOBS at once (the number of cores).
# Prints one line per pair that was not won, then a summary with the wins per wall-second; the status is
# 0 only when every pair was won.
#
#     bash scripts/check-generated.sh [PAIRS]        (200 pairs by default; JOBS=4 to set the parallelism)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TETHER_BUILD_DIR:-$root/build}"
pairs="${1:-200}"
jobs="${JOBS:-$(nproc)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The number of authored levels: the entries of AllLevels.
authored=$(sed -n 's/.*"AllLevels": *\[\(.*\)\].*/\1/p' "$root/assets/_Configuration/Levels.json" | tr ',' '\n' |
    grep -c '"')
span=$((60 - authored))

# One pair: "seed level" in, "won|lost|unfinished seed label" out.
play_pair() {
    local seed=$1 level=$2 dir="$work/$1-$2"
    mkdir -p "$dir/data"
    printf '{"Level":%d,"tutorialDone":true}' "$level" | base64 -w0 >"$dir/data/qvpp"
    "$build/tether" --headless --autoplay --levels 1 --frames 10800 --seed "$seed" --data-dir "$dir/data" \
        --log "$dir/log" >/dev/null 2>&1 || true
    local outcome=unfinished
    if grep -q ' to GameOverWin$' "$dir/log"; then
        outcome=won
    elif grep -q ' to GameOverLose$' "$dir/log"; then
        outcome=lost
    fi
    echo "$outcome $seed $((level + 1))"
    rm -rf "$dir"
}
export -f play_pair
export build work

start=$(date +%s.%N)
for ((i = 0; i < pairs; i++)); do
    echo "$((1000 + i)) $((authored + (i * 7) % span))"
done | xargs -P "$jobs" -n 2 bash -c 'play_pair "$@"' _ >"$work/results"
end=$(date +%s.%N)

won=$(grep -c '^won ' "$work/results" || true)
grep -v '^won ' "$work/results" | sort -k3 -n | sed 's/^\([a-z]*\) \([0-9]*\) \([0-9]*\)$/seed \2 level \3: \1/' || true
awk -v w="$won" -v n="$pairs" -v a="$start" -v b="$end" \
    'BEGIN { printf "%d of %d generated levels won in %.1f s wall (%.1f wins per wall-second)\n", w, n, b - a, w / (b - a) }'
[ "$won" -eq "$pairs" ]
