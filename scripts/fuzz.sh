#!/usr/bin/env bash
# Builds the plugMain fuzzer (clang, libFuzzer, ASan + UBSan) and runs it for
# the given number of seconds (default 60) from the committed seed corpus.
# New inputs go to build/fuzz/corpus; a crash leaves its input in
# build/fuzz/artifacts and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/corpus build/fuzz/artifacts
# Leaks are looked for once, at exit: libFuzzer's per-input check would scan
# the driver's whole heap after nearly every input.
build/fuzz/fuzz/pw_plugmain_fuzzer -max_total_time="$seconds" -detect_leaks=0 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/artifacts/ build/fuzz/corpus fuzz/corpus
