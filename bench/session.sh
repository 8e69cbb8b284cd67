#!/usr/bin/env bash
# Times scripted sessions: N points with menu choice "2" between them, random
# dates, places and elevations, the console to /dev/null, once without and
# once with an output file. Each is run RUNS times (default 5); the median
# time per point and the largest peak resident memory are printed. Every run
# must end with exit status 0, and a separate run counts the N reports.
#
# The same points are given to GeographicLib's MagneticField (the speed
# peer, ../shared/peer beside the source tree, see its README) in the same
# run, and the ratios to its median are printed; without the peer or its
# model of the same name that part is skipped with a message. PEER_DIR
# names another directory of the peer's models.
#
#   [RUNS=5] [PEER_DIR=dir] bench/session.sh [binary] [model file] [N ...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-build/corvane}")
model=$(realpath "${2:-data/igrf14.dat}")
shift $(( $# > 2 ? 2 : $# ))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000 100000)
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

peerDir=${PEER_DIR:-$here/../shared/peer}
peerModel=$(basename "$model" .dat)
peer=""
if ! command -v MagneticField > /dev/null; then
  echo "(MagneticField is not installed: the peer is skipped)"
elif [ ! -f "$peerDir/$peerModel.wmm" ]; then
  echo "(no peer model $peerDir/$peerModel.wmm: the peer is skipped)"
else
  peer=MagneticField
fi

# The models as the converter beside the program lists them, read from the
# header lines as the program reads them: a row of the listing is "row name
# epoch main rates first last low to high method".
models=$("$(dirname "$binary")/corvane-model" --list "$model" | awk '$1 ~ /^[0-9]+$/')
# The file-wide years and altitudes.
read -r first last low high < <(awk '{
    f = $6 + 0; l = $7 + 0; a = $8 + 0; b = $10 + 0
    if (n++ == 0 || f < F) F = f; if (n == 1 || l > L) L = l
    if (n == 1 || a < A) A = a; if (n == 1 || b > B) B = b
  }
  END { printf "%f %f %f %f\n", F, L, A, B }' <<< "$models")
# Every model's first and last year.
bounds=$(awk '{ printf "%s %s ", $6 + 0, $7 + 0 }' <<< "$models")

# The median of the run times in $work/times ("start end peak-kB" lines),
# in seconds, and the largest peak in MB.
median() {
  awk '{ print $2 - $1, $3 }' "$work/times" | sort -g | awk '
    { t[NR] = $1; if ($2 > kb) kb = $2 }
    END { printf "%.6f %.1f\n", NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2, kb / 1024 }'
}

# Runs "$@" RUNS times with standard input from $1's file, in $work/run,
# the output file removed before each run.
timeRuns() {
  local input=$1
  shift
  : > "$work/times"
  for (( r = 0; r < runs; r++ )); do
    rm -f "$work/run/report.txt"
    local start=$EPOCHREALTIME
    (cd "$work/run" && /usr/bin/time -f '%M' -o "$work/peak" "$@" < "$input" > /dev/null) || {
      echo "$*: exit status $?"; exit 1; }
    local end=$EPOCHREALTIME
    echo "$start $end $(cat "$work/peak")" >> "$work/times"
  done
  median
}

mkdir -p "$work/run"
echo "$model ($binary), median of $runs runs:"
for n in "${counts[@]}"; do
  answers=$work/answers-$n.txt
  # Dates stop short of the last year so that every one is covered, and a
  # date on a model's first or last year, which two models may share and
  # so be offered a choice of models, is drawn again. Elevations stay
  # within 0 to 500 km and the file's altitudes. The peer's lines carry the
  # same points (height in metres).
  awk -v n="$n" -v first="$first" -v last="$last" -v low="$low" -v high="$high" \
      -v bounds="$bounds" -v seed=42 -v peer="$work/peer-$n.txt" 'BEGIN {
    srand(seed)
    split(bounds, list, " ")
    for (b in list) boundary[sprintf("%.3f", list[b])] = 1
    bottom = low > 0 ? low : 0; top = high < 500 ? high : 500
    for (i = 1; i <= n; i++) {
      do date = sprintf("%.3f", first + rand() * (last - first - 0.01)); while (date in boundary)
      elevation = sprintf("%.1f", bottom + rand() * (top - bottom))
      latitude = sprintf("%.3f", rand() * 180 - 90); longitude = sprintf("%.3f", rand() * 360 - 180)
      printf "y\n%s\n1\nk%s\ny\n%s\n%s\ny\n", date, elevation, latitude, longitude
      printf "%s\n", (i < n ? "2" : "0")
      printf "%s %s %s %d\n", date, latitude, longitude, elevation * 1000 > peer
    }
  }' > "$work/points"
  { printf '\n\nn\n'; cat "$work/points"; } > "$answers"
  { printf '\n\ny\nreport.txt\n'; cat "$work/points"; } > "$answers.file"
  reports=$("$binary" "$model" < "$answers" | grep -c 'dD         dI' || true)
  [ "$reports" -eq "$n" ] || { echo "N=$n: $reports reports"; exit 1; }

  read -r plain plainPeak < <(timeRuns "$answers" "$binary" "$model")
  read -r filed filedPeak < <(timeRuns "$answers.file" "$binary" "$model")
  line=$(awk -v n="$n" -v p="$plain" -v f="$filed" -v pk="$plainPeak" -v fk="$filedPeak" 'BEGIN {
    printf "  N=%d: %.2f us per point, %.2f us with an output file; peak resident %.1f / %.1f MB",
           n, p * 1e6 / n, f * 1e6 / n, pk, fk }')
  if [ -n "$peer" ]; then
    read -r peerTime _ < <(timeRuns "$work/peer-$n.txt" MagneticField -n "$peerModel" -d "$peerDir" -r)
    line+=$(awk -v n="$n" -v p="$plain" -v f="$filed" -v m="$peerTime" 'BEGIN {
      printf "\n         MagneticField %.2f us per point; ratios %.3f, %.3f with an output file",
             m * 1e6 / n, p / m, f / m }')
  fi
  echo "$line"
done
