#!/usr/bin/env bash
# Installs the Debian packages the build needs, skipping those already present. Never asks a question.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache
    libsdl2-dev libbullet-dev nlohmann-json3-dev libglm-dev libfmt-dev libcli11-dev libstb-dev
    libgtest-dev libgmock-dev libbenchmark-dev libepoxy-dev clang-format
    xvfb xauth libgl1-mesa-dri libegl-mesa0 libglx-mesa0 fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "tether: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "tether: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q >/dev/null
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
