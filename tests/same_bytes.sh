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
  awk -v model="$model" -v n="$points" -v seed=11 -v menu=1 -f "$here/tests/session_answers.awk" > "$work/answers"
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
