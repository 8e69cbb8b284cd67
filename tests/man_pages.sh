#!/usr/bin/env bash
# The manual pages render without a single warning, through groff and
# through man, and each has the sections a reader looks for.
set -uo pipefail
dir=$1
if ! command -v groff >/dev/null || ! command -v man >/dev/null; then
  echo "groff or man missing: the manual pages are not checked"
  exit 77
fi
status=0
warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
for page in "$dir"/*.1; do
  {
    groff -man -Tutf8 -ww -z "$page" 2>&1
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS '"EXIT STATUS"' EXAMPLES FILES; do
      grep -q "^\.SH $section\$" "$page" || echo "no section $section"
    done
  } >"$warnings"
  if [ -s "$warnings" ]; then
    echo "$page:"
    cat "$warnings"
    status=1
  fi
done
exit $status
