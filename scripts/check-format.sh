#!/usr/bin/env bash
# Checks every tracked C++ source and header against .clang-format with
# clang-format 14 and fails listing the files it would change.
#   scripts/check-format.sh         # check only (dry run)
#   scripts/check-format.sh --fix   # format those files in place
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
    "") ;;
    --fix) fix=1 ;;
    *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

# Another major version lays the same code out differently: only 14 decides.
formatter=""
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q ' version 14\.'; then
        formatter=$candidate
        break
    fi
done
if [[ -z $formatter ]]; then
    echo "clang-format 14 not found (scripts/setup.sh installs it)" >&2
    exit 1
fi
# A broken .clang-format would otherwise show up as every file unformatted.
"$formatter" --style=file --dump-config >/dev/null

# The fuzz corpus is data; third-party and generated code keep their own layout.
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' ':(exclude)fuzz/corpus/**' ':(exclude,glob)**/third_party/**' \
                                     ':(exclude,glob)**/generated/**')
if ((${#files[@]} == 0)); then
    echo "no tracked C++ files found" >&2
    exit 1
fi

# One run over the files; each violation it reports starts with the file's path.
scan() {
    local status=0 report
    report=$("$formatter" --style=file --dry-run --Werror "$@" 2>&1) || status=$?
    mapfile -t unformatted < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error: code should be clang-formatted' <<<"$report" |
                               cut -d: -f1 | sort -u)
    if ((status != 0 && ${#unformatted[@]} == 0)); then
        echo "$report" >&2
        echo "clang-format failed" >&2
        exit 1
    fi
}

scan "${files[@]}"
if ((${#unformatted[@]} == 0)); then
    echo "clang-format: all ${#files[@]} files formatted" >&2
    exit 0
fi
if ((fix)); then
    changed=("${unformatted[@]}")
    "$formatter" --style=file -i "${changed[@]}"
    printf 'formatted %s\n' "${changed[@]}" >&2
    echo "clang-format: formatted ${#changed[@]} of ${#files[@]} files" >&2
    # clang-format does not always reach its own layout in one pass.
    scan "${changed[@]}"
    ((${#unformatted[@]} == 0)) && exit 0
    printf '  %s\n' "${unformatted[@]}" >&2
    echo "clang-format: ${#unformatted[@]} files still differ after one pass (a // clang-format off region may help)" >&2
    exit 1
fi
printf '  %s\n' "${unformatted[@]}" >&2
echo "clang-format: ${#unformatted[@]} of ${#files[@]} files are not formatted (scripts/check-format.sh --fix)" >&2
exit 1
