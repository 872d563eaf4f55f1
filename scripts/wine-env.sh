# Sourced by the scripts that run Windows programs under Wine: the build tree's
# own Wine prefix, created once, and a virtual X display per command.
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all

# Runs a command on a virtual X display of its own, and lets Wine's processes
# end before the display goes.
on_display() { xvfb-run -a sh -c '"$@"; rc=$?; wineserver --wait; exit $rc' sh "$@"; }

if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "Creating the Wine prefix $WINEPREFIX" >&2
    mkdir -p build/windows
    # Wine talks a lot while it sets a prefix up; keep that for when it fails.
    on_display wineboot --init >build/windows/wineboot.log 2>&1 || { cat build/windows/wineboot.log >&2; exit 1; }
    # A crashing test prints its backtrace and ends instead of waiting at a dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
    wineserver --wait
fi
