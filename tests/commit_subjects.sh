#!/usr/bin/env bash
# Commit subjects are at most 72 characters, so that one-line logs, patch
# mails and review tools show them whole. Checked for the commits after
# ba82f47, when the rule came in (earlier ones stay as they are); skipped
# outside a git checkout holding that commit.
#
#   tests/commit_subjects.sh SOURCE-DIR
set -uo pipefail
source=$1
first=ba82f47
if ! git -C "$source" rev-parse --verify -q "$first^{commit}" >/dev/null; then
  echo "not a git checkout holding $first: commit subjects not checked"
  exit 77
fi
long=$(git -C "$source" log --format='%h %s' "$first..HEAD" | awk '{ subject = substr($0, index($0, " ") + 1) }
  length(subject) > 72 { print length(subject) " characters: " $0 }')
if [ -n "$long" ]; then
  echo "commit subjects longer than 72 characters (reword them before landing):"
  echo "$long"
  exit 1
fi
echo "$(git -C "$source" rev-list --count "$first..HEAD") commit subjects checked"
