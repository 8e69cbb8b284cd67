// The page in headless Chromium, opened from file://, against the native
// programs: what it shows and downloads is corvane-batch's text.
// CORVANE_WEB names the build folder of the page, CORVANE_WEB_TOOLS the
// folder puppeteer-core is installed in, CORVANE_BATCH the native
// program, CORVANE_SCREENSHOTS where the screenshots (PNG) go.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

const folder = process.env.CORVANE_WEB;
const pageFile = path.join(folder, 'corvane.html');
const pageUrl = `file://${pageFile}`;
const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const browserPath = '/usr/bin/chromium';

function puppeteerOrWhyNot() {
  if (!fs.existsSync(browserPath)) return `no browser at ${browserPath} (Debian package chromium)`;
  try {
    return createRequire(path.join(process.env.CORVANE_WEB_TOOLS ?? '', 'x.js'))('puppeteer-core');
  } catch {
    return `no puppeteer-core in ${process.env.CORVANE_WEB_TOOLS} (npm install --prefix DIR puppeteer-core)`;
  }
}
const puppeteer = puppeteerOrWhyNot();
const skip = typeof puppeteer === 'string' ? puppeteer : false;
// CTest's skip status (SKIP_RETURN_CODE), which a failure still overrides.
if (skip) {
  console.log(`skipped: ${skip}`);
  process.exitCode = 77;
}

function batch(args, input = '') {
  const run = spawnSync(process.env.CORVANE_BATCH, args, { input });
  return { status: run.status, text: run.stdout.toString(), errors: run.stderr.toString() };
}

function tsvRows(text) {
  const [head, ...lines] = text.split('\n').filter((l) => l !== '');
  const keys = head.split('\t');
  return lines.map((line) => Object.fromEntries(line.split('\t').map((v, i) => [keys[i], v])));
}

const quantities = ['D', 'I', 'H', 'X', 'Y', 'Z', 'F', 'dD', 'dI', 'dH', 'dX', 'dY', 'dZ', 'dF'];
let browser;
let profile;
let work;

before(async () => {
  if (skip) return;
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-chromium-'));
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-page-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: browserPath, headless: true, args });
});

