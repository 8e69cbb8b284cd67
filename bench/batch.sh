#!/usr/bin/env bash
# Times corvane-batch on N random points (default 10^6) of a model file, on
# one thread and on every core, and the speed peer MagneticField on the same
# points in the same run (heights in metres for it); each is run RUNS times
# (default 5) and the median taken. Output goes to /dev/null, so the times
# are end to end: reading, parsing, computing and printing. Prints the time
# per point, the ratios to the peer and the peak resident memory; then the
# time per node of a world grid at 0.25 degree (721 x 1441 nodes, at the
# middle of the file's years, height 0) and its ratio to the time per random
# point, on one thread and on every core; then the peak memory of a grid of
# 6.5 million points. The peer's model directory is
# ../shared/peer beside the source tree (PEER_DIR names another).
#
#   [RUNS=5] [N=1000000] bench/batch.sh BINARY MODEL_FILE PEER_MODEL_NAME
set -euo pipefail
binary=$1
model=$2
peerName=$3
runs=${RUNS:-5}
n=${N:-1000000}
here=$(cd "$(dirname "$0")/.." && pwd)
peerDir=${PEER_DIR:-$here/../shared/peer}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Dates within the file's years (the header lines' columns 30-45).
read -r first last < <(awk 'substr($0, 1, 3) == "   " {
    f = substr($0, 30, 8) + 0; l = substr($0, 38, 8) + 0
    if (n++ == 0 || f < F) F = f; if (n == 1 || l > L) L = l }
  END { printf "%f %f\n", F, L }' "$model")
awk -v n="$n" -v first="$first" -v last="$last" -v seed=17 'BEGIN {
  srand(seed)
  for (i = 0; i < n; i++) {
    date = first + rand() * (last - first - 0.01); lat = rand() * 180 - 90
    lon = rand() * 360 - 180; km = rand() * 600
    printf "%.4f %.4f %.4f %.3f\n", date, lat, lon, km > "/dev/stdout"
    printf "%.4f %.4f %.4f %.0f\n", date, lat, lon, km * 1000 > "/dev/stderr"
  }
}' > "$work/points" 2> "$work/peer-points"

# The median wall time of RUNS runs of a command, and the largest peak
# resident memory, as "seconds kilobytes".
timed() {
  : > "$work/times"
  for (( r = 0; r < runs; r++ )); do
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/peak" "$@" < "$work/input" > /dev/null
    end=$EPOCHREALTIME
    echo "$start $end $(cat "$work/peak")" >> "$work/times"
  done
  awk '{ print $2 - $1, $3 }' "$work/times" | sort -g | awk '
    { t[NR] = $1; if ($2 > kb) kb = $2 }
    END { printf "%f %d\n", NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2, kb }'
}

cp "$work/points" "$work/input"
lines=$("$binary" -m "$model" < "$work/input" | wc -l)
[ "$lines" -eq $((n + 1)) ] || { echo "$model: $lines lines of output for $n points"; exit 1; }
read -r single singleKb < <(timed "$binary" -m "$model" -j 1)
read -r all allKb < <(timed "$binary" -m "$model")
echo "$model, N = $n, median of $runs runs ($(nproc) cores):"
printf '  corvane-batch, one thread:  %.3f us per point (peak %.1f MB)\n' \
  "$(echo "$single $n" | awk '{ print $1 * 1e6 / $2 }')" "$(echo "$singleKb" | awk '{ print $1 / 1024 }')"
printf '  corvane-batch, every core:  %.3f us per point (peak %.1f MB)\n' \
  "$(echo "$all $n" | awk '{ print $1 * 1e6 / $2 }')" "$(echo "$allKb" | awk '{ print $1 / 1024 }')"
if command -v MagneticField > /dev/null && [ -d "$peerDir" ]; then
  cp "$work/peer-points" "$work/input"
  read -r peer peerKb < <(timed MagneticField -n "$peerName" -d "$peerDir" -r)
  printf '  MagneticField (peer):       %.3f us per point (peak %.1f MB)\n' \
    "$(echo "$peer $n" | awk '{ print $1 * 1e6 / $2 }')" "$(echo "$peerKb" | awk '{ print $1 / 1024 }')"
  printf '  ratio one thread / peer: %.3f; every core / peer: %.4f\n' \
    "$(echo "$single $peer" | awk '{ print $1 / $2 }')" "$(echo "$all $peer" | awk '{ print $1 / $2 }')"
else
  echo "  MagneticField or $peerDir not found: the peer is not timed"
fi
: > "$work/input"
nodes=$((721 * 1441))
middle=$(echo "$first $last" | awk '{ printf "%.2f", ($1 + $2) / 2 }')
grid=(--grid -90:90:0.25 -180:180:0.25 --date "$middle" --height 0)
read -r gridSingle _ < <(timed "$binary" -m "$model" -j 1 "${grid[@]}")
read -r gridAll _ < <(timed "$binary" -m "$model" "${grid[@]}")
printf '  --grid at %s, one thread:  %.3f us per node, %.3f of a random point\n' "$middle" \
  "$(echo "$gridSingle $nodes" | awk '{ print $1 * 1e6 / $2 }')" \
  "$(echo "$gridSingle $nodes $single $n" | awk '{ print ($1 / $2) / ($3 / $4) }')"
printf '  --grid at %s, every core:  %.3f us per node, %.3f of a random point\n' "$middle" \
  "$(echo "$gridAll $nodes" | awk '{ print $1 * 1e6 / $2 }')" \
  "$(echo "$gridAll $nodes $all $n" | awk '{ print ($1 / $2) / ($3 / $4) }')"
/usr/bin/time -f '%M' -o "$work/peak" "$binary" -m "$model" --grid -90:90:0.1 -180:180:0.1 \
  --date "$first" --height 0 > /dev/null
echo "  a grid of 1801 x 3601 points, every core: peak $(awk '{ printf "%.1f", $1 / 1024 }' "$work/peak") MB"
