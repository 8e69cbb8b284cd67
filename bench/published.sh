#!/usr/bin/env bash
# Published models against GeographicLib in the same run, as ratios:
# - published_bench: random points of WMMHR2025 (target <= 0.2), WMM2025
#   and IGRF-14 through the engine, one thread, against MagneticModel's
#   loop, in a batch and one call a point; 0.1-degree world grid nodes
#   against our own per-point times;
# - a 0.1-degree world chart of D from WMMHR2025 in corvane-map, one
#   thread, against MagneticField's time for its 6,485,401 nodes, measured
#   on every 10th row and column (64,981 nodes) and scaled (target <= 0.05);
#   the chart's peak memory from /usr/bin/time -v (target 64 MB);
# - corvane-batch -m igrf14 and -m wmm2025 (the published files by name),
#   one thread, text in and out, against MagneticField on the same points
#   (N, default 200000; target <= 0.10).
#   bench/published.sh BUILD-DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -x "$build/bench/published_bench" ]; then
  "$build/bench/published_bench" "$here"
else
  echo "published: no published_bench (GeographicLib is not installed)"
fi

seconds() {  # the wall time of one run of the command, in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

chart=("$build/corvane-map" -m wmmhr2025 --date 2027.5 --element D --view world --resolution 0.1
  -j 1 -o "$work/chart.svg")
took=$(seconds "${chart[@]}")
/usr/bin/time -v "${chart[@]}" 2>"$work/time.txt" >/dev/null
memory=$(awk -F: '/Maximum resident/ {print $2 / 1024}' "$work/time.txt")
printf "published: WMMHR2025 0.1-degree world chart of D, -j 1: %.2f s, peak memory %.0f MB " \
  "$took" "$memory"
echo "(target 64 MB)"
if command -v MagneticField >/dev/null; then
  awk 'BEGIN {for (r = 0; r <= 1800; r += 10) for (c = 0; c <= 3600; c += 10)
              print 2027.5, 90 - r / 10, -180 + c / 10, 0}' >"$work/sample.txt"
  peer=$(seconds sh -c "MagneticField -n wmmhr2025 -d '$here/tests/reference' <'$work/sample.txt'")
  awk -v p="$peer" -v t="$took" 'BEGIN {
    nodes = 1801 * 3601; sample = 181 * 361; full = p * nodes / sample
    printf "published: MagneticField, %d nodes: %.2f s (scaled from %d: %.2f s); ratio %.4f (target <= 0.05)\n",
      nodes, full, sample, p, t / full}'
else
  echo "published: MagneticField is not installed: the peer is skipped"
fi

# corvane-batch by name (the published files it ships): random points,
# one thread, text in and out, against MagneticField on the same points
# (heights in metres for it); medians of 3 runs (target <= 0.10).
n=${N:-200000}
for entry in "igrf14 1900 2030" "wmm2025 2025 2030"; do
  read -r name first last <<<"$entry"
  awk -v n="$n" -v first="$first" -v last="$last" -v seed=29 'BEGIN {
    srand(seed)
    for (i = 0; i < n; i++) {
      date = first + rand() * (last - first - 0.01); lat = rand() * 180 - 90
      lon = rand() * 360 - 180; km = rand() * 600
      printf "%.4f %.4f %.4f %.3f\n", date, lat, lon, km > "/dev/stdout"
      printf "%.4f %.4f %.4f %.0f\n", date, lat, lon, km * 1000 > "/dev/stderr"
    }
  }' >"$work/points" 2>"$work/peer-points"
  median() {  # the median of three wall times of the command, input from $1
    local input=$1
    shift
    for r in 1 2 3; do seconds sh -c '"$@" <"$0"' "$input" "$@"; done | sort -g | sed -n 2p
  }
  ours=$(median "$work/points" "$build/corvane-batch" -m "$name" -j 1)
  if command -v MagneticField >/dev/null; then
    peer=$(median "$work/peer-points" MagneticField -n "$name" -d "$here/tests/reference" -r)
    awk -v o="$ours" -v p="$peer" -v n="$n" -v name="$name" 'BEGIN {
      printf "published: corvane-batch -m %s, one thread, N = %d: %.3f us a point, MagneticField %.3f us: ratio %.3f (target <= 0.10)\n",
        name, n, o * 1e6 / n, p * 1e6 / n, o / p}'
  else
    awk -v o="$ours" -v n="$n" -v name="$name" 'BEGIN {
      printf "published: corvane-batch -m %s, one thread, N = %d: %.3f us a point (MagneticField is not installed)\n", name, n, o * 1e6 / n}'
  fi
done
