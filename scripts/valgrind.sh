#!/usr/bin/env bash
# Runs both plug-ins through the headless host under valgrind's memcheck:
# instantiation, frames, resizes, re-instantiation, deinitialise with a live
# instance and broken frame structures. Fails on any invalid access, use of
# uninitialised memory or leak (definite or indirect). Builds the ci preset's
# test program first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset ci >/dev/null
cmake --build --preset ci --target hardening_hostile_test
# Mesa compiles shaders when asked instead of going through its disk cache,
# whose compressor reads padding bytes memcheck would report on every run.
MESA_SHADER_CACHE_DISABLE=true valgrind --tool=memcheck --error-exitcode=1 --num-callers=40 \
    --leak-check=full --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
    --suppressions=scripts/valgrind.supp \
    build/ci/tests/hardening/hardening_hostile_test \
    --gtest_filter='Plugins/HostileCalls.OddButLegalHostBehaviour/*:Plugins/HostileCalls.BrokenFrameStructures/*'
