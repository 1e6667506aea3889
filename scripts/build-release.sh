#!/usr/bin/env bash
# The optimised Release build, the one to ship and the one the benchmarks measure, into build-rel/ (or
# $TETHER_RELEASE_DIR): -O3 with link-time optimisation, and profile-guided optimisation trained on this
# very source. Three steps in the same build folder (cmake/Optimisation.cmake):
#
#   1. an instrumented build of the executable (TETHER_PGO=generate);
#   2. a training run: the autoplay bot plays 40 generated levels, 51 to 90 (seed 7), levels that no
#      benchmark plays, so that the figures measured afterwards are not the training's own;
#   3. the optimised build of everything from that profile (TETHER_PGO=use).
#
# Extra arguments go to cmake in both builds (e.g. -DTETHER_BUILD_TESTS=OFF). TETHER_PGO=0 in the
# environment leaves the profile out (an -O3, link-time optimised build in one step).
#
#     bash scripts/build-release.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TETHER_RELEASE_DIR:-$root/build-rel}"
"$root/scripts/setup.sh"

configure() { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null; }

if [ "${TETHER_PGO:-1}" = 0 ]; then
    configure -DTETHER_PGO= "${@}"
    cmake --build "$build" --parallel "$(nproc)"
    exit 0
fi

profile="$build/pgo-profile"
training="$(mktemp -d)"
trap 'rm -rf "$training"' EXIT

echo "tether: release build, step 1 of 3: the instrumented executable"
rm -rf "$profile"
configure -DTETHER_PGO=generate -DTETHER_PGO_DIR="$profile" "${@}"
cmake --build "$build" --parallel "$(nproc)" --target tether

echo "tether: release build, step 2 of 3: the training run (generated levels 51 to 90)"
mkdir -p "$training/data"
printf '{"Level":50,"tutorialDone":true}' | base64 -w0 >"$training/data/qvpp"
# A lost level ends the run early: the profile of what was played still serves.
if ! "$build/tether" --headless --autoplay --levels 40 --frames 100000 --seed 7 --data-dir "$training/data" \
    --log "$training/log" >/dev/null 2>&1; then
    echo "tether: the training run ended early; building from what it played. Its log ends:" >&2
    tail -n 3 "$training/log" >&2 || true
fi
[ -n "$(ls -A "$profile" 2>/dev/null)" ] || { echo "tether: the training run wrote no profile to $profile" >&2; exit 1; }

echo "tether: release build, step 3 of 3: the build from the profile"
configure -DTETHER_PGO=use -DTETHER_PGO_DIR="$profile" "${@}"
cmake --build "$build" --parallel "$(nproc)"
