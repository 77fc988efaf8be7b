#!/usr/bin/env bash
# Builds the viewer and opens the demo page against the simulated bus of examples/demo.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
build_dir="${PANO_BUILD_DIR:-build}"
page="$(pwd)/examples/demo/demo.dff"
export KIVO_SIM="${KIVO_SIM:-$(pwd)/examples/demo/bus.json}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build_dir/bin/PkViewer" "$page" "$@"
fi
exec "$build_dir/bin/PkViewer" "$page" "$@"
