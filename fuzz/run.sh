#!/usr/bin/env bash
# Runs each fuzz target for a bounded time from a copy of its seed corpus and
# prints the executions and the corpus size. A crash, a leak, a sanitizer
# report or a time-out fails the run; the input that caused it is kept in
# the build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
# Each target with its seed directory and its longest input (a model file
# of the largest degree takes 119 coefficient lines; the dialog's inputs
# may hold answer lines longer than the part the console keeps). The dialog target
# changes its working directory, so every path handed to libFuzzer is
# absolute.
for entry in model_file_fuzz:model:12288 dialog_fuzz:dialog:12288 batch_input_fuzz:batch:8192; do
  IFS=: read -r target corpus max_len <<<"$entry"
  seeds=$here/corpus/$corpus
  work=$build/corpus-$target
  rm -rf "$work" && mkdir -p "$work"
  cp "$seeds"/* "$work"/
  log=$build/$target.log
  (cd "$build" && ./$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -print_final_stats=1 \
      -artifact_prefix="$build/$target-" "$work" >"$log" 2>&1) || {
    tail -n 40 "$log"
    echo "$target: failed"
    exit 1
  }
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  echo "$target: $runs executions in $seconds s, corpus $(ls "$seeds" | wc -l) seeds -> $(ls "$work" | wc -l) inputs"
done
