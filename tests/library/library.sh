#!/usr/bin/env bash
# The engine as an installed library: installs the build tree into a
# temporary prefix and moves it, then builds the two example programs of
# this folder (the C API, the C++ headers) outside the source tree, with
# CMake's find_package(Corvane) and with pkg-config, and checks their
# numbers against corvane-batch's on the same points: both poles, east and
# west, geodetic and geocentric, on a published model opened by path and
# by its bytes and on the fixed-format shipped file. Then the C API's
# errors: a missing file, a damaged one, bad points, each a kind and a text.
#
#   tests/library/library.sh BUILD-DIR SOURCE-DIR [COMPILER-FLAGS]
#
# COMPILER-FLAGS are given to the examples' compilers and linkers too (the
# sanitizers, when the library was built with them).
set -euo pipefail
build=$1
source=$2
flags=${3:-}
here=$source/tests/library
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "library test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/staged" >/dev/null
mv "$work/staged" "$work/prefix"
prefix=$work/prefix
share=$prefix/share/corvane
mkdir "$work/example"
cp "$here/example.c" "$here/example.cpp" "$here/CMakeLists.txt" "$work/example/"
cd "$work"

version=$(sed -n 's/^project(corvane VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
major=${version%%.*}
cmake -S example -B cmake-build -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DCORVANE_VERSION_WANTED="$version" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  >cmake.log 2>&1 || fail "find_package(Corvane $version): $(cat cmake.log)"
cmake --build cmake-build >>cmake.log 2>&1 || fail "the CMake build: $(cat cmake.log)"
# The version file takes the same major version only.
if cmake -S example -B cmake-newer -DCMAKE_PREFIX_PATH="$prefix" \
  -DCORVANE_VERSION_WANTED=$((major + 1)) >newer.log 2>&1; then
  fail "find_package(Corvane $((major + 1))) found version $version"
fi

libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
[ "$(pkg-config --modversion corvane)" = "$version" ] || fail "pkg-config --modversion corvane"
mkdir pc-build
# shellcheck disable=SC2046,SC2086 # the flags are words
${CC:-cc} $flags -std=c99 -Wall -Wextra -Werror -o pc-build/example example/example.c \
  $(pkg-config --cflags --libs corvane) -lm
# shellcheck disable=SC2046,SC2086
${CXX:-c++} $flags -std=c++20 -Wall -Wextra -Werror -o pc-build/example_cpp example/example.cpp \
  $(pkg-config --cflags --libs corvane)
export LD_LIBRARY_PATH=$prefix/$libdir

geodetic_points="2027 40 -105.25 0.5
2027.5 90 0 0
2025.25 -90 45 10
2025 -33.9 151.2 0
2026.75 64.1 -21.9 2.5
2028 0 200 100
2029.5 -60 -179.5 0
2029.9 12 179.5 600"
geocentric_points="2027 45 170 6400
2026 -90 0 6380
2025.5 90 -30 6371.2
2029 -20 -75 6900"

# check NAME double|single MODEL path|bytes: every example program on the
# points against corvane-batch (the C one only, opening the bytes).
check() {
  local name=$1 precision=$2 model=$3 bytes=$4
  local batch_points points
  for system in geodetic geocentric; do
    if [ $system = geodetic ]; then
      points=$geodetic_points
      batch=("$build/corvane-batch" -m "$model")
      flag=1
    else
      points=$geocentric_points
      batch=("$build/corvane-batch" --geocentric -m "$model")
      flag=0
    fi
    batch_points=$(cut -d' ' -f1-4 <<<"$points")
    "${batch[@]}" <<<"$batch_points" >batch.csv || fail "corvane-batch on $name"
    for program in cmake-build/example cmake-build/example_cpp pc-build/example pc-build/example_cpp; do
      arguments=("$model")
      if [ "$bytes" = bytes ]; then
        [ "${program##*/}" = example ] || continue
        arguments=(--bytes "$model")
      fi
      sed "s/\$/ $flag/" <<<"$points" | "$program" "${arguments[@]}" >example.out ||
        fail "$program on $name ($system): $(cat example.out)"
      python3 "$here/same_values.py" batch.csv example.out "$precision" ||
        fail "$program on $name ($system)"
    done
  done
}
check "the published IGRF14.shc" double "$share/published/IGRF14.shc" path
check "the published WMMHR2025.COF by its bytes" double "$share/published/WMMHR2025.COF" bytes
check "the fixed-format igrf14.dat" single "$share/igrf14.dat" path

# The C API's errors: a kind and a text, never a crash.
errors() {
  local expected=$1 pattern=$2
  shift 2
  set +e
  "$@" >errors.out 2>&1
  local status=$?
  set -e
  [ $status = 1 ] || fail "$* ended with status $status: $(cat errors.out)"
  grep -q "^error $expected .*$pattern" errors.out || fail "$*: $(cat errors.out)"
}
example=cmake-build/example
errors 1 "No such file" $example "$work/none.COF" </dev/null
errors 1 "a directory" $example "$work" </dev/null
# WMM2025.COF with a coefficient line cut short.
sed '5s/^\( *[0-9]* *[0-9]* *[-0-9.]*\).*/\1/' "$share/published/WMM2025.COF" >damaged.COF
errors 2 "line 5" $example damaged.COF </dev/null
errors 2 "line 5" $example --bytes damaged.COF </dev/null
: >empty.COF
errors 2 "." $example empty.COF </dev/null
errors 2 "." $example --bytes empty.COF </dev/null
# Points that cannot be computed are each given their status; the rest
# are computed. 1: bad point, 2: date outside the file's years, 3: height
# outside them.
bad_points="2027 95 0 0 1
2027 40 -105.25 0.5 1
nan 0 0 0 1
2027 0 -181 0 1
2027 0 inf 0 1
1800 0 0 0 1
2027 0 0 5000 0"
errors 4 "6 of 7 points not computed; index 0: latitude outside -90 to 90" \
  $example "$share/published/IGRF14.shc" <<<"$bad_points"
[ "$(cut -d' ' -f1 errors.out | head -7 | paste -sd' ')" = "1 0 1 1 1 2 3" ] ||
  fail "the statuses of bad points: $(cat errors.out)"
[ "$(sed -n 1p errors.out)" = "1$(printf ' nan%.0s' {1..14})" ] ||
  fail "a bad point has values: $(sed -n 1p errors.out)"
errors 4 "1 of 1 points not computed; index 0: date outside the model file's years 1945 to 2030" \
  $example "$share/igrf14.dat" <<<"1800 0 0 0 1"
echo "built against $prefix with find_package and pkg-config; checked"
