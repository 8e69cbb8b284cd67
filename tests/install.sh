#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, moves the prefix, and
# runs each installed program from there on its installed data; then builds
# the Debian package, checks that it holds the same files and the package's
# own, and that lintian finds no error or warning in it. A part whose tool
# is missing is left out, named with its Debian package, and the test ends
# as skipped (77).
#
#   tests/install.sh BUILD-DIR SOURCE-DIR [COMPILER-FLAGS]
#
# COMPILER-FLAGS are given to the compiler of the program built on the
# packaged library (the sanitizers, when the library was built with them).
set -euo pipefail
build=$1
source=$2
flags=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "install test: $*" >&2
  exit 1
}
skipped=()
have() {
  command -v "$1" >/dev/null && return 0
  skipped+=("$2 ($1, Debian package $3)")
  return 1
}

cmake --install "$build" --prefix "$work/staged" >/dev/null
# The installed programs find their data relative to themselves, so the
# prefix still works once moved.
mv "$work/staged" "$work/prefix"
prefix=$work/prefix
share=$prefix/share/corvane

version=$(sed -n 's/^project(corvane VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
# The engine's headers are those engine/engine.h includes, whichever they
# are (the library test builds on them), under include/corvane/ in their
# folders; every other file is listed.
expected_files="bin/corvane
bin/corvane-batch
bin/corvane-map
bin/corvane-model
include/corvane/corvane.h
include/corvane/engine/engine.h
$libdir/cmake/Corvane/CorvaneConfig.cmake
$libdir/cmake/Corvane/CorvaneConfigVersion.cmake
$libdir/cmake/Corvane/CorvaneTargets-BUILD_TYPE.cmake
$libdir/cmake/Corvane/CorvaneTargets.cmake
$libdir/libcorvane.so.$version
$libdir/pkgconfig/corvane.pc
share/corvane/SOURCES.md
share/corvane/borders-110m.txt
share/corvane/borders-50m.txt
share/corvane/coastline-50m.txt
share/corvane/coastline.txt
share/corvane/igrf14-1900.dat
share/corvane/igrf14.dat
share/corvane/published/IGRF14.shc
share/corvane/published/WMM2025.COF
share/corvane/published/WMMHR2025.COF
share/corvane/wmm2025.dat
share/man/man1/corvane-batch.1.gz
share/man/man1/corvane-map.1.gz
share/man/man1/corvane-model.1.gz
share/man/man1/corvane.1.gz"
installed_names() {
  awk '!/^include\/corvane\/.*\// || $0 == "include/corvane/engine/engine.h"' |
    sed 's|/CorvaneTargets-[a-z]*\.cmake$|/CorvaneTargets-BUILD_TYPE.cmake|' | LC_ALL=C sort
}
installed_files=$(cd "$prefix" && find . -type f | sed 's|^\./||' | installed_names)
[ "$installed_files" = "$(LC_ALL=C sort <<<"$expected_files")" ] || fail "installed files:"$'\n'"$installed_files"
# The library's links: the name a program is linked with, and the
# SONAME it then looks for.
[ "$(readlink "$prefix/$libdir/libcorvane.so")" = "libcorvane.so.${version%%.*}" ] &&
  [ "$(readlink "$prefix/$libdir/libcorvane.so.${version%%.*}")" = "libcorvane.so.$version" ] ||
  fail "the links of libcorvane.so: $(ls -l "$prefix/$libdir")"
readelf -d "$prefix/$libdir/libcorvane.so.$version" |
  grep -q "(SONAME) *Library soname: \[libcorvane.so.${version%%.*}\]" || fail "libcorvane's SONAME"
for file in igrf14.dat igrf14-1900.dat wmm2025.dat published/SOURCES.md coastline.txt; do
  cmp "$source/data/$file" "$share/$(basename "$file")"
done
for file in IGRF14.shc WMM2025.COF WMMHR2025.COF; do
  cmp "$source/data/published/$file" "$share/published/$file"
done
for program in "$prefix"/bin/*; do
  page=$prefix/share/man/man1/$(basename "$program").1.gz
  [ -f "$page" ] || fail "no manual page for $program"
  # The pages name the shipped files where this install put them.
  if zgrep -q /usr/local/share/corvane "$page" ||
    ! zgrep -q "$work/staged/share/corvane/" "$page"; then
    fail "$page does not name the installed data directory $work/staged/share/corvane"
  fi
done

mkdir "$work/elsewhere"
cd "$work/elsewhere"

for program in "$prefix"/bin/*; do
  [ "$("$program" --version)" = "$(basename "$program") $version" ] || fail "$program --version"
done

# corvane: the session of the README's example on the installed IGRF-14
# file (the blank file name takes the argument). Its report is the one the
# README shows (0xF8 is the degree mark on the console); the whole console
# output is the one the build tree's program gives on the source tree's file.
answers=$'\n\nn\ny\n2027\n1\nk0.5\ny\n40\n-105.25\ny\n0\n'
"$prefix/bin/corvane" "$share/igrf14.dat" <<<"$answers" >installed.out ||
  fail "corvane exit status $?"
"$build/corvane" "$source/data/igrf14.dat" <<<"$answers" >built.out
cmp installed.out built.out
grep -q $'^Model:             IGRF2025\r$' installed.out || fail "no IGRF2025 model line"
grep -q $'^   7\xf8  37.5\'   65\xf8  59.7\'   20771    20588     2756    46642    51058\r$' \
  installed.out || fail "not the README's report"

# corvane-model: the catalogue of the installed file, as data/README.md
# describes it, and no problems.
"$prefix/bin/corvane-model" --list "$share/igrf14.dat" >list.out
[ "$(head -1 list.out)" = "$share/igrf14.dat: 17 models" ] || fail "--list: $(head -1 list.out)"
[ "$(awk '$1 == 17 {print $2, $4, $5, $6, $7}' list.out)" = "IGRF2025 13 8 2025.00 2030.00" ] ||
  fail "--list: no IGRF2025 row"
"$prefix/bin/corvane-model" --check "$share/igrf14.dat" >/dev/null

# corvane-batch: the README's point on the installed igrf14.dat; its
# intensities cut toward zero are the report's. With no model named it
# takes the installed published IGRF14.shc; with that file replaced by
# WMM2025.COF, the same command names WMM2025: the installed copy is the
# one read. -m wmmhr2025 names the installed WMMHR2025.COF.
point="2027 40 -105.25 0.5"
"$prefix/bin/corvane-batch" -m "$share/igrf14.dat" <<<"$point" >batch.out
[ "$(awk -F, 'NR == 2 {print $7; for (i = 10; i <= 14; i++) print int($i)}' batch.out | paste -sd' ')" = \
  "IGRF2025 20771 20588 2756 46642 51058" ] || fail "corvane-batch: $(cat batch.out)"
"$prefix/bin/corvane-batch" <<<"$point" >batch.out
[ "$(awk -F, 'NR == 2 {print $7}' batch.out)" = IGRF14 ] || fail "corvane-batch: $(cat batch.out)"
"$prefix/bin/corvane-batch" -m wmmhr2025 <<<"$point" >batch.out
[ "$(awk -F, 'NR == 2 {print $7}' batch.out)" = WMMHR2025 ] || fail "corvane-batch: $(cat batch.out)"
cp "$share/published/IGRF14.shc" igrf14.saved
cp "$share/published/WMM2025.COF" "$share/published/IGRF14.shc"
"$prefix/bin/corvane-batch" <<<"$point" >batch.out
[ "$(awk -F, 'NR == 2 {print $7}' batch.out)" = WMM2025 ] || fail "corvane-batch read $(cat batch.out)"
cp igrf14.saved "$share/published/IGRF14.shc"

# corvane-map: a small chart of D over Europe on the installed igrf14.dat
# and coastlines. With the installed coastlines replaced by one square
# ring, the chart's coastline path is that one ring: the installed copy is
# the one read.
chart() {
  "$prefix/bin/corvane-map" --date 2026 --view 30:60:-20:40 --resolution 2 -o chart.svg ||
    fail "corvane-map exit status $?"
  [ "$(tail -c 7 chart.svg)" = "</svg>" ] || fail "corvane-map: no whole SVG document"
  if have xmllint "the chart's XML check" libxml2-utils; then
    xmllint --noout chart.svg || fail "corvane-map: the chart is not well-formed XML"
  fi
  grep -q '>Declination D .* IGRF14 (IGRF14.shc) .* 2026 .*</text>' chart.svg ||
    fail "corvane-map: not the chart of D of IGRF14"
  rings=$(grep -o '<path id="coast" d="[^"]*"' chart.svg | grep -o M | wc -l)
}
chart
[ "$rings" -gt 1 ] || fail "corvane-map: no coastlines"
cp "$share/coastline.txt" coastline.saved
printf 'ring 5\n0 40\n10 40\n10 50\n0 50\n0 40\n' >"$share/coastline.txt"
chart
[ "$rings" = 1 ] || fail "corvane-map: not the installed coastlines"
cp coastline.saved "$share/coastline.txt"

# The installed manual pages are found under the prefix.
if have man "the installed manual pages" man-db; then
  LC_ALL=C.UTF-8 MANWIDTH=80 man -M "$prefix/share/man" corvane-model 2>&1 | grep -q -- --check ||
    fail "man corvane-model not found under the prefix"
fi

# The Debian packages: corvane (the programs and their files),
# libcorvane2 (the shared library) and libcorvane-dev (what a program
# built on it needs), together the same files under /usr and each
# package's own; the programs run, and a program is built and run on the
# packaged library.
if have dpkg-deb "the Debian package" dpkg && have dpkg-shlibdeps "the Debian package" dpkg-dev; then
  cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$work/cpack.log")"
  library=libcorvane${version%%.*}
  debs=$(cd "$work/package" && ls ./*.deb | sed 's|^\./||' | paste -sd' ')
  arch=$(dpkg --print-architecture)
  [ "$debs" = "corvane_${version}_$arch.deb libcorvane-dev_${version}_$arch.deb ${library}_${version}_$arch.deb" ] ||
    fail "packages made: $debs"
  # packaged PACKAGE: its files and links, named as above.
  packaged() {
    dpkg-deb -c "$work/package/$1_${version}_$arch.deb" | awk '$1 !~ /^d/ {print $6}' |
      sed 's|^\./usr/||' | installed_names
  }
  own() {
    printf 'share/doc/%s/changelog.gz\nshare/doc/%s/copyright\n' "$1" "$1"
    [ "${2:-}" = no-overrides ] || printf 'share/lintian/overrides/%s\n' "$1"
  }
  [ "$(packaged corvane)" = "$( (grep -v -e '^include/' -e "^$libdir/" <<<"$expected_files"
    own corvane) | LC_ALL=C sort)" ] || fail "corvane's files:"$'\n'"$(packaged corvane)"
  [ "$(packaged "$library")" = "$( (printf '%s\n' "$libdir/libcorvane.so.${version%%.*}" \
    "$libdir/libcorvane.so.$version"
    own "$library") | LC_ALL=C sort)" ] || fail "$library's files:"$'\n'"$(packaged "$library")"
  [ "$(packaged libcorvane-dev)" = "$( (grep -e '^include/' -e "^$libdir/" <<<"$expected_files" |
    grep -v "^$libdir/libcorvane.so.$version$"
    echo "$libdir/libcorvane.so"
    own libcorvane-dev no-overrides) | LC_ALL=C sort)" ] ||
    fail "libcorvane-dev's files:"$'\n'"$(packaged libcorvane-dev)"
  dpkg-deb -I "$work/package/${library}_${version}_$arch.deb" shlibs >"$work/shlibs"
  [ "$(cat "$work/shlibs")" = "libcorvane ${version%%.*} $library (= $version)" ] ||
    fail "$library's shlibs: $(cat "$work/shlibs")"
  for deb in "$work"/package/*.deb; do
    dpkg-deb -x "$deb" "$work/root"
  done
  zgrep -q '^corvane /usr/share/corvane/igrf14.dat$' "$work/root/usr/share/man/man1/corvane.1.gz" ||
    fail "the packaged corvane(1) does not name /usr/share/corvane"
  # Debian's checks of a package: not an error nor a warning.
  if have lintian "the package's checks" lintian; then
    lintian --fail-on error,warning "$work"/package/*.deb >"$work/lintian.log" 2>&1 ||
      fail "lintian: $(cat "$work/lintian.log")"
  fi
  "$work/root/usr/bin/corvane-model" --check "$work/root/usr/share/corvane/wmm2025.dat" >/dev/null
  # A C program on the packaged library, by its pkg-config file.
  # shellcheck disable=SC2046,SC2086 # the flags are words
  ${CC:-cc} $flags -o "$work/example" "$source/tests/library/example.c" \
    $(PKG_CONFIG_PATH=$work/root/usr/$libdir/pkgconfig pkg-config --cflags --libs corvane) -lm
  LD_LIBRARY_PATH=$work/root/usr/$libdir "$work/example" "$share/igrf14.dat" \
    <<<"2027 40 -105.25 0.5 1" >"$work/example.out" ||
    fail "a program on the packaged library: $(cat "$work/example.out")"
  [ "$(cut -d' ' -f4 "$work/example.out")" = 20771.8125 ] ||
    fail "a program on the packaged library: $(cat "$work/example.out")"
fi
echo "installed, moved and run from $prefix"
if [ ${#skipped[@]} -gt 0 ]; then
  printf 'skipped: %s\n' "${skipped[@]}" | sort -u
  exit 77
fi
