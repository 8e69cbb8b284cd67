#!/usr/bin/env bash
# Times the start of the program, RUNS times (default 1000):
# - to the first prompt with the input ended there (a run-time error, exit
#   status 1): the median from hyperfine, which starts the program directly
#   with its input empty; without hyperfine, the mean of a bash loop;
# - the shortest session that quits with menu choice "0" (one point): the
#   mean of a bash loop, so the shell's own start of each run is included.
#
#   [RUNS=1000] bench/startup.sh [binary] [model file]
set -uo pipefail
binary=${1:-build/corvane}
model=${2:-data/igrf14.dat}
runs=${RUNS:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A date the last model of the file covers: its first year plus a half,
# from the converter's listing (the sixth word of a model's row).
date=$("$(dirname "$binary")/corvane-model" --list "$model" |
  awk '$1 ~ /^[0-9]+$/ { y = $6 + 0 } END { print y + 0.5 }')
printf '\n\nn\ny\n%s\n1\nk0\ny\n10\n20\ny\n0\n' "$date" > "$work/quit"
"$binary" "$model" < "$work/quit" > /dev/null || { echo "the quitting session failed"; exit 1; }

# The mean time of one run over a loop of runs with the given input.
loopTime() {
  local start end
  start=$EPOCHREALTIME
  for (( r = 0; r < runs; r++ )); do "$binary" "$model" < "$1" > /dev/null 2>&1; done
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" -v r="$runs" 'BEGIN { printf "%.3f ms", (e - s) * 1000 / r }'
}

echo "$model ($binary), $runs runs:"
if command -v hyperfine > /dev/null; then
  hyperfine -N -i -w 50 -r "$runs" --style none --export-json "$work/times.json" \
    "$binary $model" > /dev/null 2>&1
  awk '/"median"/ { v = $2; sub(/,$/, "", v); printf "  first prompt, end of input: median %.3f ms\n", v * 1000 }' \
    "$work/times.json"
else
  : > "$work/empty"
  echo "  first prompt, end of input: mean $(loopTime "$work/empty")"
fi
echo "  one point and quit: mean $(loopTime "$work/quit") (bash loop)"
