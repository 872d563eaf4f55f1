#!/usr/bin/env bash
# Cross-builds the Windows plug-ins and their tests with mingw-w64, checks the
# DLLs' export and import tables, and runs the tests under Wine on a virtual
# X display, in a Wine prefix of the build tree's own.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-windows.sh
cmake --preset windows >/dev/null
cmake --build --preset windows

source scripts/wine-env.sh
# The tests render offscreen through WGL on Wine's X11 driver.
on_display ctest --preset windows
