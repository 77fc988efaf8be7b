#!/usr/bin/env bash
# The viewer's processor share on a page: runs PkViewer on the page against the simulated bus
# on a virtual X server for SECONDS seconds (default 60) and prints its user + system time as a
# share of one core. Beside it, on the same display and over the same seconds, runs
# bench_idlecycle, the viewer's idle rhythm with nothing to poll; its share is the floor below
# which no page can go, and the viewer's share is printed against it too.
#
#   bench/viewer_cpu.sh [PAGE [BUS_IMAGE [SECONDS]]]    # default: the demo page and its bus
#   bench/viewer_cpu.sh --edits N [SECONDS]             # a page of N numeric edits, all moving
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${PANO_BUILD_DIR:-build}"
generated=""
if [ "${1:-}" = "--edits" ]; then
    # The generated page of bench_makepage: every edit's parameter moves on the simulated bus.
    generated="$(mktemp -d)"
    "$build_dir/bin/bench_makepage" "$generated" "$2"
    page="$generated/edits.dff"
    bus="$generated/bus.json"
    seconds="${3:-60}"
    goal="<= 3 %"
else
    page="$(realpath "${1:-examples/demo/demo.dff}")"
    bus="$(realpath "${2:-examples/demo/bus.json}")"
    seconds="${3:-60}"
    goal="<= 1 %"
fi

# A display of our own, free of other X servers' numbers.
display=$((100 + $$ % 400))
Xvfb ":$display" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
viewer=""
anchor=""
cleanup() {
    [ -n "$viewer" ] && kill "$viewer" 2>/dev/null
    [ -n "$anchor" ] && kill "$anchor" 2>/dev/null
    kill "$server" 2>/dev/null
    wait 2>/dev/null || true
    [ -n "$generated" ] && rm -rf "$generated"
    return 0
}
trap cleanup EXIT
for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done

DISPLAY=":$display" KIVO_SIM="$bus" "$build_dir/bin/PkViewer" "$page" &
viewer=$!
if [ -x "$build_dir/bin/bench_idlecycle" ]; then
    DISPLAY=":$display" "$build_dir/bin/bench_idlecycle" &
    anchor=$!
fi
# Start-up is not counted: the page runs for a few seconds first.
sleep "${PANO_CPU_WARMUP:-5}"
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
before=$(cpu "$viewer")
[ -n "$anchor" ] && anchor_before=$(cpu "$anchor")
start=$(date +%s.%N)
sleep "$seconds"
after=$(cpu "$viewer")
[ -n "$anchor" ] && anchor_after=$(cpu "$anchor")
end=$(date +%s.%N)
peak=$(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$viewer/status")
awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v t="$ticks" -v p="$(basename "$page")" \
    -v g="$goal" -v m="$peak" \
    'BEGIN { printf "PkViewer on %s: %.2f %% of one core over %.0f s (goal %s); peak memory %s MB\n",
                    p, 100 * (a - b) / t / (e - s), e - s, g, m }'
if [ -n "$anchor" ]; then
    awk -v b="$before" -v a="$after" -v ab="$anchor_before" -v aa="$anchor_after" \
        -v s="$start" -v e="$end" -v t="$ticks" -v p="$(basename "$page")" \
        'BEGIN { share = 100 * (aa - ab) / t / (e - s)
                 printf "PkViewer on %s / bare idle cycle (%.2f %% in the same seconds): %.2f\n",
                        p, share, (aa > ab ? (a - b) / (aa - ab) : 0) }'
fi
