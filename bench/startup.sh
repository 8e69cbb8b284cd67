#!/usr/bin/env bash
# Times the start of the program: up to the first prompt with the input
# ended there (a run-time error, exit status 1), and the shortest session
# that quits with menu choice "0" (one point). Uses hyperfine when it is
# installed (the median of RUNS runs, default 1000), otherwise the mean
# of RUNS runs timed by bash.
#
#   [RUNS=1000] bench/startup.sh [binary] [model file]
set -uo pipefail
binary=${1:-build/corvane}
model=${2:-data/igrf14.dat}
runs=${RUNS:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/empty"
# A date the last model of the file covers: its first year plus a half.
date=$(awk 'substr($0, 1, 3) == "   " { y = substr($0, 30, 8) + 0 } END { print y + 0.5 }' "$model")
printf '\n\nn\ny\n%s\n1\nk0\ny\n10\n20\ny\n0\n' "$date" > "$work/quit"
"$binary" "$model" < "$work/quit" > /dev/null || { echo "the quitting session failed"; exit 1; }

echo "$model ($binary):"
if command -v hyperfine > /dev/null; then
  # hyperfine subtracts the time the shell itself takes to start.
  hyperfine -S bash -i -w 50 -r "$runs" --style none --export-json "$work/times.json" \
    -n "first prompt, end of input" "$binary $model < $work/empty" \
    -n "one point and quit" "$binary $model < $work/quit" > /dev/null 2>&1
  awk '/"command"/ { name = $0; sub(/.*"command": "/, "", name); sub(/",?$/, "", name) }
    /"median"/ { v = $2; sub(/,$/, "", v); printf "  %s: median %.3f ms\n", name, v * 1000 }' \
    "$work/times.json"
else
  for what in empty quit; do
    start=$EPOCHREALTIME
    for (( r = 0; r < runs; r++ )); do "$binary" "$model" < "$work/$what" > /dev/null 2>&1; done
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" -v r="$runs" -v w="$what" \
      'BEGIN { printf "  %s: %.3f ms per run\n", w, (e - s) * 1000 / r }'
  done
fi
