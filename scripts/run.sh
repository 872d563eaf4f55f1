#!/usr/bin/env bash
# The main job: builds both plug-ins, prismwell-render and prismwell-view,
# renders the gallery of contact sheets through the headless host, loading the
# modules as a VJ host does (a brand sheet among them: a logo it draws, the
# palette taken from it and the looks in it), then takes a screenshot of the viewer running
# docs/viewer-demo.script on a virtual display, and says where it wrote them
# and where the two programs are (build/bin/).
# Usage: scripts/run.sh [OUTPUT_DIR]   (default build/gallery)
set -euo pipefail
cd "$(dirname "$0")/.."

out="${1:-build/gallery}"
scripts/setup.sh
cmake --preset ci >/dev/null
cmake --build --preset ci --target prismwell-render prismwell-view
# Both programs where the README's examples call them; they find the modules in the build tree.
mkdir -p build/bin
cp build/ci/apps/render/prismwell-render build/ci/apps/view/prismwell-view build/bin/
build/bin/prismwell-render gallery --out "$out"
# The script names its screenshot without a folder: it is written where the viewer runs.
root=$(pwd)
(cd "$out" && "$root/scripts/with-xvfb.sh" "$root/build/bin/prismwell-view" --script "$root/docs/viewer-demo.script")
echo "Gallery and viewer.png written to $(cd "$out" && pwd)/; prismwell-render and prismwell-view are in $(pwd)/build/bin/"
