#!/usr/bin/env bash
# Builds everything and runs every test, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
build_dir="${PANO_BUILD_DIR:-build}"
cd "$build_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"
