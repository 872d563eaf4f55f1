#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian 12 machine (as root).
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config clang clang-format-14 libclang-rt-14-dev valgrind
    libglew-dev libegl-dev libgl-dev libegl1-mesa-dev libgl1-mesa-dri libglx-mesa0
    libgtest-dev libgmock-dev libbenchmark-dev glslang-tools libcli11-dev nlohmann-json3-dev libstb-dev ffmpeg linux-perf unzip
    libglfw3-dev libimgui-dev xvfb xauth chromium
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
