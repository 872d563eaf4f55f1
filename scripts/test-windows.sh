#!/usr/bin/env bash
# Cross-builds the Windows plug-ins and their tests with mingw-w64, checks the
# DLLs' export and import tables, and runs the tests under Wine on a virtual
# X display, in a Wine prefix of the build tree's own.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-windows.sh
cmake --preset windows >/dev/null
cmake --build --preset windows

export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all
# Runs a command on a virtual X display of its own, and lets Wine's processes
# end before the display goes.
on_display() { xvfb-run -a sh -c '"$@"; rc=$?; wineserver --wait; exit $rc' sh "$@"; }

if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "Creating the Wine prefix $WINEPREFIX" >&2
    # Wine talks a lot while it sets a prefix up; keep that for when it fails.
    on_display wineboot --init >build/windows/wineboot.log 2>&1 || { cat build/windows/wineboot.log >&2; exit 1; }
    # A crashing test prints its backtrace and ends instead of waiting at a dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
    wineserver --wait
fi
# The tests render offscreen through WGL on Wine's X11 driver.
on_display ctest --preset windows
