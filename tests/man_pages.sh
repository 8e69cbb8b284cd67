#!/usr/bin/env bash
# The manual pages render without a single warning, through groff and
# through man, and each has the sections a reader looks for, its SEE ALSO
# naming the other programs.
set -uo pipefail
dir=$1
if ! command -v groff >/dev/null || ! command -v man >/dev/null; then
  echo "skipped: groff or man missing (Debian packages groff-base man-db): the manual pages are not checked"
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
    # SEE ALSO names the other programs, each of which has its page here.
    see_also=$(sed -n '/^\.SH "SEE ALSO"$/,/^\.SH [^S]/p' "$page")
    for other in "$dir"/*.1; do
      [ "$other" = "$page" ] && continue
      name=$(basename "$other" .1 | sed 's/-/\\\\-/g')
      grep -q "^\.BR $name (1)" <<<"$see_also" || echo "SEE ALSO does not name $(basename "$other" .1)"
    done
  } >"$warnings"
  if [ -s "$warnings" ]; then
    echo "$page:"
    cat "$warnings"
    status=1
  fi
done
exit $status
