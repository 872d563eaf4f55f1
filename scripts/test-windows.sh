#!/usr/bin/env bash
# Cross-builds the Windows plug-ins, prismwell-render.exe, prismwell-view.exe
# and their tests with mingw-w64, checks the binaries' export and import
# tables, and runs the tests under Wine on a virtual X display, in a Wine
# prefix of the build tree's own. The Linux prismwell-render (the ci build)
# writes the files the Windows one must match.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/setup-windows.sh
cmake --preset ci >/dev/null
cmake --build --preset ci --target prismwell-render
cmake --preset windows >/dev/null
cmake --build --preset windows

source scripts/wine-env.sh
# The tests render offscreen through WGL on Wine's X11 driver.
on_display ctest --preset windows
