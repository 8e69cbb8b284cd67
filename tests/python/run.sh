#!/usr/bin/env bash
# Runs one file of the Python module's tests with pytest, on the module laid
# out in the build tree; exit 77 (skipped) where the module was not built or
# pytest is missing, or where any test of the file skipped, with the reason.
#
#   tests/python/run.sh PYTHON BUILD-DIR TEST-FILE [PYTEST-ARGUMENT...]
set -uo pipefail
python=$1
build=$2
tests=$3
shift 3
if [ -z "$python" ] || [ ! -d "$build/python/corvane" ]; then
  echo "skipped: the Python module was not built (it needs pybind11 and numpy: python3-pybind11 python3-numpy)"
  exit 77
fi
if ! "$python" -c "import pytest" 2>/dev/null; then
  echo "skipped: pytest is missing for $python (python3-pytest)"
  exit 77
fi
export PYTHONPATH="$build/python${PYTHONPATH:+:$PYTHONPATH}"
export PYTHONDONTWRITEBYTECODE=1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$python" -m pytest -p no:cacheprovider -q -rs "$tests" "$@" | tee "$log"
status=${PIPESTATUS[0]}
# A skipped test checks nothing: a file that passed with one is skipped.
if [ "$status" = 0 ] && grep -q '^SKIPPED ' "$log"; then
  exit 77
fi
exit "$status"
