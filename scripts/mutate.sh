#!/usr/bin/env bash
# The fault-planting sweep: plants each fault of tests/mutations/catalogue.txt
# alone in a clean copy of the committed tree (build/mutate/tree, a detached
# git worktree), rebuilds the copy incrementally with the ci preset, runs the
# fault's own tests first and the whole ci suite before calling it missed, and
# prints one line per fault and the share caught. Not part of scripts/test.sh.
#
#   scripts/mutate.sh [--filter REGEX] [--no-baseline] [--check]
#     --filter REGEX  only the faults whose file or description matches REGEX
#     --no-baseline   skip the first run of the whole suite on the clean copy
#     --check         only check that every fault applies to the working tree
#
# With ccache installed, export the ccache settings of your builds first so
# the copy reuses them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
catalogue=$root/tests/mutations/catalogue.txt
tree=$root/build/mutate/tree
logs=$root/build/mutate/logs
filter=""
baseline=1
check=0
while (($#)); do
    case $1 in
        --filter) filter=${2:?--filter needs a regex}; shift 2 ;;
        --no-baseline) baseline=0; shift ;;
        --check) check=1; shift ;;
        *) echo "usage: scripts/mutate.sh [--filter REGEX] [--no-baseline] [--check]" >&2; exit 2 ;;
    esac
done
if [[ -z ${CMAKE_CXX_COMPILER_LAUNCHER:-} ]] && command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

# ---- the catalogue ----
descs=() files=() finds=() replaces=() regexes=()
desc="" file="" find="" replace="" regex="" line_no=0
fail_entry() { echo "$catalogue:$line_no: $1" >&2; exit 2; }
end_entry() {
    [[ -z $desc ]] && return
    [[ -n $file && -n $find && -n $regex ]] || fail_entry "fault \"$desc\" lacks file, find or tests"
    if [[ -z $filter || $file =~ $filter || $desc =~ $filter ]]; then
        descs+=("$desc") files+=("$file") finds+=("$find") replaces+=("$replace") regexes+=("$regex")
    fi
    desc="" file="" find="" replace="" regex=""
}
while IFS= read -r line || [[ -n $line ]]; do
    line_no=$((line_no + 1))
    [[ $line == \#* ]] && continue
    if [[ -z ${line//[[:space:]]/} ]]; then
        end_entry
        continue
    fi
    key=${line%%: *}
    value=${line#*: }
    case $key in
        fault) end_entry; desc=$value ;;
        file) file=$value ;;
        find) find=$value ;;
        replace) replace=$value ;;
        tests) regex=$value ;;
        *) fail_entry "unknown key \"$key\"" ;;
    esac
done <"$catalogue"
end_entry
((${#descs[@]})) || { echo "no fault matches \"$filter\"" >&2; exit 2; }

# Plants fault $1 in the tree at $2; fails unless its text occurs exactly once.
plant() {
    local path=$2/${files[$1]} content rest count
    [[ -f $path ]] || { echo "${files[$1]}: no such file" >&2; return 1; }
    content=$(cat "$path"; printf x)
    content=${content%x}
    rest=${content//"${finds[$1]}"/}
    count=$(((${#content} - ${#rest}) / ${#finds[$1]}))
    if ((count != 1)); then
        echo "${files[$1]}: \"${finds[$1]}\" occurs $count times" >&2
        return 1
    fi
    printf '%s' "${content/"${finds[$1]}"/"${replaces[$1]}"}" >"$path"
}

if ((check)); then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    bad=0
    for i in "${!descs[@]}"; do
        mkdir -p "$scratch/$(dirname "${files[$i]}")"
        cp "$root/${files[$i]}" "$scratch/${files[$i]}" 2>/dev/null || true
        plant "$i" "$scratch" || bad=1
        rm -f "$scratch/${files[$i]}"
    done
    ((bad)) && exit 1
    echo "every fault applies (${#descs[@]})"
    exit 0
fi

# ---- the clean copy ----
mkdir -p "$logs"
if [[ ! -e $tree/.git ]]; then
    git worktree add --detach -q "$tree" HEAD
else
    git -C "$tree" checkout -q --detach -f "$(git rev-parse HEAD)"
fi
git -C "$tree" checkout -q -- .
cd "$tree"
cmake --preset ci >/dev/null

# The failed tests of a ctest run (all of them, or those matching $1), one
# line; empty when everything passed.
failed_tests() {
    local log=$logs/ctest.log
    ctest --preset ci -j2 --timeout 600 --no-tests=ignore ${1:+-R "$1"} >"$log" 2>&1 || true
    sed -n '/The following tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' |
        paste -sd' ' -
}

if ((baseline)); then
    echo "== the clean copy" >&2
    cmake --build --preset ci >"$logs/build.log" 2>&1 || { echo "the clean copy does not build: $logs/build.log" >&2; exit 1; }
    failing=$(failed_tests "")
    [[ -z $failing ]] || { echo "the clean copy fails: $failing" >&2; exit 1; }
fi

caught=0 total=0
started=$SECONDS
for i in "${!descs[@]}"; do
    git -C "$tree" checkout -q -- .
    label="${files[$i]}: ${descs[$i]}"
    if ! plant "$i" "$tree"; then
        echo "NOT APPLIED  $label"
        continue
    fi
    if ! cmake --build --preset ci >"$logs/build.log" 2>&1; then
        echo "NO BUILD     $label (a fault must build: fix the catalogue)"
        continue
    fi
    total=$((total + 1))
    failing=$(failed_tests "${regexes[$i]}")
    [[ -n $failing ]] || failing=$(failed_tests "")
    if [[ -n $failing ]]; then
        caught=$((caught + 1))
        echo "caught by ${failing%% *}  $label"
    else
        echo "MISSED       $label"
    fi
done
git -C "$tree" checkout -q -- .
((total)) || exit 1
echo "caught $caught of $total faults ($((100 * caught / total))%) in $(((SECONDS - started) / 60)) min"
