#!/usr/bin/env bash
# The main job: builds both plug-ins, prismwell-render and prismwell-view,
# renders the gallery of contact sheets through the headless host, loading the
# modules as a VJ host does (a brand sheet among them: a logo it draws, the
# palette taken from it and the looks in it), then takes a screenshot of the
# viewer running docs/viewer-demo.script on a virtual display, makes a small
# clip pack beside the gallery and a screenshot of its page in headless
# Chromium, and says where it wrote them and where the two programs are
# (build/bin/).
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
# A few looks at 320x180, one bar each, and the page a VJ would browse them in.
build/bin/prismwell-render pack --looks solid-pulse,gradient-sunset,strip-chase,strip-rings,card-hue-spin \
    --size 320x180 --bpm 120 --bars 1 --fps 30 --out "$out/pack"
pack=$(cd "$out/pack" && pwd)
chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$pack/../.chromium" \
    --window-size=1280,900 --virtual-time-budget=3000 --screenshot="$pack/../pack-page.png" \
    "file://$pack/index.html" 2>/dev/null
rm -rf "$out/.chromium"
echo "Clip pack written to $pack/ (open index.html), its page's screenshot to $(cd "$out" && pwd)/pack-page.png"
echo "Gallery and viewer.png written to $(cd "$out" && pwd)/; prismwell-render and prismwell-view are in $(pwd)/build/bin/"
