#!/usr/bin/env bash
# The shell examples of the README and doc/ that run a built program, run as written in
# the layout the README assumes (the build tree as build/, the source
# tree's data/ beside it): every program they name exists in the build
# tree, and every command ends with status 0, except corvane itself (it
# asks its questions: the example session test types them) and commands
# that read a file of the reader's own (a .csv or .txt file the README
# does not make).
#
#   tests/readme_commands.sh BUILD-DIR SOURCE-DIR
set -uo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
complain() {
  echo "README: $*"
  status=1
}

# `make run` and `make test` build into the build/ the README names.
grep -q '^BUILD ?= build$' "$source/Makefile" || complain "the Makefile does not build into build/"

ln -s "$build" "$work/build"
# A copy, so that a command that writes beside the data leaves the source
# tree as it was.
cp -R "$source/data" "$work/data"
cd "$work" || exit 1

# A word that names a .csv or .txt file that is not there, other than an
# output named after -o or >.
needs_own_file() {
  local previous="" word
  for word in $1; do
    case $word in
      *.csv | *.txt)
        [ "$previous" != -o ] && [ "$previous" != '>' ] && [ ! -e "$word" ] && return 0
        ;;
    esac
    previous=$word
  done
  return 1
}

ran=0
while IFS= read -r command; do
  for program in $(grep -o '\./build/[a-z-]*' <<<"$command"); do
    [ -x "$program" ] || complain "$program does not exist after the build: $command"
  done
  case $command in
    './build/corvane '*) continue ;;
  esac
  needs_own_file "$command" && continue
  timeout 60 bash -c "$command" >"$work/out" 2>"$work/err"
  code=$?
  [ $code = 0 ] || complain "exit status $code from: $command"$'\n'"$(head -5 "$work/err")"
  ran=$((ran + 1))
done < <(awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside && /\.\/build\//' \
  "$source/README.md" "$source"/doc/*.md | sed 's/[[:space:]]*#.*$//')
[ "$ran" -gt 0 ] || complain "no command found"
echo "$ran README commands ran"
exit $status
