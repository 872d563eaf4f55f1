#!/usr/bin/env bash
# Builds the release archives into build/dist/: both plug-ins in Release for
# Windows x64 (mingw-w64 cross build) and Linux x86_64 (with prismwell-render),
# each archive one folder Prismwell-<version>/ with INSTALL.txt, and SHA256SUMS.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/setup-windows.sh

dist=build/dist
rm -rf "$dist"
mkdir -p "$dist"

# package <preset> <platform> <archive extension>
package() {
    local preset=$1 platform=$2 ext=$3
    echo "== $preset" >&2
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    local release_dir archive stage="build/$preset/stage"
    release_dir=$(cat "build/$preset/release-dir.txt")
    archive="$release_dir-$platform.$ext"
    rm -rf "$stage"
    cmake --install "build/$preset" --prefix "$stage" --strip >/dev/null
    case $ext in
        zip) (cd "$stage" && cmake -E tar cf "../$archive" --format=zip "$release_dir") ;;
        tar.gz) (cd "$stage" && cmake -E tar czf "../$archive" "$release_dir") ;;
    esac
    mv "build/$preset/$archive" "$dist/"
}

package package-windows windows-x64 zip
package package-linux linux-x86_64 tar.gz

(cd "$dist" && sha256sum -- *.zip *.tar.gz >SHA256SUMS)
echo "Archives written to $(cd "$dist" && pwd)/:" >&2
(cd "$dist" && ls -l -- *.zip *.tar.gz SHA256SUMS) >&2