after(async () => {
  await browser?.close();
  for (const dir of [profile, work]) if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

/// A fresh page at `query`, once it shows its first result; the page's
/// own errors fail the test.
async function open(query = '', viewport = { width: 1200, height: 900 }) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('requestfailed', (r) => problems.push(`request ${r.url()}`));
  page.problems = problems;
  await page.setViewport(viewport);
  await page.goto(pageUrl + query);
  await page.waitForSelector('body[data-ready=true]', { timeout: 30000 });
  return page;
}

/// The values the page shows, by quantity.
function shown(page) {
  return page.evaluate(() => Object.fromEntries(
    [...document.querySelectorAll('#values tr[data-q], #rates tr[data-q]')].map((tr) =>
      [tr.dataset.q, tr.cells[2].textContent])));
}

async function typePoint(page, { date, lat, lon, height, unit = 'km' }) {
  for (const [id, value] of Object.entries({ date, lat, lon, height })) {
    await page.$eval(`#${id}`, (e) => (e.value = ''));
    await page.type(`#${id}`, value);
  }
  await page.select('#unit', unit);
  await page.focus('#height');
  await settled(page, () => page.keyboard.press('Enter'));
}

/// Does `action` and waits for the page's computation it starts.
async function settled(page, action) {
  const runs = await page.evaluate(() => document.body.dataset.runs);
  await action();
  await page.waitForFunction((r) => document.body.dataset.runs !== r, { timeout: 30000 }, runs);
}

const expectedRow = (line, model = 'igrf14') => tsvRows(batch(['-m', model, '--tsv', '--uncertainty'], line).text)[0];

/// A value of corvane-batch as the table shows it: angles to 0.01°, the
/// rest (minutes of arc and nT, and their yearly changes) to 0.1.
const inTable = (row, q) => Number(row[q]).toFixed(q === 'D' || q === 'I' ? 2 : 1);

test('from file://, a point typed in three forms gives corvane-batch\'s text', { skip }, async () => {
  const page = await open();
  const forms = [
    { date: '2026-07-02', lat: '40.5', lon: '-105.25', height: '1500', unit: 'm' },
    { date: '2026.5', lat: '40:30N', lon: '105:15W', height: '1.5' },
    { date: '2026.5', lat: '40.5N', lon: '105.25w', height: '4921.26ft' },
  ];
  for (const form of forms) {
    await typePoint(page, form);
    const line = `${form.date} ${form.lat} ${form.lon} ${form.height}${/[a-z]$/i.test(form.height) ? '' : form.unit ?? 'km'}`;
    const row = expectedRow(line);
    const values = await shown(page);
    for (const q of quantities) assert.equal(values[q], inTable(row, q), `${line}: ${q}`);
    const dm = await page.$eval('#declination-dm', (tr) => tr.cells[2].textContent);
    assert.match(dm, /^\d+° \d+\.\d' [EW]$/);
  }
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('the first result is shown before the chart, the poles and the series, the module compiled as the page loads', { skip }, async () => {
  const page = await browser.newPage();
  // What the page holds when its first values appear, and the state of
  // the document when the WebAssembly build is first handed to the
  // browser to compile.
  await page.evaluateOnNewDocument(() => {
    window.seen = { compiles: [] };
    for (const name of ['compile', 'compileStreaming', 'instantiate', 'instantiateStreaming']) {
      const original = WebAssembly[name];
      WebAssembly[name] = function (...args) {
        window.seen.compiles.push([name, document.readyState]);
        return original.apply(this, args);
      };
    }
    new MutationObserver((records, observer) => {
      if (!document.body?.dataset.firstResult) return;
      observer.disconnect();
      const $ = (id) => document.getElementById(id);
      window.seen.atFirstResult = {
        values: $('values').tBodies[0].rows.length,
        chart: $('chart-box').childElementCount,
        poles: $('pole-table').tBodies[0].rows.length,
        series: $('series').tBodies[0].rows.length,
      };
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-first-result'] });
  });
  await page.goto(`${pageUrl}?date=2026.5&lat=-63.5&lon=135&height=0`);
  await page.waitForSelector('body[data-ready=true]', { timeout: 30000 });
  const seen = await page.evaluate(() => window.seen);
  assert.deepEqual(seen.atFirstResult, { values: 8, chart: 0, poles: 0, series: 0 });
  assert.deepEqual(seen.compiles[0], ['compileStreaming', 'loading']);
  // All of them once the page is ready.
  assert.ok(await page.$('#chart-box svg'));
  assert.equal(await page.$$eval('#pole-table tbody tr', (rows) => rows.length), 4);
  assert.ok(await page.$$eval('#series tbody tr', (rows) => rows.length) > 1);
  await page.close();
});

test('the compass zones in words', { skip }, async () => {
  const page = await open('?date=2026.5&lat=-63.5&lon=135&height=0');
  const row = expectedRow('2026.5 -63.5 135 0km');
  assert.ok(row.flags.includes('blackout'), 'the fixture lies in the blackout zone');
  const notes = await page.$$eval('#notes p', (ps) => ps.map((p) => [p.dataset.flag, p.textContent]));
  assert.deepEqual(notes.map((n) => n[0]).filter(Boolean), row.flags.split(' '));
  assert.match(notes[0][1], /compass is unreliable/);
  await page.close();
});

test('degrees and minutes of D, small and large, east and west', { skip }, async () => {
  // D of IGRF-14 at 2026.5 on the ellipsoid from GeographicLib's
  // MagneticField (echo 2026.5 LAT LON 0 | MagneticField -n igrf14), its
  // minutes worked by hand: -14.847001 is 14 and 0.847001 * 60 = 50.82.
  const cases = [
    ['45', '-70', "14° 50.8' W", 'west'],
    ['60', '60', "18° 5.6' E", 'east'],
    ['-60', '140', "30° 24.1' E", 'east'],
    ['48', '10', "3° 58.1' E", 'east'],
    ['88', '150', "176° 53.3' E", 'east'],
    ['-80', '120', "145° 14.5' W", 'west'],
    ['-75', '60', "73° 3.4' W", 'west'],
  ];
  const page = await open('?date=2026.5&lat=45&lon=-70&height=0');
  for (const [lat, lon, text, side] of cases) {
    await typePoint(page, { date: '2026.5', lat, lon, height: '0' });
    const dm = await page.$eval('#declination-dm', (tr) => [tr.cells[2].textContent, tr.cells[3].textContent]);
    assert.deepEqual(dm, [text, `${side} of true north`], `${lat} ${lon}`);
  }
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('the card: D to the minute, its change, its uncertainty, model and compass', { skip }, async () => {
  // WMM2025 at 2026.5 on the ellipsoid from GeographicLib's MagneticField
  // (echo 2026.5 LAT LON 0 | MagneticField -n wmm2025 -r -p 6), by hand:
  // D 7.6759913° is 460.56′, 7° 41′; dD -0.0805716°/yr is -4.83′;
  // D_unc = sqrt(0.26² + (5625/H)²)° at H 20784.41 nT is 0.37529°, 22.52′.
  // At 45 -70: D -14.8466091° (890.80′), dD 0.0995964° (5.98′), H 19549.85
  // nT, D_unc 23.27′. At 82 -100: D -34.2966148° (2057.80′), dD 1.4515032°
  // (87.09′), H 1899.78 nT (below 2000 nT), D_unc 2.97226° (178.34′).
  const cases = [
    ['40', '-105.25', ['7° 41′ E', 'changing 4.8′ W a year', '± 0° 23′'], ''],
    ['45', '-70', ['14° 51′ W', 'changing 6.0′ E a year', '± 0° 23′'], ''],
    ['82', '-100', ['34° 18′ W', 'changing 87.1′ E a year', '± 2° 58′'], 'Compass unreliable: H below 2000 nT'],
  ];
  const card = (page) => page.$$eval('#card p', (ps) => Object.fromEntries(ps.map((p) => [p.id, p.hidden ? null : p.textContent])));
  for (const [lat, lon, [d, change, unc], warning] of cases) {
    const page = await open(`?date=2026.5&lat=${lat}&lon=${lon}&height=0&model=wmm2025`);
    assert.deepEqual(await card(page), {
      'card-d': d, 'card-change': change, 'card-unc': unc, 'card-model': 'WMM2025, for 2025 to 2030',
      'card-predicted': 'a prediction: WMM2025\'s coefficients end at 2025', 'card-warning': warning || null,
    }, `${lat} ${lon}`);
    assert.match(await page.$eval('#result-head', (e) => e.textContent),
      /^WMM2025 on 2026-07-02 \(2026\.5\), .* 0 km above the ellipsoid \(WGS 84\), from wmm2025\.$/);
    await page.close();
  }
  // IGRF-14 publishes no uncertainty; 2020 lies within its coefficients.
  const page = await open('?date=2020-03-01&lat=40&lon=-105.25&height=0&model=igrf14');
  const igrf = await card(page);
  assert.equal(igrf['card-unc'], null);
  assert.equal(igrf['card-predicted'], 'not a prediction: within IGRF14\'s coefficients');
  assert.match(await page.$eval('#result-head', (e) => e.textContent), /^IGRF14 on 2020-03-01 \(2020\.16/);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('Today takes the day; my location where the browser gives it, silence where not', { skip }, async () => {
  const page = await open('?date=2020.5&lat=40&lon=-105&height=0');
  await settled(page, () => page.click('#today'));
  const day = await page.evaluate(() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  });
  assert.equal(await page.$eval('#date', (e) => e.value), day);
  assert.match(await page.$eval('#result-head', (e) => e.textContent), new RegExp(`^IGRF14 on ${day} \\(\\d{4}\\.\\d+\\)`));
  // A place the browser gives fills the fields; a refusal changes nothing.
  await page.evaluate(() => {
    navigator.geolocation.getCurrentPosition = (ok) => ok({ coords: { latitude: -33.86781, longitude: 151.20732 } });
  });
  await settled(page, () => page.click('#locate'));
  assert.deepEqual([await page.$eval('#lat', (e) => e.value), await page.$eval('#lon', (e) => e.value)], ['-33.8678', '151.2073']);
  await page.evaluate(() => {
    navigator.geolocation.getCurrentPosition = (ok, refused) => refused({ code: 1, message: 'User denied Geolocation' });
  });
  await page.click('#locate');
  assert.equal(await page.$eval('#lat', (e) => e.value), '-33.8678');
  assert.equal(await page.$eval('#lat-error', (e) => e.textContent), '');
  assert.deepEqual(page.problems, []);
  await page.close();
  const without = await browser.newPage();
  const problems = [];
  without.on('pageerror', (e) => problems.push(e.message));
  await without.evaluateOnNewDocument(() => Object.defineProperty(Navigator.prototype, 'geolocation', { value: undefined }));
  await without.goto(`${pageUrl}?date=2026.5&lat=40&lon=-105&height=0`);
  await without.waitForSelector('body[data-ready=true]', { timeout: 30000 });
  assert.equal(await without.$eval('#locate', (e) => e.hidden), true);
  assert.deepEqual(problems, []);
  await without.close();
});

test('a field too long for corvane-batch\'s line is refused at that field, with no result', { skip }, async () => {
  const fields = { date: '2026.5', lat: '40.5', lon: '-105.25', height: '0' };
  const long = { date: `2026.${'5'.repeat(5000)}`, lat: `40.${'1'.repeat(5000)}`, lon: `-105.${'2'.repeat(5000)}`,
    height: `0.${'0'.repeat(5000)}` };
  const page = await open('?date=2026.5&lat=40&lon=-105&height=0');
  for (const field of Object.keys(fields)) {
    const point = { ...fields, [field]: long[field] };
    assert.notEqual(expectedRow(`${point.date} ${point.lat} ${point.lon} ${point.height}km`).error, '');
    await settled(page, async () => {
      for (const [id, value] of Object.entries(point)) await page.$eval(`#${id}`, (e, v) => (e.value = v), value);
      await page.click('#compute');
    });
    assert.notEqual(await page.$eval(`#${field}-error`, (e) => e.textContent), '', field);
    assert.equal(await page.$eval(`#${field}`, (e) => e.getAttribute('aria-invalid')), 'true');
    for (const other of Object.keys(fields).filter((f) => f !== field))
      assert.equal(await page.$eval(`#${other}-error`, (e) => e.textContent), '', `${field}: ${other}`);
    assert.equal(await page.$$eval('#values tr', (trs) => trs.length), 0, field);
    assert.equal(await page.$eval('#notes', (e) => e.textContent), '', field);
    assert.match(await page.$eval('#result-head', (e) => e.textContent), /^No result/);
  }
  // Were the check to let such a point through, corvane-batch's own
  // refusal would stand in place of the values.
  await page.evaluate(() => {
    window.corvane.Model.prototype.check = () => ({ fault: null, message: '' });
  });
  await settled(page, async () => {
    for (const [id, value] of Object.entries({ ...fields, lat: long.lat })) await page.$eval(`#${id}`, (e, v) => (e.value = v), value);
    await page.click('#compute');
  });
  assert.equal(await page.$$eval('#values tr', (trs) => trs.length), 0);
  assert.equal(await page.$eval('#notes', (e) => e.textContent), '');
  assert.equal(await page.$eval('#result-head', (e) => e.textContent),
    `No result: ${expectedRow(`2026.5 ${long.lat} -105.25 0km`).error}`);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('a predicted date says where the prediction starts', { skip }, async () => {
  const notesAt = async (query) => {
    const page = await open(query);
    const notes = await page.$$eval('#notes p', (ps) => ps.map((p) => [p.dataset.flag, p.textContent]));
    await page.close();
    return notes.filter((n) => n[0] === 'predicted').map((n) => n[1]);
  };
  // IGRF-14 holds main fields to 2025; WMM2025 is its epoch's field.
  for (const model of ['igrf14', 'wmm2025']) {
    const [note] = await notesAt(`?date=2027&lat=40&lon=-105.25&height=0&model=${model}`);
    assert.match(note, /^Predicted: prediction from 2025, the last epoch of (IGRF14|WMM2025)'s coefficients;/);
  }
  assert.deepEqual(await notesAt('?date=2020&lat=40&lon=-105.25&height=0&model=igrf14'), []);
});

test('the series table is corvane-batch --series', { skip }, async () => {
  const page = await open('?date=2027&lat=40&lon=-105.25&height=0.5km&element=H');
  await page.$eval('#series-from', (e) => (e.value = '2000'));
  await page.$eval('#series-to', (e) => (e.value = '2030'));
  await page.$eval('#series-step', (e) => (e.value = '2.5'));
  await settled(page, () => page.click('#series-form button'));
  const table = await page.$$eval('#series tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  const rows = tsvRows(batch(['-m', 'igrf14', '--tsv', '--series', '2000',
    '2030', '2.5', '--at', '40', '-105.25', '0.5km']).text);
  assert.ok(rows.every((r) => r.error === ''));
  assert.deepEqual(table, rows.map((r) => [r.date, inTable(r, 'H'), inTable(r, 'dH'), r.flags]));
  assert.ok(await page.$('#plot svg path'));
  const labels = await page.$$eval('#plot svg text', (ts) => ts.map((t) => t.textContent));
  const hs = rows.map((r) => Number(r.H));
  for (const end of [Math.max(...hs), Math.min(...hs)]) assert.ok(labels.includes(end.toFixed(1)), `${labels} ${end}`);
  await page.close();
});

test('the grid CSV downloaded is corvane-batch --grid --meta, byte for byte', { skip }, async () => {
  const page = await open('?date=2026-01-01&lat=10&lon=10&height=2km');
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.$eval('#grid-lat', (e) => (e.value = '60:-60:30'));
  await page.$eval('#grid-lon', (e) => (e.value = '-180:180:45'));
  await page.click('#grid-download');
  const file = path.join(downloads, 'corvane-grid.csv');
  for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 100));
  const expected = batch(['-m', 'igrf14', '--meta', '--grid', '60:-60:30',
    '-180:180:45', '--date', '2026-01-01', '--height', '2km']).text;
  const text = fs.readFileSync(file, 'utf8');
  assert.equal(text, expected);
  const meta = JSON.parse(text.split('\n')[0].replace(/^# corvane /, ''));
  const shc = fs.readFileSync(path.join(sourceDir, 'data', 'published', 'IGRF14.shc'));
  assert.equal(meta.model_sha256, createHash('sha256').update(shc).digest('hex'));
  assert.equal(meta.model, 'IGRF14');
  await page.close();
});

test('the user\'s own model file: fixed-format and published', { skip }, async () => {
  const page = await open('?date=2026.5&lat=-33.9&lon=151.2&height=0');
  const files = [path.join(sourceDir, 'data', 'wmm2025.dat'), path.join(sourceDir, 'data', 'published', 'WMM2025.COF')];
  for (const file of files) {
    const own = path.join(work, path.basename(file));
    fs.copyFileSync(file, own);
    await page.select('#model', 'own');
    const input = await page.$('#own-file');
    await settled(page, () => input.uploadFile(own));
    const native = batch(['-m', own, '--tsv'], '2026.5 -33.9 151.2 0km');
    if (native.status === 2) {
      const message = native.errors.trim().replace(/^corvane-batch: /, '').replace(own, path.basename(own));
      assert.equal(await page.$eval('#model-error', (e) => e.textContent), message);
      continue;
    }
    const row = tsvRows(native.text)[0];
    const reference = file.endsWith('.dat') ? 'above sea level' : 'above the ellipsoid (WGS 84)';
    assert.match(await page.$eval('#result-head', (e) => e.textContent), new RegExp(` km ${reference.replace(/[()]/g, '\\$&')}, `));
    assert.equal(await page.$eval('#height-ref', (e) => e.textContent), reference);
    const values = await shown(page);
    for (const q of quantities) assert.equal(values[q], inTable(row, q), `${path.basename(file)} ${q}`);
  }
  await page.close();
});

test('a bad input shows its message beside its field and keeps the others', { skip }, async () => {
  const page = await open('?date=2026.5&lat=40&lon=-105&height=0');
  const cases = [
    [{ lat: '95' }, 'lat', '2026.5 95 -105 0'],
    [{ lon: '12:75E' }, 'lon', '2026.5 40 12:75E 0'],
    [{ date: '2026-13-01' }, 'date', '2026-13-01 40 -105 0'],
    [{ date: '1800' }, 'date', '1800 40 -105 0'],
    [{ height: '12 parsecs' }, 'height', null],
    [{ height: '9000' }, 'height', '2026.5 40 -105 9000'],
  ];
  for (const [change, field, line] of cases) {
    const point = { date: '2026.5', lat: '40', lon: '-105', height: '0', ...change };
    await typePoint(page, point);
    const message = await page.$eval(`#${field}-error`, (e) => e.textContent);
    if (line !== null) assert.equal(message, expectedRow(line).error, line);
    else assert.notEqual(message, '');
    assert.equal(await page.$eval(`#${field}`, (e) => e.getAttribute('aria-invalid')), 'true');
    for (const [id, value] of Object.entries(point)) assert.equal(await page.$eval(`#${id}`, (e) => e.value), value);
    for (const other of ['date', 'lat', 'lon', 'height'].filter((f) => f !== field))
      assert.equal(await page.$eval(`#${other}-error`, (e) => e.textContent), '', `${field}: ${other}`);
    assert.equal(await page.$$eval('#values tr', (trs) => trs.length), 0);
  }
  await page.close();
});

test('the chart is drawn, and a click on it fills the point', { skip }, async () => {
  const page = await open('?date=2026.5&lat=40&lon=-105&height=0&view=world&element=F');
  assert.ok(await page.$('#chart-box svg path'));
  assert.match(await page.$eval('#chart-box svg', (s) => s.textContent), /Total intensity/);
  assert.ok(await page.$('#corvane-point'));
  await page.$eval('#chart-box', (e) => e.scrollIntoView());
  const spot = await page.evaluate(() => {
    const at = window.corvane.chartPoint(-20.5, 30.25);
    const svg = document.querySelector('#chart-box svg');
    const p = new DOMPoint(at.x, at.y).matrixTransform(svg.getScreenCTM());
    return { x: p.x, y: p.y };
  });
  await settled(page, () => page.mouse.click(spot.x, spot.y));
  const lat = Number(await page.$eval('#lat', (e) => e.value));
  const lon = Number(await page.$eval('#lon', (e) => e.value));
  // Within a pixel or two of the chart as the page scales it.
  assert.ok(Math.abs(lat + 20.5) < 1 && Math.abs(lon - 30.25) < 1, `${lat} ${lon}`);
  const row = expectedRow(`2026.5 ${await page.$eval('#lat', (e) => e.value)} ${await page.$eval('#lon', (e) => e.value)} 0km`);
  assert.equal((await shown(page)).F, inTable(row, 'F'));
  await page.close();
});

test('the address holds the inputs, and a link reproduces the result', { skip }, async () => {
  const page = await open();
  await typePoint(page, { date: '2025-03-04', lat: '52:31N', lon: '13:24E', height: '34', unit: 'm' });
  await settled(page, () => page.select('#element', 'I'));
  await settled(page, () => page.select('#view', 'north'));
  const url = new URL(page.url());
  assert.deepEqual(Object.fromEntries(url.searchParams), {
    date: '2025-03-04', lat: '52:31N', lon: '13:24E', height: '34m', model: 'igrf14', element: 'I', view: 'north',
  });
  const values = await shown(page);
  const again = await open(url.search);
  assert.deepEqual(await shown(again), values);
  for (const id of ['date', 'lat', 'lon', 'height', 'unit', 'element', 'view'])
    assert.equal(await again.$eval(`#${id}`, (e) => e.value), await page.$eval(`#${id}`, (e) => e.value), id);
  await page.close();
  await again.close();
});

/// Elements reaching out of the viewport, and pairs of lines of text in
/// the result whose boxes overlap, as the page lays them out.
function layoutFaults() {
  const faults = [];
  for (const e of document.querySelectorAll('body *')) {
    const r = e.getBoundingClientRect();
    if (r.width > 0 && (r.left < -0.5 || r.right > innerWidth + 0.5))
      faults.push(`${e.tagName.toLowerCase()}#${e.id} reaches ${Math.round(r.left)} to ${Math.round(r.right)}`);
  }
  const boxes = [];
  const walk = document.createTreeWalker($result(), NodeFilter.SHOW_TEXT);
  function $result() { return document.getElementById('result'); }
  for (let node = walk.nextNode(); node; node = walk.nextNode()) {
    if (!node.textContent.trim()) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    for (const r of range.getClientRects()) boxes.push([node.textContent.trim(), r]);
  }
  for (let i = 0; i < boxes.length; ++i) {
    for (let j = i + 1; j < boxes.length; ++j) {
      const [a, p] = boxes[i];
      const [b, q] = boxes[j];
      const x = Math.min(p.right, q.right) - Math.max(p.left, q.left);
      const y = Math.min(p.bottom, q.bottom) - Math.max(p.top, q.top);
      if (x > 0.5 && y > 0.5) faults.push(`"${a}" overlaps "${b}"`);
    }
  }
  if (document.documentElement.scrollWidth > innerWidth) faults.push(`the page is ${document.documentElement.scrollWidth} px wide`);
  return faults;
}

test('at a phone\'s width and a desktop\'s nothing overflows and no text in the result overlaps', { skip }, async () => {
  // The longest texts: D near 180°, a warning, a series of long values.
  const places = ['?date=2026.5&lat=-80&lon=120&height=0&model=wmm2025', '?date=2026.5&lat=82&lon=-100&height=0&model=wmm2025',
    '?date=2026.5&lat=-63.5&lon=135&height=0&model=igrf14&element=F'];
  for (const viewport of [{ width: 390, height: 844, isMobile: true }, { width: 1280, height: 900 }]) {
    for (const query of places) {
      const page = await open(query, viewport);
      assert.deepEqual(await page.evaluate(layoutFaults), [], `${viewport.width} px ${query}`);
      // Text of the series plot no smaller than 10 px as shown.
      const sizes = await page.$$eval('#plot svg text', (ts) => ts.map((t) => t.getBoundingClientRect().height));
      assert.ok(sizes.length > 0 && Math.min(...sizes) >= 10, `${viewport.width} px: ${sizes}`);
      await page.close();
    }
  }
});

test('keyboard alone, a phone\'s width, and the screenshots', { skip }, async () => {
  const page = await open('?date=2026.5&lat=40&lon=-105.25&height=0', { width: 390, height: 844, isMobile: true });
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
  await page.focus('#lat');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.type('-33.9');
  await page.keyboard.press('Tab');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.type('151.2');
  await settled(page, () => page.keyboard.press('Enter'));
  assert.equal((await shown(page)).D, inTable(expectedRow('2026.5 -33.9 151.2 0km'), 'D'));
  const shots = process.env.CORVANE_SCREENSHOTS;
  if (shots) {
    fs.mkdirSync(shots, { recursive: true });
    await page.$eval('#result', (e) => e.scrollIntoView());
    await page.screenshot({ path: path.join(shots, 'page-phone.png') });
    const warning = await open('?date=2026.5&lat=82&lon=-100&height=0&model=wmm2025', { width: 390, height: 844, isMobile: true });
    await (await warning.$('#result')).screenshot({ path: path.join(shots, 'page-phone-warning.png') });
    await warning.close();
    const wide = await open('?date=2026.5&lat=40&lon=-105.25&height=1.5km&model=wmm2025', { width: 1280, height: 1500 });
    await wide.screenshot({ path: path.join(shots, 'page-desktop.png'), clip: { x: 0, y: 0, width: 1280, height: 1010 } });
    await wide.close();
  }
  await page.close();
});
