#!/usr/bin/env bash
# corvane-map: a 1-degree world chart of the declination (65,341 grid
# points, contours, bands, coastlines), on one thread and on every core;
# the median of 5 runs each, and the size of the SVG. The peer's time for
# the same grid of points (values only, no chart) is given for scale.
# Then the 0.1-degree world chart (6,485,401 nodes), one thread and every
# core, against MagneticField's time for its nodes, measured on every 10th
# row and column and scaled (target <= 0.02), and its peak memory from
# /usr/bin/time (target <= 48 MB); and the same nodes as corvane-batch
# --grid rows (text included, to /dev/null), one thread, by wmm2025 and
# wmmhr2025, a node against GeographicLib's MagneticCircle computing them
# (bench/grid_peer, no text; targets <= 2.0 and <= 0.8).
# The peer's coefficients are looked for in PEER_DIR (../shared/peer beside
# the source tree, see its README).
#   [RUNS=5] [PEER_DIR=dir] bench/map.sh BUILD/corvane-map
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=$1
build=$(dirname "$program")
runs=${RUNS:-5}
peerDir=${PEER_DIR:-$here/../shared/peer}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

seconds() {  # the wall time of one run of the command, in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

chart=(--date 2025.5 --element D --view world -o "$work/world.svg")
declare -A took
for threads in 1 "$(nproc)"; do
  took[$threads]=$(for _ in $(seq $runs); do seconds "$program" "${chart[@]}" -j "$threads"; done |
    median)
  awk -v t="$threads" -v s="${took[$threads]}" \
    'BEGIN {printf "map: world chart of D, 1 degree, -j %s: %.3f s\n", t, s}'
done
echo "map: SVG size $(stat -c %s "$work/world.svg") bytes"
"$program" "${chart[@]::6}" --format geojson -o "$work/world.geojson"
echo "map: GeoJSON size $(stat -c %s "$work/world.geojson") bytes"

if ! command -v MagneticField >/dev/null || [ ! -f "$peerDir/igrf14.wmm" ]; then
  echo "(MagneticField or its igrf14 model in $peerDir is missing: the peer is skipped)"
else
  awk 'BEGIN {for (lat = 90; lat >= -90; lat--) for (lon = -180; lon <= 180; lon++)
              print 2025.5, lat, lon, 0}' >"$work/grid.txt"
  peer=$(for _ in $(seq $runs); do
    seconds sh -c "MagneticField -n igrf14 -d '$peerDir' <'$work/grid.txt'"
  done | median)
  awk -v p="$peer" -v a="${took[1]}" -v b="${took[$(nproc)]}" 'BEGIN {
    printf "map: peer, the same 65,341 points (values only): %.3f s\n", p
    printf "map: ratio to the peer, one thread / every core: %.3f / %.3f\n", a / p, b / p}'
fi

# The 0.1-degree world chart: one run each (a few seconds), its memory.
fine=(--date 2025.5 --element D --view world --resolution 0.1 -o "$work/fine.svg")
declare -A fineTook
for threads in 1 "$(nproc)"; do
  fineTook[$threads]=$(seconds "$program" "${fine[@]}" -j "$threads")
  /usr/bin/time -f %M "$program" "${fine[@]}" -j "$threads" 2>"$work/rss.txt" >/dev/null
  awk -v t="$threads" -v s="${fineTook[$threads]}" -v k="$(tail -1 "$work/rss.txt")" 'BEGIN {
    printf "map: world chart of D, 0.1 degree, -j %s: %.2f s, peak memory %.1f MB (target <= 48)\n",
      t, s, k / 1024}'
done
if command -v MagneticField >/dev/null && [ -f "$peerDir/igrf14.wmm" ]; then
  awk 'BEGIN {for (r = 0; r <= 1800; r += 10) for (c = 0; c <= 3600; c += 10)
              print 2025.5, 90 - r / 10, -180 + c / 10, 0}' >"$work/sample.txt"
  peer=$(seconds sh -c "MagneticField -n igrf14 -d '$peerDir' <'$work/sample.txt'")
  awk -v p="$peer" -v a="${fineTook[1]}" -v b="${fineTook[$(nproc)]}" 'BEGIN {
    nodes = 1801 * 3601; sample = 181 * 361; full = p * nodes / sample
    printf "map: peer, the 0.1-degree chart'"'"'s %d nodes: %.1f s (scaled from %d: %.2f s)\n",
      nodes, full, sample, p
    printf "map: 0.1-degree chart, ratio to the peer, one thread / every core: %.4f / %.4f (target <= 0.02)\n",
      a / full, b / full}'
fi

# The grid's nodes as corvane-batch rows, one thread, against
# MagneticCircle on the same nodes.
batch=$build/corvane-batch
for model in wmm2025 wmmhr2025; do
  ours=$(seconds "$batch" -m "$model" --grid 90:-90:0.1 -180:180:0.1 --date 2025.5 -j 1)
  if [ -x "$build/bench/grid_peer" ] && [ -f "$peerDir/$model.wmm" ]; then
    runs=3
    [ "$model" = wmmhr2025 ] && runs=1
    circle=$("$build/bench/grid_peer" "$peerDir" "$model" 2025.5 "$runs")
    target=$([ "$model" = wmm2025 ] && echo 2.0 || echo 0.8)
    awk -v m="$model" -v s="$ours" -v c="$circle" -v t="$target" 'BEGIN {
      n = 1801 * 3601
      printf "map: 0.1-degree grid node, %s, one thread, text included: %.3f us; MagneticCircle %.3f us; ratio %.2f (target <= %s)\n",
        m, s / n * 1e6, c * 1e6, s / n / c, t}'
  else
    awk -v m="$model" -v s="$ours" 'BEGIN {
      printf "map: 0.1-degree grid node, %s, one thread, text included: %.3f us (no grid_peer: GeographicLib is not installed)\n",
        m, s / (1801 * 3601) * 1e6}'
  fi
done
