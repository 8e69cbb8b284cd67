#!/usr/bin/env bash
# The WebAssembly module and the page against the npm packages
# geomagnetism and magvar (bench/web.mjs), which are installed for the
# benchmark only, with puppeteer-core, into BUILD/web-peers and
# BUILD/web-tools; skipped, saying why, without node, npm or the build.
#
#   bench/web.sh BUILD
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "web benchmark skipped: node and npm are needed"; exit 0
fi
if [ ! -f "$build/web/corvane.html" ]; then
  echo "web benchmark skipped: no $build/web/corvane.html (clang++-19 for wasm32-wasi)"; exit 0
fi
for folder in web-peers web-tools; do mkdir -p "$build/$folder"; done
npm install --prefix "$build/web-peers" --no-audit --no-fund --silent geomagnetism magvar
npm install --prefix "$build/web-tools" --no-audit --no-fund --silent puppeteer-core ||
  echo "puppeteer-core not installed: the page is not timed"
node "$here/web.mjs" "$build/web" "$build/web-peers" "$build/web-tools"
