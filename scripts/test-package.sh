#!/usr/bin/env bash
# Makes the release archives (scripts/package.sh) and tests them as a user
# meets them: SHA256SUMS verifies, each archive holds exactly the expected
# files (the modules, both programs, their documents and presets; the Linux
# INSTALL.txt naming the libraries the programs need), and the modules and
# programs, unpacked into an empty folder, load and render from there: on
# Linux through the unpacked prismwell-render and prismwell-view, on Windows
# through the Windows tests under Wine, copied beside the unpacked files, with
# the unpacked Linux program's pictures as the reference.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/package.sh
dist=build/dist
release_dir=$(cat build/package-linux/release-dir.txt)
linux_archive="$dist/$release_dir-linux-x86_64.tar.gz"
windows_archive="$dist/$release_dir-windows-x64.zip"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "test-package: $*" >&2
    exit 1
}

echo "== checksums" >&2
(cd "$dist" && sha256sum --strict -c SHA256SUMS)
[[ $(wc -l <"$dist/SHA256SUMS") -eq 2 ]] || fail "SHA256SUMS should list exactly the two archives"

# expect_files <listing> <file>...: the listing is the folder and exactly these files in it.
expect_files() {
    local listing=$1
    shift
    diff -u <(printf '%s\n' "$release_dir/" "${@/#/$release_dir/}" | sort) <(sort <<<"$listing") ||
        fail "unexpected archive contents (- expected, + found)"
}
# The archives' documents, as in the source tree.
docs=(README.md docs/parameters.md docs/viewer-demo.script)
presets=(docs/presets/*.json)
[[ ${#presets[@]} -ge 3 ]] || fail "expected at least three presets in docs/presets/"
expect_files "$(tar tzf "$linux_archive")" INSTALL.txt Prismwell_Source.so Prismwell_Effect.so prismwell-render \
    prismwell-view docs/ docs/presets/ "${docs[@]}" "${presets[@]}"
expect_files "$(unzip -Z1 "$windows_archive")" INSTALL.txt Prismwell_Source.dll Prismwell_Effect.dll \
    prismwell-render.exe prismwell-view.exe docs/ docs/presets/ "${docs[@]}" "${presets[@]}"

echo "== linux archive" >&2
mkdir "$tmp/linux" "$tmp/out"
tar xzf "$linux_archive" -C "$tmp/linux"
linux="$tmp/linux/$release_dir"
cmp -s packaging/INSTALL.txt "$linux/INSTALL.txt" || fail "the Linux archive's INSTALL.txt is not packaging/INSTALL.txt"
for f in "${docs[@]}" "${presets[@]}"; do
    cmp -s "$f" "$linux/$f" || fail "the Linux archive's $f is not the source tree's"
done

# Nothing points into the build tree, and only libraries of the C++ runtime and
# the OpenGL driver are needed; the viewer needs the system's GLFW 3 besides
# (Debian ships it shared only; INSTALL.txt names its package).
system_libs=" libc.so.6 libm.so.6 libstdc++.so.6 libgcc_s.so.1 ld-linux-x86-64.so.2 libGLX.so.0 libEGL.so.1 libOpenGL.so.0 "
# INSTALL.txt names every library a file needs.
for f in Prismwell_Source.so Prismwell_Effect.so prismwell-render prismwell-view; do
    dynamic=$(readelf -d "$linux/$f")
    ! grep -qE 'RPATH|RUNPATH' <<<"$dynamic" || fail "$f has an RPATH or RUNPATH"
    allowed=$system_libs
    [[ $f != prismwell-view ]] || allowed="$system_libs libglfw.so.3 "
    for lib in $(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic"); do
        [[ $allowed == *" $lib "* ]] || fail "$f needs $lib, which is not a system library"
        [[ $lib == ld-linux-x86-64.so.2 ]] || grep -qF "$lib" "$linux/INSTALL.txt" ||
            fail "INSTALL.txt does not name $lib, which $f needs"
    done
done
grep -qw ffmpeg "$linux/INSTALL.txt" || fail "INSTALL.txt does not say clips need ffmpeg"
for f in prismwell-render prismwell-view; do
    ! grep -qF "$PWD/build" "$linux/$f" || fail "$f holds a path into the build tree"
done

# A PNG file was written at $1.
expect_png() { [[ $(head -c 8 "$1" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "no PNG at $1"; }

render="$linux/prismwell-render"
version=${release_dir#Prismwell-}
[[ $("$render" --version) == "prismwell-render $version" ]] || fail "prismwell-render --version is not $version"
[[ $("$linux/prismwell-view" --version) == "prismwell-view $version" ]] || fail "prismwell-view --version is not $version"
# Without --modules the program takes the modules beside it.
"$render" source --size 64x36 --out "$tmp/out/source.png"
expect_png "$tmp/out/source.png"
"$render" --modules "$linux" effect --size 64x36 --out "$tmp/out/effect.png"
expect_png "$tmp/out/effect.png"
"$render" --modules "$linux" effect --follow --source-set "Style=Solid" --size 64x36 --set "Apply=Fill" \
    --out "$tmp/out/follow.png"
expect_png "$tmp/out/follow.png"
# The presets shipped render from the unpacked archive: a preset with an effect section through the effect.
for f in "${presets[@]}"; do
    command=source
    ! grep -q '"effect"' "$linux/$f" || command=effect
    "$render" "$command" --preset "$linux/$f" --size 64x36 --out "$tmp/out/preset.png"
    expect_png "$tmp/out/preset.png"
done
# At its defaults, and when it finds no source to follow, the effect returns its test card.
! cmp -s "$tmp/out/effect.png" "$tmp/out/follow.png" || fail "the effect did not follow the source"

# Alone, the program finds no modules: it does not fall back on the build tree.
mkdir "$tmp/alone"
cp "$render" "$tmp/alone/"
if "$tmp/alone/prismwell-render" source --size 64x36 --out "$tmp/out/alone.png" 2>"$tmp/alone.err"; then
    fail "prismwell-render without modules beside it rendered anyway"
fi
grep -q "Prismwell_Source.so not found" "$tmp/alone.err" || fail "unexpected error: $(cat "$tmp/alone.err")"
[[ ! -e $tmp/out/alone.png ]] || fail "prismwell-render without modules wrote a picture"
# The unpacked viewer, on a virtual display, runs the modules beside it and saves what it drew.
echo "== linux viewer" >&2
echo "save-frame source $tmp/out/view.png" >"$tmp/view.script"
(cd "$tmp/out" && "$OLDPWD/scripts/with-xvfb.sh" "$linux/prismwell-view" --size 64x36 --script "$tmp/view.script")
expect_png "$tmp/out/view.png"

echo "== windows archive" >&2
mkdir "$tmp/windows"
unzip -q "$windows_archive" -d "$tmp/windows"
windows="$tmp/windows/$release_dir"
for f in INSTALL.txt "${docs[@]}" "${presets[@]}"; do
    [[ $f == INSTALL.txt ]] && source_file=packaging/INSTALL.txt || source_file=$f
    cmp -s "$source_file" "$windows/$f" || fail "the Windows archive's $f is not the source tree's"
done
grep -q 'ffmpeg.exe' "$windows/INSTALL.txt" || fail "INSTALL.txt does not say where clips find ffmpeg.exe"
# Each binary exports what it should and imports only system DLLs.
for check in "Prismwell_Source.dll:PW_GetLinkTable,SetLogCallback,plugMain:" "Prismwell_Effect.dll:SetLogCallback,plugMain:" \
    "prismwell-render.exe::" "prismwell-view.exe::shell32.dll"; do
    IFS=: read -r file exports also <<<"$check"
    cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DDLL="$windows/$file" -DEXPORTS="$exports" -DALSO_IMPORTS="$also" \
        -P tests/windows/check_dll.cmake
done
for f in prismwell-render.exe prismwell-view.exe; do
    ! grep -qF "$PWD/build" "$windows/$f" || fail "$f holds a path into the build tree"
done

# The Windows tests load the modules and run the programs from their own
# folder, as a host loads its plug-ins and a user runs the programs: copied
# beside the unpacked files, they use those. The programs' pictures are held
# against the unpacked Linux program's.
cmake --preset windows >/dev/null
cmake --build --preset windows --target pw_windows_test pw_windows_link_test pw_windows_tools_test
cp build/windows/bin/pw_windows_test.exe build/windows/bin/pw_windows_link_test.exe \
    build/windows/bin/pw_windows_tools_test.exe "$windows/"
# The stand-in ffmpeg.exe where the tools test looks for it: in a folder of its own beside.
cp -r build/windows/stand-in "$tmp/windows/"
tests/windows/linux_references.sh "$render" "$tmp/linux-references"
source scripts/wine-env.sh
on_display wine "$windows/pw_windows_test.exe" --gtest_filter='WindowsDeliverables.*' --gtest_brief=1
on_display wine "$windows/pw_windows_link_test.exe" --gtest_brief=1
PW_LINUX_REFERENCES=$(winepath -w "$tmp/linux-references") PW_DOCS=$(winepath -w "$windows/docs") \
    on_display wine "$windows/pw_windows_tools_test.exe" --gtest_brief=1
echo "Release archives pass." >&2
