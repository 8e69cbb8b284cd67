#!/usr/bin/env bash
# Times two builds of corvane-batch on the same N random points (default
# 10^6, dates within the file's years, heights 0 to 600 km) of a model file
# in the same run, turn about, RUNS times each (default 9), on one thread
# and on every core, as CSV and as JSON; prints the median wall times and
# how much faster B is than A. The output of the two must be the same
# bytes.
#
#   [RUNS=9] [N=1000000] bench/batch_ab.sh BINARY_A BINARY_B MODEL_FILE
set -euo pipefail
a=$1
b=$2
model=$3
runs=${RUNS:-9}
n=${N:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Dates within the file's years (the header lines' columns 30-45).
read -r first last < <(awk 'substr($0, 1, 3) == "   " {
    f = substr($0, 30, 8) + 0; l = substr($0, 38, 8) + 0
    if (n++ == 0 || f < F) F = f; if (n == 1 || l > L) L = l }
  END { printf "%f %f\n", F, L }' "$model")
awk -v n="$n" -v first="$first" -v last="$last" -v seed=17 'BEGIN {
  srand(seed)
  for (i = 0; i < n; i++)
    printf "%.4f %.4f %.4f %.3f\n", first + rand() * (last - first - 0.01), rand() * 180 - 90,
      rand() * 360 - 180, rand() * 600
}' > "$work/points"

median() { sort -g | awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }

for options in "-j 1" "" "-j 1 --json" "--json"; do
  # shellcheck disable=SC2086
  cmp <("$a" -m "$model" $options < "$work/points" 2> /dev/null) \
    <("$b" -m "$model" $options < "$work/points" 2> /dev/null)
  : > "$work/a"
  : > "$work/b"
  for (( r = 0; r < runs; r++ )); do
    for side in a b; do
      binary=$a
      [ "$side" = b ] && binary=$b
      start=$EPOCHREALTIME
      # shellcheck disable=SC2086
      "$binary" -m "$model" $options < "$work/points" > /dev/null 2>&1
      end=$EPOCHREALTIME
      echo "$start $end" | awk '{ print $2 - $1 }' >> "$work/$side"
    done
  done
  ta=$(median < "$work/a")
  tb=$(median < "$work/b")
  printf '%-14s A %.3f s  B %.3f s  B faster by %+.1f %%\n' "${options:-every core}" "$ta" "$tb" \
    "$(echo "$ta $tb" | awk '{ print ($1 - $2) / $1 * 100 }')"
done
