#!/usr/bin/env bash
# The main job: builds both plug-ins and prismwell-render, then renders the
# gallery of contact sheets through the headless host, loading the modules as
# a VJ host does, and says where it wrote them.
# Usage: scripts/run.sh [OUTPUT_DIR]   (default build/gallery)
set -euo pipefail
cd "$(dirname "$0")/.."

out="${1:-build/gallery}"
scripts/setup.sh
cmake --preset ci >/dev/null
cmake --build --preset ci --target prismwell-render
build/ci/host/render/prismwell-render gallery --out "$out"
echo "Gallery written to $(cd "$out" && pwd)/"
