#!/usr/bin/env bash
# Configures and builds the project into build/ (or $PANO_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build_dir="${PANO_BUILD_DIR:-build}"
launcher=()
# Several checkouts of the project on one machine share their compiled objects.
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${PANO_BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}"
cmake --build "$build_dir" -j "$(nproc)"
