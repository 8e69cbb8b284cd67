#!/usr/bin/env bash
# The program must give the same bytes at every optimisation level: runs
# one scripted session of many points (both date forms, both coordinate
# systems, an output file, now and then another model data file with the
# output file kept, replaced or declined) through each binary given, on
# each shipped model file, and compares the console output and the output
# files byte for byte.
# POINTS sets the number of points (2000 by default).
#
#   [POINTS=2000] tests/same_bytes.sh BINARY BINARY...
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
points=${POINTS:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for model in igrf14 wmm2025; do
  awk -v model="$model" -v n="$points" 'BEGIN {
    srand(11)
    printf "\n\ny\nreport.txt\n"
    last = "report.txt"
    for (i = 1; i <= n; i++) {
      if (model == "wmm2025") date = 2025.001 + rand() * 4.99; else date = 1945.001 + rand() * 84.99
      if (i % 3 == 0) printf "n\n%d\n%d\n%d\n", int(date), 1 + int(rand() * 12), 1 + int(rand() * 28)
      else printf "y\n%.3f\n", date
      if (i % 2) printf "1\nk%.2f\n", rand() * 599
      else printf "2\nk%.1f\n", 6371.2 + rand() * 599
      if (i % 4 == 0) printf "n\n%d\n%d\n%d\n%d\n%d\n%d\n", int(rand() * 179) - 89, int(rand() * 60), int(rand() * 60), int(rand() * 359) - 179, int(rand() * 60), int(rand() * 60)
      else printf "y\n%.3f\n%.3f\n", rand() * 180 - 90, rand() * 360 - 180
      if (i % 97 == 0) {
        # Menu choice 1: the same file again, the kept point computed again.
        printf "y\n1\nm.dat\n"
        k = int(i / 97) % 3
        if (k == 2) last = "r" i ".txt"
        if (k == 0) printf "n\n"; else printf "y\n%s\n", last
      }
      printf "y\n%s\n", (i < n ? "2" : "0")
    }
  }' > "$work/answers"
  first=""
  for binary in "$@"; do
    dir=$work/$(basename "$(dirname "$binary")")-$model
    mkdir -p "$dir"
    ln -s "$here/data/$model.dat" "$dir/m.dat"
    (cd "$dir" && "$binary" "$here/data/$model.dat" < "$work/answers" > console.out)
    if [ -z "$first" ]; then
      first=$dir
    else
      cmp "$first/console.out" "$dir/console.out"
      for file in "$first"/*.txt; do cmp "$file" "$dir/$(basename "$file")"; done
      [ "$(ls "$first")" = "$(ls "$dir")" ]
    fi
  done
  echo "$model: $(grep -c 'dD         dI' "$first/console.out") reports, the same bytes from $# binaries"
done
