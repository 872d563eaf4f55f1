#!/usr/bin/env bash
# Checks the C++ layout (scripts/check-format.sh), builds everything with
# warnings as errors and runs every test, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer; the link table, link lookup and two-context tests under
# ThreadSanitizer; the plugMain fuzzer for 60 seconds; the Windows DLLs and programs under
# Wine; the release archives, unpacked and loaded.
# The asan test preset sets ASAN_OPTIONS=intercept_tls_get_addr=0: GCC 12's
# runtime can take a heap block for an old glibc's TLS header and crash
# LeakSanitizer at exit, by the luck of the heap's layout.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
echo "== format" >&2
scripts/check-format.sh
for preset in ci asan; do
    echo "== $preset" >&2
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" -j "$(nproc)"
done

echo "== tsan" >&2
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan

echo "== fuzz" >&2
scripts/fuzz.sh 60

echo "== windows" >&2
scripts/test-windows.sh

echo "== package" >&2
scripts/test-package.sh
