#!/usr/bin/env bash
# The performance figures, each beside its goal: makes the optimised Release build in build-rel/ (or
# $TETHER_BENCH_DIR; scripts/build-release.sh), runs the benchmark programs that measure the goals, then
# repeats every "(goal ...)" line they printed (with the rows of a table under such a line) in one summary
# at the end. Run it on an idle machine: wall clocks and caches are shared.
#
#     bash scripts/bench.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TETHER_BENCH_DIR:-$root/build-rel}"
# The optimised Release build (link-time and profile-guided optimisation), benchmarks but no tests.
TETHER_RELEASE_DIR="$build" "$root/scripts/build-release.sh" -DTETHER_BUILD_TESTS=OFF

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# program and its benchmark filter ("" runs all of it)
runs=(
    "bench_physics|"                                                   # frame / raw step, 200 and 3,200 walls
    "bench_autoplay|AutoplayLevels|PlayedFrame/[0-9]+/0/|RawLevelStep" # played frame / raw step; autoplay speed
    "bench_levelload|"                                                 # level loads; start-up in process
    "bench_startup|"                                                   # headless start-up of the executable
    "bench_window|"                                                    # window frame times, start-up, memory
)
for run in "${runs[@]}"; do
    program="${run%%|*}"
    filter="${run#*|}"
    echo "== $program"
    "$build/bench/$program" ${filter:+--benchmark_filter="$filter"} | tee "$out/$program.txt"
done

echo
echo "== Summary: every figure beside its goal"
for run in "${runs[@]}"; do
    program="${run%%|*}"
    # a goal line, and the rows of a table under it (up to the next blank line)
    awk -v p="$program" '/\(goal/ { on = 1 } on && NF == 0 { on = 0 } on { print p ": " $0 }' "$out/$program.txt"
done
