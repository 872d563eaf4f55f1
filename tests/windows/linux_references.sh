#!/usr/bin/env bash
# linux_references.sh PRISMWELL_RENDER OUT_DIR [DOCS_DIR]
# Runs every case of same_as_linux.txt with the Linux program, each into
# OUT_DIR/<case>/: the pictures and texts the Windows programs must match.
set -euo pipefail
render=$1 out=$2
docs=${3:-$(cd "$(dirname "$0")/../../docs" && pwd)}
rm -rf "$out"
mkdir -p "$out"
while IFS=$'\t' read -r -a words; do
    [[ ${#words[@]} -eq 0 || ${words[0]} == \#* ]] && continue
    name=${words[0]}
    mkdir "$out/$name"
    args=()
    for word in "${words[@]:1}"; do
        word=${word//@OUT@/$out/$name/}
        args+=("${word//@DOCS@/$docs/}")
    done
    "$render" "${args[@]}" >/dev/null || { echo "linux_references: case $name failed" >&2; exit 1; }
done <"$(dirname "$0")/same_as_linux.txt"
