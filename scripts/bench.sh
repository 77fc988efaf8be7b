#!/usr/bin/env bash
# Builds the project and runs every benchmark of bench/ at low priority, then prints one line per
# ratio (each measured against its anchor in the same run). The full output of each benchmark is
# kept in build/bench/<name>.log.
#
#   scripts/bench.sh [SECONDS]    # SECONDS: how long the viewer's processor share is measured
#                                 # on each page (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
build_dir="${PANO_BUILD_DIR:-build}"
seconds="${1:-30}"
logs="$build_dir/bench"
mkdir -p "$logs"

run() {
    local name="$1"
    shift
    echo "running $name ..." >&2
    if ! nice -n 10 "$@" >"$logs/$name.log" 2>&1; then
        echo "$name: failed (see $logs/$name.log)"
        return 0
    fi
    # The ratio lines each benchmark prints at its end; Google Benchmark's own lines start
    # with the benchmark's name or are its context.
    sed 's/\x1b\[[0-9;]*m//g' "$logs/$name.log" | grep -E '( / |\(goal |^Peak memory)' |
        grep -vE '^(BM_|Run on|Load Average)' ||
        echo "$name: printed no ratio (see $logs/$name.log)"
}

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for bench in load viewer poll alarm logg gauges table net gateway; do
    if [ -x "$build_dir/bin/bench_$bench" ]; then
        run "bench_$bench" "$build_dir/bin/bench_$bench"
    else
        echo "bench_$bench: not built (Google Benchmark or Qt UiTools missing)"
    fi
done
unset QT_QPA_PLATFORM
run viewer_cpu_demo bench/viewer_cpu.sh examples/demo/demo.dff examples/demo/bus.json "$seconds"
run viewer_cpu_edits bench/viewer_cpu.sh --edits 2000 "$seconds"
