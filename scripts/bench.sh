#!/usr/bin/env bash
# The benchmarks: builds the release preset, runs every bench program and
# prints one table, also written to bench/results.md. GPU rows are ratios to a
# floor measured in the same run. --compile-repeats N sets the set-up and
# change-cost runs (3); other arguments go to pw-bench-frames (--rounds N
# --frames K --warmup W --only TEXT).
set -euo pipefail
cd "$(dirname "$0")/.."

frames_args=()
compile_repeats=3
while (($#)); do
    case $1 in
        --compile-repeats) compile_repeats=$2; shift 2 ;;
        *) frames_args+=("$1"); shift ;;
    esac
done

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target pw-bench-frames pw-bench-cpu pw-bench-invariants pw-bench-compile pw-bench-palette pw-bench-pack prismwell-render
bin=build/release/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every GL 1.1 symbol a module imports must be one the counting layer stubs.
"$bin/pw-bench-invariants" --stubbed | sort >"$work/stubbed"
for m in build/release/source/Prismwell_Source.so build/release/effect/Prismwell_Effect.so; do
    nm -D --undefined-only "$m" | awk '{print $NF}' | sed 's/@.*//' | grep -E '^gl[A-Z]' | grep -v '^glX' | sort -u >"$work/imports"
    missing=$(comm -23 "$work/imports" "$work/stubbed")
    [[ -z $missing ]] || echo "bench: GL calls of $m are not counted: $missing" >&2
done

echo "== per-frame invariants" >&2
"$bin/pw-bench-invariants" >"$work/invariants"
echo "== set-up and change costs" >&2
"$bin/pw-bench-compile" --repeats "$compile_repeats" >"$work/compile"
echo "== CPU" >&2
"$bin/pw-bench-cpu" >"$work/cpu"
echo "== palette" >&2
"$bin/pw-bench-palette" >"$work/palette"
# Who the 16x16 frame call's time goes to: our modules or the driver.
if command -v perf >/dev/null && perf record -q -o "$work/perf.data" -F 4999 -- \
        "$bin/pw-bench-cpu" --benchmark_filter='process frame' --benchmark_min_time=2 >/dev/null 2>&1; then
    perf report -i "$work/perf.data" --sort dso --stdio 2>/dev/null | awk -v out="$work/share" '
        /^ *[0-9.]+%/ { pct = $1 + 0; dso = $2
            if (dso ~ /Prismwell_/) ours += pct
            else if (dso ~ /gallium|dri|LLVM|GLdispatch|libGL|libEGL|OpenGL|\[JIT\]|perf-/) drv += pct
            else if (dso ~ /kernel/) kern += pct
            else other += pct }
        END { printf "| CPU process frame 16x16, where the time goes (perf) | ours %.1f%% | driver %.1f%%, kernel %.1f%%, host+libc+rest %.1f%% | - | driver-dominated | %s |\n",
              ours, drv, kern, other, (drv > ours ? "ok" : "MISSED") > out }'
fi
echo "== clip pack" >&2
"$bin/pw-bench-pack" >"$work/pack"
echo "== GPU frames" >&2
# Its progress stays on the terminal; its first line names the renderer.
"$bin/pw-bench-frames" "${frames_args[@]}" 2>&1 >"$work/frames" | tee "$work/frames.log" >&2

renderer=$(sed -n 's/^frames: \(.*\), [^,]*$/\1/p' "$work/frames.log" | head -1)
{
    echo "# Prismwell benchmarks"
    echo
    echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, ${renderer:-llvmpipe}, release build, commit $(git rev-parse --short HEAD 2>/dev/null || echo '?')."
    echo "GPU rows: 1920x1080, glFinish per frame, rounds taking turns; x floor = median over rounds of the ratio"
    echo "to floor frames timed just before the row's;"
    echo "a motion-blurred row's target is 1 + 0.5 x its sample count, read back from what it publishes."
    echo "Set-up and change rows: 1920x1080, each run in a process of its own, with Mesa's shader disk cache"
    echo "cold (a new empty directory) or warm (the directory an earlier process filled); x floor = ratio to"
    echo "the floor pass timed in that process. Steady-frame rows count after a warm-up that built everything."
    echo "Pack rows: one pack of built-in looks (320x180, 4 bars at 30 fps, HAP), then its frames rendered only"
    echo "and encoded only; the pack's target is 1.1 x the larger part."
    echo
    echo "| Measure | Median | Spread | x floor | Target | Result |"
    echo "|---|---|---|---|---|---|"
    cat "$work/frames" "$work/invariants" "$work/compile" "$work/cpu" "$work/palette" "$work/pack"
    [[ -f $work/share ]] && cat "$work/share"
    # What the numbers mean where a target is missed: kept by hand, measured with this table.
    if [[ -f bench/notes.md ]]; then
        echo
        cat bench/notes.md
    fi
} >bench/results.md
cat bench/results.md
