#!/usr/bin/env bash
# Times scripted sessions: N points with menu choice "2" between them, random
# dates, places and elevations, output to /dev/null. Each N is run RUNS times
# (default 5); the median time per point and the largest peak resident memory
# are printed. Every run must end with exit status 0, and a separate run
# counts the N reports.
#
#   [RUNS=5] bench/session.sh [binary] [model file] [N ...]
set -euo pipefail
binary=${1:-build/corvane}
model=${2:-data/igrf14.dat}
shift $(( $# > 2 ? 2 : $# ))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000 100000)
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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

echo "$model ($binary), median of $runs runs:"
for n in "${counts[@]}"; do
  answers=$work/answers-$n.txt
  # Dates stop short of the last year so that every one is covered, and a
  # date on a model's first or last year, which two models may share and
  # so be offered a choice of models, is drawn again. Elevations stay
  # within 0 to 500 km and the file's altitudes.
  awk -v n="$n" -v first="$first" -v last="$last" -v low="$low" -v high="$high" \
      -v bounds="$bounds" -v seed=42 'BEGIN {
    srand(seed)
    split(bounds, list, " ")
    for (b in list) boundary[sprintf("%.3f", list[b])] = 1
    bottom = low > 0 ? low : 0; top = high < 500 ? high : 500
    printf "\n\nn\n"
    for (i = 1; i <= n; i++) {
      do date = sprintf("%.3f", first + rand() * (last - first - 0.01)); while (date in boundary)
      printf "y\n%s\n1\nk%.1f\ny\n%.3f\n%.3f\ny\n", date, bottom + rand() * (top - bottom), \
             rand() * 180 - 90, rand() * 360 - 180
      printf "%s\n", (i < n ? "2" : "0")
    }
  }' > "$answers"
  reports=$("$binary" "$model" < "$answers" | grep -c 'dD         dI' || true)
  [ "$reports" -eq "$n" ] || { echo "N=$n: $reports reports"; exit 1; }
  : > "$work/times"
  for (( r = 0; r < runs; r++ )); do
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/peak" "$binary" "$model" < "$answers" > /dev/null || {
      echo "N=$n: exit status $?"; exit 1; }
    end=$EPOCHREALTIME
    echo "$start $end $(cat "$work/peak")" >> "$work/times"
  done
  awk '{ print $2 - $1, $3 }' "$work/times" | sort -g | awk -v n="$n" '
    { t[NR] = $1; if ($2 > kb) kb = $2 }
    END {
      m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
      printf "  N=%d: %.2f us per point, %.3f s in all, peak resident %.1f MB\n",
             n, m * 1e6 / n, m, kb / 1024 }'
done
