// The WebAssembly module and the page against the npm packages that
// compute the same field in JavaScript, all in one run:
//  - node, per point, on 10^5 random WMM2025 points (places and heights
//    random, one date): corvane's Model.field on arrays against
//    geomagnetism (one model for the date, point() per point) and magvar
//    (magneticField per point); the best of RUNS runs of each, the four
//    taken in turn, so that a change of the machine's load falls on all;
//  - the page: its size, and the time headless Chromium takes to open it
//    and show its first result, against the time the same browser takes
//    to open a blank page, and a page that computes one point with
//    geomagnetism (from the navigation's start, the median of RUNS
//    openings of each, taken in turn).
// Usage: node bench/web.mjs WEB_BUILD PEERS_FOLDER [WEB_TOOLS_FOLDER]
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

const [web, peers, tools] = process.argv.slice(2);
const runs = Number(process.env.RUNS ?? 5);
const n = Number(process.env.N ?? 100000);
const requirePeer = createRequire(path.join(path.resolve(peers), 'x.js'));
const geomagnetism = requirePeer('geomagnetism');
const { magneticField } = requirePeer('magvar');
const corvane = await import(path.join(path.resolve(web), 'corvane.mjs'));

let seed = 7;
const random = () => ((seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0) / 2 ** 32);
const date = 2027.3;
const lat = Float64Array.from({ length: n }, () => random() * 179.8 - 89.9);
const lon = Float64Array.from({ length: n }, () => random() * 360 - 180);
const height = Float64Array.from({ length: n }, () => random() * 10);

/// Each of `works` run `runs` times, in turn: the fastest run of each and
/// its result.
function best(works) {
  const out = works.map(() => ({ seconds: Infinity, result: null }));
  for (let r = 0; r < runs; ++r) {
    works.forEach((work, k) => {
      const start = process.hrtime.bigint();
      out[k].result = work();
      out[k].seconds = Math.min(out[k].seconds, Number(process.hrtime.bigint() - start) / 1e9);
    });
  }
  return out;
}

const model = await corvane.Model.open('wmm2025');
const fixed = await corvane.Model.open('wmm2025.dat');
const whenDate = new Date(Date.UTC(2027, 0, 1) + 0.3 * 365 * 86400e3);
const [ours, oursFixed, geo, mag] = best([
  () => model.field(date, lat, lon, height),
  () => fixed.field(date, lat, lon, height),
  () => {
    const m = geomagnetism.model(whenDate);
    const d = new Float64Array(n);
    for (let i = 0; i < n; ++i) d[i] = m.point([lat[i], lon[i], height[i]]).decl;
    return d;
  },
  () => {
    const d = new Float64Array(n);
    for (let i = 0; i < n; ++i) d[i] = magneticField(lat[i], lon[i], height[i], date).declination;
    return d;
  },
]);
// The same field, or the times mean nothing: the largest difference of D
// outside the caps, where D is well defined.
const agree = (other) => {
  let worst = 0;
  for (let i = 0; i < n; ++i) {
    if (Math.abs(lat[i]) > 80) continue;
    let d = Math.abs(ours.result.D[i] - other[i]);
    if (d > 180) d = 360 - d;
    worst = Math.max(worst, d);
  }
  return worst;
};
const perPoint = (t) => (t.seconds / n) * 1e9;
const faster = Math.min(perPoint(geo), perPoint(mag));
console.log(`node ${process.version}, ${n} random WMM2025 points at ${date}, best of ${runs}:`);
console.log(`  corvane, WMM2025.COF (wasm, double, values and rates)      ${perPoint(ours).toFixed(0).padStart(6)} ns/point`);
console.log(`  corvane, wmm2025.dat (wasm, the dialog's single precision) ${perPoint(oursFixed).toFixed(0).padStart(6)} ns/point`);
console.log(`  geomagnetism                                               ${perPoint(geo).toFixed(0).padStart(6)} ns/point  (D within ${agree(geo.result).toFixed(3)} deg)`);
console.log(`  magvar                                                     ${perPoint(mag).toFixed(0).padStart(6)} ns/point  (D within ${agree(mag.result).toFixed(3)} deg)`);
for (const [name, t] of [['WMM2025.COF', ours], ['wmm2025.dat', oursFixed]])
  console.log(`  ${name}: ratio to geomagnetism ${(perPoint(t) / perPoint(geo)).toFixed(3)}, to magvar ${(perPoint(t) / perPoint(mag)).toFixed(3)}, to the faster ${(perPoint(t) / faster).toFixed(3)} (aim: at most 0.3)`);

