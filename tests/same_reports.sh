#!/usr/bin/env bash
# Compares the reports of two binaries, report by report, on one scripted
# session of N random points (both date forms, both coordinate systems, an
# output file) on each shipped model file. Reports may differ only where the
# declination is taken from atan2(Y, X): where H + X is below 200 nT at the
# date or one year later. H and X at the date are shown (whole nT, cut
# toward zero); one year later they are H + dH and X + dX, dH and dX shown
# to 0.1 nT. Every other report, and every line outside the reports, must
# keep its bytes.
#
#   tests/same_reports.sh OLD_BINARY NEW_BINARY [N]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
old=$1
new=$2
points=${3:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "${KEEP:-}" ]; then trap - EXIT; echo "kept in $work"; fi
for model in igrf14 wmm2025 igrf14-1900; do
  awk -v model="$model" -v n="$points" -v seed=29 -f "$here/tests/session_answers.awk" >"$work/answers"
  for side in old new; do
    mkdir -p "$work/$side-$model"
    binary=$old
    [ "$side" = new ] && binary=$new
    (cd "$work/$side-$model" && "$binary" "$here/data/$model.dat" <"$work/answers" >console.out)
  done
  # Each report of the output file is one record: its lines joined by "|".
  for side in old new; do
    awk 'BEGIN { RS = "\r\n" } { line[++k] = $0 } END {
      for (i = 1; i <= k; i++) {
        if (line[i] ~ /^ ?Model:/) { if (r != "") print r; r = line[i] } else if (r != "") r = r "|" line[i]
      }
      if (r != "") print r
    }' "$work/$side-$model/report.txt" >"$work/$side-$model/reports"
  done
  awk -F'|' -v model="$model" '
    # The values of the line below a units line, split on blanks.
    function values(record, key,   f, i, v) {
      split(record, f, "|")
      for (i = 1; i in f; i++) if (f[i] ~ key) { split(f[i + 1], v, " "); break }
      for (i = 1; i in v; i++) val[key, i] = v[i]
    }
    NR == FNR { oldr[FNR] = $0; next }
    {
      total++
      if ($0 == oldr[FNR]) next
      differing++
      values($0, "\\(nT\\)")
      values($0, "\\(nT/yr\\)")
      # D and I are shown as degrees and minutes: H, X are fields 5 and 6.
      h = val["\\(nT\\)", 5]; x = val["\\(nT\\)", 6]
      dh = val["\\(nT/yr\\)", 3]; dx = val["\\(nT/yr\\)", 4]
      nowSum = h + x; laterSum = h + dh + x + dx
      if (nowSum < 203 || laterSum < 205.1) explained++
      else { unexplained++; print "unexplained: " $0 > "/dev/stderr" }
    }
    END {
      if (FNR != length(oldr)) { print model ": the report counts differ"; exit 1 }
      printf "%s: %d reports, %d the same bytes, %d differ, all with H + X below 200 nT at the date or a year later: %s\n",
        model, total, total - differing, differing, (unexplained ? "NO (" unexplained ")" : "yes")
      if (unexplained) exit 1
    }' "$work/old-$model/reports" "$work/new-$model/reports"
  # Outside the reports the console output must be the same: compare it
  # with every report line removed.
  for side in old new; do
    grep -av -e '^ *-\?[0-9.]' -e "^ \?Model:" -e "^ \?Date:" -e "^ \?Year:" -e "^ \?Elevation:" -e "^ \?Latitude:" \
      -e "^ \?Longitude:" "$work/$side-$model/console.out" >"$work/$side-$model/rest"
  done
  cmp "$work/old-$model/rest" "$work/new-$model/rest"
  old_lines=$(wc -l <"$work/old-$model/console.out")
  new_lines=$(wc -l <"$work/new-$model/console.out")
  [ "$old_lines" = "$new_lines" ] || { echo "$model: console line counts differ"; exit 1; }
done
