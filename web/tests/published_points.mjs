// Published models evaluated many points at a time, natively and in the
// WebAssembly build (SIMD128): the same bits, point by point, for the
// engine's points all at once and alone and for every lane count, on
// points across the range (both poles, east and west, the antimeridian,
// heights from 12 km below the ellipsoid to above the model's top, dates
// across the model and past its ends). In each build the lane counts and
// the point alone agree too.
// Usage: node published_points.mjs NATIVE_PROGRAM WASM_PROGRAM
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { WASI } from 'node:wasi';

const [nativeProgram, wasmProgram] = process.argv.slice(2);
const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

// A small fixed generator, so every run checks the same points.
let state = 2027;
function random() {
  state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
  return state / 2 ** 32;
}

function hexOf(value) {
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, value);
  return view.getBigUint64(0).toString(16).padStart(16, '0');
}

/// 1001 points (a whole number of no lane count), the edges first.
function points([first, last], top) {
  const list = [];
  const latitudes = [90, -90, 90 - 1e-9, -90 + 1e-9, 0, 60.5, -33.25];
  const longitudes = [180, -180, 179.9999999, -179.9999999, 0, 120.75, -75.5];
  const heights = [-12, -1, 0, top, top + 1];
  let k = 0;
  for (const lat of latitudes)
    for (const lon of longitudes) {
      const date = first - 0.5 + ((last - first + 1) * (k % 9)) / 8;
      list.push([date, lat, lon, heights[k++ % heights.length]]);
    }
  while (list.length < 1001)
    list.push([
      first + random() * (last - first),
      random() * 180 - 90,
      random() * 360 - 180,
      -12 + random() * (top + 12),
    ]);
  return list.map((p) => p.map(hexOf).join(' ')).join('\n') + '\n';
}

async function runWasm(input) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-published-'));
  try {
    const inputFile = path.join(folder, 'points.txt');
    const outputFile = path.join(folder, 'bits.txt');
    fs.writeFileSync(inputFile, input);
    const stdin = fs.openSync(inputFile, 'r');
    const stdout = fs.openSync(outputFile, 'w');
    const wasi = new WASI({ version: 'preview1', args: ['published_check'], stdin, stdout, returnOnExit: true });
    const module = await WebAssembly.instantiate(fs.readFileSync(wasmProgram), wasi.getImportObject());
    const status = wasi.start(module.instance);
    fs.closeSync(stdout);
    fs.closeSync(stdin);
    if (status !== 0) throw new Error(`the WebAssembly program ended with ${status}`);
    return fs.readFileSync(outputFile, 'utf8');
  } finally {
    fs.rmSync(folder, { recursive: true });
  }
}

let failed = false;
for (const [file, years, top] of [
  ['WMMHR2025.COF', [2025, 2030], 850],
  ['IGRF14.shc', [1900, 2030], 600],
  ['WMM2025.COF', [2025, 2030], 850],
]) {
  const bytes = fs.readFileSync(path.join(sourceDir, 'data/published', file));
  const input = Buffer.concat([Buffer.from(`${bytes.length}\n`), bytes, Buffer.from(points(years, top))]);
  const native = execFileSync(nativeProgram, { input, maxBuffer: 1 << 26 }).toString();
  const wasm = await runWasm(input);
  const want = native.split('\n');
  const have = wasm.split('\n');
  let bad = 0;
  for (let i = 0; i < Math.max(want.length, have.length); ++i)
    if (want[i] !== have[i] && bad++ < 5) console.error(`${file} point ${i}:\n native ${want[i]}\n wasm   ${have[i]}`);
  const computed = want.filter((line) => line.startsWith('0 ')).length;
  for (const [build, lines] of [['native', want], ['wasm', have]])
    lines.forEach((line, i) => {
      const [, together, alone, ...lanes] = line.split(' |');
      if (line !== '' && (together !== alone || lanes.some((l) => l !== lanes[0]))) {
        if (bad++ < 5) console.error(`${file} ${build} point ${i}: the paths differ: ${line}`);
      }
    });
  if (bad > 0 || want.length !== 1002 || computed < 900) {
    console.error(`${file}: ${bad} points differ, ${want.length - 1} lines, ${computed} computed`);
    failed = true;
  } else {
    console.log(`${file}: 1001 points the same bits natively and in WebAssembly (${computed} computed)`);
  }
}
if (failed) process.exit(1);