const pageFile = path.join(path.resolve(web), 'corvane.html');
const size = fs.statSync(pageFile).size;
console.log(`page ${pageFile}: ${(size / 1e6).toFixed(3)} MB (at most 2 MB)`);

let puppeteer;
try {
  puppeteer = createRequire(path.join(path.resolve(tools ?? '.'), 'x.js'))('puppeteer-core');
} catch {
  console.log('page timing skipped: no puppeteer-core (npm install --prefix DIR puppeteer-core)');
  process.exit(0);
}

// The blank page: geomagnetism's files in one script, with a require of
// their own, computing one point.
const packageDir = path.join(peers, 'node_modules', 'geomagnetism');
const files = {};
const walk = (dir) => {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory() && entry.name !== 'test' && entry.name !== 'bin') walk(full);
    else if (/\.(js|json)$/.test(entry.name)) files['/' + path.relative(packageDir, full)] = fs.readFileSync(full, 'utf8');
  }
};
walk(packageDir);
const loader = `const files = ${JSON.stringify(files)};
const cache = {};
function load(file) {
  if (cache[file]) return cache[file].exports;
  const module = (cache[file] = { exports: {} });
  if (file.endsWith('.json')) module.exports = JSON.parse(files[file]);
  else new Function('module', 'exports', 'require', files[file])(module, module.exports, (p) => {
    const parts = (file.slice(0, file.lastIndexOf('/')) + '/' + p).split('/');
    const out = [];
    for (const part of parts) if (part === '..') out.pop(); else if (part !== '.' && part !== '') out.push(part);
    let name = '/' + out.join('/');
    if (!(name in files)) name += '.js';
    return load(name);
  });
  return module.exports;
}
const info = load('/index.js').model(new Date()).point([40, -105.25, 0]);
document.body.textContent = 'D ' + info.decl;
document.body.dataset.done = String(performance.now());`;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-bench-'));
const onePointFile = path.join(work, 'one-point.html');
fs.writeFileSync(onePointFile, `<!doctype html><html><head><meta charset="utf-8"><title>one point</title></head><body><script>${loader}</script></body></html>`);
// The blank page: what opening any page costs this browser here.
const blankFile = path.join(work, 'blank.html');
fs.writeFileSync(blankFile, '<!doctype html><html><head><meta charset="utf-8"><title>blank</title></head><body><script>document.body.dataset.done = String(performance.now());</script></body></html>');

const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(work, 'profile')}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
async function opening(url, attribute) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForSelector(`body[data-${attribute}]`, { timeout: 60000 });
  const ms = Number(await page.evaluate((a) => document.body.dataset[a], attribute.replace(/-(\w)/g, (m, c) => c.toUpperCase())));
  await page.close();
  return ms;
}
const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pageTimes = [];
const blankTimes = [];
const onePointTimes = [];
// More openings than points runs: one opening is a few tens of ms, and
// the median of few is at the mercy of a busy machine.
const openings = Math.max(runs, 15);
for (let r = 0; r < openings; ++r) {
  blankTimes.push(await opening(`file://${blankFile}`, 'done'));
  onePointTimes.push(await opening(`file://${onePointFile}`, 'done'));
  pageTimes.push(await opening(`file://${pageFile}?date=2027&lat=40&lon=-105.25&height=0`, 'first-result'));
}
await browser.close();
fs.rmSync(work, { recursive: true, force: true });
const [p, b, o] = [median(pageTimes), median(blankTimes), median(onePointTimes)];
console.log(`headless Chromium, median of ${openings} openings from file://, from the navigation's start:`);
console.log(`  the page, first result shown          ${p.toFixed(1).padStart(7)} ms`);
console.log(`  a blank page                          ${b.toFixed(1).padStart(7)} ms`);
console.log(`  a blank page, one point, geomagnetism ${o.toFixed(1).padStart(7)} ms`);
console.log(`  page: ratio to the blank page ${(p / b).toFixed(2)} (aim: at most 2.5), to the one-point page ${(p / o).toFixed(2)}`);
