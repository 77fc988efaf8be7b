#!/usr/bin/env bash
# Builds the fuzzers of fuzz/ with clang, libFuzzer and the address and undefined-behaviour
# sanitizers into build-fuzz/ (or $PANO_FUZZ_BUILD_DIR) and runs each of them for SECONDS
# (default 60), one after the other. Each harness starts from its corpus of earlier runs, from
# fuzz/corpus/<harness>/ and from the examples and test fixtures. An input that crashes a
# harness or breaks one of its invariants is kept in build-fuzz/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh [SECONDS]" >&2
    exit 2
fi
./scripts/setup.sh
build_dir="${PANO_FUZZ_BUILD_DIR:-build-fuzz}"
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPANO_FUZZ=ON "${launcher[@]}"
cmake --build "$build_dir" -j "$(nproc)" --target fuzzers pkpage

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/fuzz/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export QT_QPA_PLATFORM=offscreen

# Seeds from the examples and the test fixtures: text pages as they are, compiled for the
# harnesses that read page files, and bus images.
seeds="$build_dir/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/text_form" "$seeds/page_stream" "$seeds/bus_image"
for text in examples/demo/demo.txt tests/data/pages/*.txt tests/data/pages/*/*.txt; do
    name="$(echo "${text%.txt}" | tr '/' '_')"
    cp "$text" "$seeds/text_form/$name.txt"
    ASAN_OPTIONS=detect_leaks=0 "$build_dir/bin/pkpage" build "$text" \
        -o "$seeds/page_stream/$name.dff" 2>/dev/null || true
done
cp -r "$seeds/page_stream" "$seeds/page_reader"
for image in examples/demo/bus.json tests/data/bus/*.json tests/data/bus/*/*.json; do
    cp "$image" "$seeds/bus_image/$(echo "$image" | tr '/' '_')"
done

mkdir -p "$build_dir/findings" "$build_dir/logs"
failed=0
for name in page_stream text_form page_reader bus_image gateway_request client_answer; do
    corpus="$build_dir/corpus/$name"
    mkdir -p "$corpus"
    dirs=("$corpus")
    [ -d "fuzz/corpus/$name" ] && dirs+=("fuzz/corpus/$name")
    [ -d "$seeds/$name" ] && dirs+=("$seeds/$name")
    log="$build_dir/logs/$name.log"
    if "$build_dir/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build_dir/findings/$name-" "${dirs[@]}" \
        >"$log" 2>&1; then
        runs="$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")"
        echo "fuzz_$name: ${runs:-?} executions in $seconds s, nothing found"
    else
        tail -n 40 "$log"
        echo "fuzz_$name: FOUND A FAULT (input kept in $build_dir/findings/, log in $log)"
        failed=1
    fi
done
exit "$failed"
