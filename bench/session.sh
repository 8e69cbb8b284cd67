#!/usr/bin/env bash
# Times scripted sessions: N points with menu choice "2" between them, random
# dates, places and elevations, output to /dev/null. Prints the time per
# point and the peak resident memory, and checks that the run ended with
# exit status 0 after N reports.
#
#   bench/session.sh [binary] [model file] [N ...]
set -euo pipefail
binary=${1:-build/corvane}
model=${2:-data/igrf14.dat}
shift $(( $# > 2 ? 2 : $# ))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000 100000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The model's years and altitudes, from its header lines (columns 30-59).
read -r first last low high < <(awk '
  substr($0, 1, 3) == "   " {
    f = substr($0, 30, 8) + 0; l = substr($0, 38, 8) + 0
    a = substr($0, 46, 7) + 0; b = substr($0, 53, 7) + 0
    if (n++ == 0 || f < F) F = f; if (n == 1 || l > L) L = l
    if (n == 1 || a < A) A = a; if (n == 1 || b > B) B = b
  }
  END { printf "%f %f %f %f\n", F, L, A, B }' "$model")

for n in "${counts[@]}"; do
  answers=$work/answers-$n.txt
  # Dates stop short of the last year so that every one is covered; the
  # elevation stays inside every model's altitudes.
  awk -v n="$n" -v first="$first" -v last="$last" -v seed=42 'BEGIN {
    srand(seed)
    printf "\n\nn\n"
    for (i = 1; i <= n; i++) {
      date = first + rand() * (last - first - 0.01)
      printf "y\n%.3f\n1\nk%.1f\ny\n%.3f\n%.3f\ny\n", date, rand() * 500, \
             rand() * 180 - 90, rand() * 360 - 180
      printf "%s\n", (i < n ? "2" : "0")
    }
  }' > "$answers"
  /usr/bin/time -f '%e %M' -o "$work/time" "$binary" "$model" < "$answers" > /dev/null || {
    echo "N=$n: exit status $?"; exit 1; }
  # A second run, not timed, counts the reports.
  reports=$("$binary" "$model" < "$answers" | grep -c 'dD         dI' || true)
  [ "$reports" -eq "$n" ] || { echo "N=$n: $reports reports"; exit 1; }
  read -r seconds peak < "$work/time"
  awk -v n="$n" -v s="$seconds" -v kb="$peak" 'BEGIN {
    printf "N=%d: %.2f us per point, %.3f s in all, peak resident %.1f MB\n", n, s * 1e6 / n, s, kb / 1024 }'
done
