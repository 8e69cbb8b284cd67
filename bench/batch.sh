#!/usr/bin/env bash
# Times corvane-batch on N random points (default 10^6) of a model file and
# of the shipped published model of the same name (-m igrf14, -m wmm2025),
# on one thread and on every core, and its peers on the same points in the
# same run: GeographicLib's MagneticField (heights in metres for it) and
# the library's bare loop over the points in memory (bench/batch_peer, no
# input or output). Each is run RUNS times (default 5) and the median
# taken; corvane-batch's output goes to /dev/null, so its times are end to
# end: reading, parsing, computing and printing. Each line gives the time
# per point and its ratios to the peers, with the targets. Then the time
# per node of a world grid at 0.25 degree (721 x 1441 nodes, at the middle
# of the file's years, height 0) and its ratio to the time per random
# point, on one thread and on every core; then the peak memory of a grid
# of 6.5 million points. The peer's model directory is ../shared/peer
# beside the source tree (PEER_DIR names another); the loop is
# batch_peer in the bench folder beside BINARY (PEER_LOOP names another).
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
peerLoop=${PEER_LOOP:-$(dirname "$binary")/bench/batch_peer}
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

perPoint() { echo "$1 $n" | awk '{ printf "%.3f", $1 * 1e6 / $2 }'; }
ratio() { echo "$1 $2" | awk '{ printf "%.4f", $1 / $2 }'; }

peerField=
peerLibrary=
if command -v MagneticField > /dev/null && [ -d "$peerDir" ]; then
  cp "$work/peer-points" "$work/input"
  read -r peer _ < <(timed MagneticField -n "$peerName" -d "$peerDir" -r)
  peerField=$(perPoint "$peer")
  [ -x "$peerLoop" ] && peerLibrary=$("$peerLoop" "$peerName" "$peerDir" "$work/peer-points" "$runs")
fi
echo "$model, N = $n, median of $runs runs ($(nproc) cores); peers on the same points in this run:"
echo "  MagneticField: ${peerField:-(not found: MagneticField or $peerDir)} us a point;" \
  "GeographicLib's library loop, no I/O: ${peerLibrary:-(not built: bench/batch_peer)} us a point"

# One line of corvane-batch: LABEL FIELD_TARGET LIBRARY_TARGET ARGUMENTS...;
# its median time is left in $seconds.
row() {
  local label=$1 fieldTarget=$2 libraryTarget=$3 kb us line
  shift 3
  cp "$work/points" "$work/input"
  read -r seconds kb < <(timed "$binary" "$@")
  us=$(perPoint "$seconds")
  line="  corvane-batch $label: $us us a point (peak $(echo "$kb" | awk '{ printf "%.1f", $1 / 1024 }') MB)"
  [ -n "$peerField" ] && line+="; $(ratio "$us" "$peerField") of MagneticField (target <= $fieldTarget)"
  [ -n "$peerLibrary" ] && [ -n "$libraryTarget" ] &&
    line+="; $(ratio "$us" "$peerLibrary") of the library loop (target <= $libraryTarget)"
  echo "$line"
}

cp "$work/points" "$work/input"
lines=$("$binary" -m "$model" < "$work/input" | wc -l)
[ "$lines" -eq $((n + 1)) ] || { echo "$model: $lines lines of output for $n points"; exit 1; }
row "-m $model, one thread" 0.10 0.8 -m "$model" -j 1
single=$seconds
row "-m $peerName (published), one thread" 0.10 0.8 -m "$peerName" -j 1
row "-m $model, every core" 0.015 "" -m "$model"
all=$seconds
row "-m $peerName (published), every core" 0.015 "" -m "$peerName"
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
