#!/usr/bin/env bash
# Installs what the Windows cross build and its Wine test run need on a fresh
# Debian 12 machine (as root), and unpacks Debian's source packages of the
# libraries the Windows binaries use once into build/windows-deps/: Debian
# ships none of them built for Windows, so the build compiles them (GLEW for
# every binary; GLFW, Dear ImGui, stb, nlohmann-json and CLI11 for the tools).
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"

packages=(
    cmake ninja-build dpkg-dev libgtest-dev glslang-tools
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

deps=build/windows-deps
# <source package> <a file its unpacked tree holds>
sources=(
    "glew src/glew.c"
    "glfw3 CMakeLists.txt"
    "imgui imgui.cpp"
    "libstb stb_image.h"
    "nlohmann-json3 single_include/nlohmann/json.hpp"
    "cli11 include/CLI/CLI.hpp"
)
mkdir -p "$deps"
for entry in "${sources[@]}"; do
    package=${entry%% *} file=${entry#* }
    ! compgen -G "$deps/$package-[0-9]*/$file" >/dev/null || continue
    # apt-get source needs a deb-src entry for the suite the binaries come from.
    if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        . /etc/os-release
        $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${VERSION_CODENAME}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
        $sudo apt-get update -qq
    fi
    rm -rf "$deps/$package"-[0-9]* "$deps/$package"_*
    # As root, apt fetches into a folder its sandbox user cannot write: let it be root.
    (cd "$deps" && apt-get source -qq -o APT::Sandbox::User="$(id -un)" "$package" >/dev/null)
    compgen -G "$deps/$package-[0-9]*/$file" >/dev/null || { echo "$package source not found in $deps" >&2; exit 1; }
done
