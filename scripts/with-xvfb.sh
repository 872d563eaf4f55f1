#!/usr/bin/env bash
# Runs a command against an X server of its own and returns its exit code.
# Xvfb picks a free display number itself (-displayfd) and writes it once it
# accepts connections, so tests run in parallel never race for a number as
# xvfb-run -a does, and nothing waits on a timer.
# Usage: scripts/with-xvfb.sh COMMAND [ARG]...
set -euo pipefail

dir=$(mktemp -d)
xvfb=""
cleanup() {
    if [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT

mkfifo "$dir/display"
# -noreset: the server would reset whenever its last client left, refusing
# the next program's connection while it does.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
display=""
read -r display <"$dir/display" || true
if [[ -z $display ]]; then
    echo "with-xvfb.sh: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi

status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"
