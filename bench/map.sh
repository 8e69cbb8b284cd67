#!/usr/bin/env bash
# corvane-map: a 1-degree world chart of the declination (65,341 grid
# points, contours, bands, coastlines), on one thread and on every core;
# the median of 5 runs each, and the size of the SVG. The peer's time for
# the same grid of points (values only, no chart) is given for scale.
# The peer's coefficients are looked for in PEER_DIR (../shared/peer beside
# the source tree, see its README).
#   [RUNS=5] [PEER_DIR=dir] bench/map.sh BUILD/corvane-map
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=$1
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
