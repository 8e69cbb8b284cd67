#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, moves the prefix, and
# runs each installed program from there on its installed data; then builds
# the Debian package, checks that it holds the same files and the package's
# own, and that lintian finds no error or warning in it. A part whose tool
# is missing is left out, named with its Debian package, and the test ends
# as skipped (77).
#
#   tests/install.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$1
source=$2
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

expected_files="bin/corvane
bin/corvane-batch
bin/corvane-map
bin/corvane-model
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
installed_files=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed_files" = "$expected_files" ] || fail "installed files:"$'\n'"$installed_files"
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

version=$(sed -n 's/^project(corvane VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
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

# The Debian package: the same files under /usr, and its programs run.
if have dpkg-deb "the Debian package" dpkg && have dpkg-shlibdeps "the Debian package" dpkg-dev; then
  cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$work/cpack.log")"
  deb=$(echo "$work"/package/corvane_*.deb)
  [ -f "$deb" ] || fail "no package in $work/package"
  packaged_files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' |
    LC_ALL=C sort)
  package_only="share/doc/corvane/changelog.gz
share/doc/corvane/copyright
share/lintian/overrides/corvane"
  [ "$packaged_files" = "$(printf '%s\n%s\n' "$expected_files" "$package_only" | LC_ALL=C sort)" ] ||
    fail "packaged files:"$'\n'"$packaged_files"
  dpkg-deb -x "$deb" "$work/root"
  zgrep -q '^corvane /usr/share/corvane/igrf14.dat$' "$work/root/usr/share/man/man1/corvane.1.gz" ||
    fail "the packaged corvane(1) does not name /usr/share/corvane"
  # Debian's checks of a package: not an error nor a warning.
  if have lintian "the package's checks" lintian; then
    lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
      fail "lintian: $(cat "$work/lintian.log")"
  fi
  "$work/root/usr/bin/corvane-model" --check "$work/root/usr/share/corvane/wmm2025.dat" >/dev/null
fi
echo "installed, moved and run from $prefix"
if [ ${#skipped[@]} -gt 0 ]; then
  printf 'skipped: %s\n' "${skipped[@]}" | sort -u
  exit 77
fi
