#!/usr/bin/env bash
# The main job: builds both plug-ins and the headless host, then shows both
# modules' information and parameters as a host reads them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset ci >/dev/null
cmake --build --preset ci --target Prismwell_Source Prismwell_Effect prismwell-info
build/ci/host/prismwell-info build/ci/source/Prismwell_Source.so build/ci/effect/Prismwell_Effect.so "$@"
