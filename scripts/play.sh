#!/usr/bin/env bash
# The README's play command: install what is missing, build, start the game. Without a display the
# game runs headless instead. Arguments go to the game (see `build/tether --help`).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${TETHER_BUILD_DIR:-$root/build}"
data="${TETHER_DATA_DIR:-}"
args=()
[ -n "$data" ] && args+=(--data-dir "$data")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "tether: no display found (DISPLAY and WAYLAND_DISPLAY are unset); running headless"
    exec "$build/tether" --headless --seconds 5 "${args[@]}" "$@"
fi
exec "$build/tether" "${args[@]}" "$@"
