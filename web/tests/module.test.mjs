// The JavaScript module on the WebAssembly build, in node, against the
// native programs: the same bytes as corvane-batch and corvane-map for the
// same model and input. CORVANE_WEB names the folder holding corvane.mjs
// and corvane.wasm, CORVANE_BATCH and CORVANE_MAP the native programs.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

const folder = process.env.CORVANE_WEB;
const corvane = await import(path.join(folder, 'corvane.mjs'));
const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const dataFile = (name) => path.join(sourceDir, 'data', name);

function batch(args, input = '') {
  const run = spawnSync(process.env.CORVANE_BATCH, args, { input, maxBuffer: 1 << 28 });
  return { status: run.status, text: run.stdout.toString(), errors: run.stderr.toString() };
}

// A small fixed generator, so every run checks the same points.
function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

// Points as a user types them: a few decimals each, some outside the
// model's years or heights, on both sides of zero.
function randomLines(count, seed, [first, last]) {
  const random = generator(seed);
  const lines = [];
  for (let i = 0; i < count; ++i) {
    const date = (first - 0.2 + random() * (last - first + 0.4)).toFixed(3);
    const lat = (random() * 180 - 90).toFixed(4);
    const lon = (random() * 360 - 180).toFixed(4);
    const height = (random() * 12 - 1).toFixed(3);
    lines.push(`${date} ${lat} ${lon} ${height}`);
  }
  return lines;
}

/// The place of a column in corvane-batch's CSV rows, by its name.
const batchColumns = batch([], '').text.split('\n')[0].split(',');
function column(name) {
  return batchColumns.indexOf(name);
}

const valueNames = () => [...corvane.quantities, ...corvane.uncertainties];
const flagNames = ['blackout', 'caution', 'predicted', 'undefined', 'no_uncertainty', 'below'];

/// Every number of `result` (of field, series or grid) is the one
/// corvane-batch printed in `text` (its CSV, a row a point), to the bit;
/// every flag and reason is its own. `places`: the place columns too.
/// Gives how many points were computed.
function assertBatchNumbers(result, text, { fixed, places = false, what = '' }) {
  const table = corvane.csvRows(text);
  const at = (name) => table[0].indexOf(name);
  const rows = table.slice(1);
  assert.equal(result.length, rows.length, what);
  assert.ok(result.D instanceof (fixed ? Float32Array : Float64Array), what);
  assert.equal(result.precision, fixed ? 'single' : 'double');
  const exact = (t) => (fixed ? Math.fround(Number(t)) : Number(t));
  let computed = 0;
  rows.forEach((row, i) => {
    const error = row[at('error')];
    assert.equal(result.status[i], error, `${what} row ${i + 1}`);
    assert.equal(result.computed[i], error === '' ? 1 : 0, `${what} row ${i + 1}`);
    if (places) {
      for (const name of ['date', 'lat', 'lon', 'height_km']) {
        const t = row[at(name)];
        assert.ok(t === '' ? Number.isNaN(result[name][i]) : Object.is(result[name][i], Number(t)),
          `${what} row ${i + 1} ${name}: ${result[name][i]} and ${t}`);
      }
    }
    if (error !== '') return;
    ++computed;
    for (const q of valueNames()) {
      const t = row[at(q)];
      assert.ok(t === '' ? Number.isNaN(result[q][i]) : Object.is(result[q][i], exact(t)),
        `${what} row ${i + 1} ${q}: ${result[q][i]} and ${t}`);
    }
    const flags = row[at('flags')].split(' ');
    for (const flag of flagNames)
      assert.equal(result[flag][i], flags.includes(flag) ? 1 : 0, `${what} row ${i + 1} ${flag}`);
  });
  return computed;
}

/// `result`'s point i against MagneticField's two lines for it (D I H X
/// Y Z F, then their rates, D and I in degrees): within 0.001 nT (and nT
/// a year) and the angle 0.001 nT makes across H, at least 1e-9 degrees.
function assertPeer(result, i, [values, rates], what) {
  const h = values[2];
  const angle = Math.max((1e-3 / h) * (180 / Math.PI), 1e-9);
  corvane.quantities.forEach((q, k) => {
    const peer = k < 7 ? values[k] : rates[k - 7] * (k === 7 || k === 8 ? 60 : 1);
    const tolerance = k === 0 || k === 1 ? angle : k === 7 || k === 8 ? angle * 60 : 1e-3;
    let d = Math.abs(result[q][i] - peer);
    if (k === 0) d = Math.min(d, 360 - d);
    assert.ok(d <= tolerance, `${what} point ${i} ${q}: ${result[q][i]} and ${peer}`);
  });
}

test('the module is the version of the programs', async () => {
  const cmake = fs.readFileSync(path.join(sourceDir, 'CMakeLists.txt'), 'utf8');
  assert.equal(await corvane.version(), cmake.match(/project\(corvane VERSION (\S+)/)[1]);
});

for (const [file, seed] of [
  ['wmm2025.dat', 1],
  ['igrf14.dat', 2],
  ['wmm2025', 3],
  ['igrf14', 4],
  ['wmmhr2025', 5],
]) {
  test(`1,000 points of ${file}: corvane-batch's text, and its numbers bit for bit`, async () => {
    const fixed = file.endsWith('.dat');
    const model = await corvane.Model.open(file, { name: 'input' });
    const lines = randomLines(1000, seed, model.years);
    const input = lines.join('\n') + '\n';
    const native = batch(['-m', fixed ? dataFile(file) : file, '--uncertainty'], input);
    const ours = model.batch(['--uncertainty'], input);
    assert.equal(ours.text, native.text);
    assert.equal(ours.status, native.status);
    assert.equal(ours.errors, native.errors.replaceAll('stdin:', 'input:'));

    const fields = lines.map((l) => l.split(' ').map(Number));
    const result = model.field(
      fields.map((f) => f[0]),
      Float64Array.from(fields, (f) => f[1]),
      fields.map((f) => f[2]),
      fields.map((f) => f[3]),
    );
    const computed = assertBatchNumbers(result, native.text, { fixed, what: file });
    assert.ok(computed > 900, `${computed} points computed`);
  });
}

test('the uncertainty of WMM2025 and WMMHR2025, none for IGRF', async () => {
  // The published error model, D's from H: sqrt(c^2 + (k / H)^2) degrees.
  for (const [file, c, k, i] of [['wmm2025', 0.26, 5625, 0.21], ['wmmhr2025', 0.25, 5199, 0.19]]) {
    const model = await corvane.Model.open(file);
    const result = model.field(2027.5, [45, -70.5, 85], [-100, 60, 170], 0);
    for (let p = 0; p < result.length; ++p) {
      const h = result.H[p];
      assert.ok(Math.abs(result.D_unc[p] - Math.sqrt(c * c + (k / h) ** 2)) < 1e-12, `${file} ${p}`);
      assert.equal(result.I_unc[p], i);
      assert.equal(result.no_uncertainty[p], 0);
      assert.equal(result.at(p).D_unc, result.D_unc[p]);
    }
  }
  const igrf = (await corvane.Model.open('igrf14')).field(2027.5, [45, 2000], -100, 0);
  for (const name of corvane.uncertainties) assert.ok(Number.isNaN(igrf[name][0]), name);
  assert.deepEqual([...igrf.no_uncertainty], [1, 0]);
  assert.equal(igrf.at(0).no_uncertainty, true);
});

test('belowRange: down to -12 km as the peer, flagged below; refused where it must be', async () => {
  // echo "2026.5 LAT LON HEIGHT_M" | MagneticField -n MODEL -p 9: X Y Z.
  for (const [file, lat, lon, height, x, y, z] of [
    ['wmm2025', 40, -30, -1.65, 25315.256244640, -3773.850452065, 36380.942147612],
    ['wmm2025', -88.5, -120, -12, 1295.500298767, 16800.139580296, -52143.310374615],
    ['igrf14', -35, 150.5, -12, 23420.870753571, 5422.171383287, -52811.265327241],
    ['igrf14', 40, -30, -1.65, 25319.657053318, -3769.446579683, 36376.707391747],
  ]) {
    const model = await corvane.Model.open(file);
    const r = model.field(2026.5, lat, lon, [height, -12.001, 0], { belowRange: true });
    for (const [q, peer] of [['X', x], ['Y', y], ['Z', z]])
      assert.ok(Math.abs(r[q][0] - peer) < 1e-3, `${file} ${height} ${q}: ${r[q][0]}`);
    assert.deepEqual([...r.below], [1, 0, 0], file);
    assert.deepEqual([...r.computed], [1, 0, 1], file);
    assert.match(r.status[1], /^height outside -1 to/);
    assert.equal(r.at(0).below, true);
    const without = model.field(2026.5, lat, lon, height);
    assert.equal(without.computed[0], 0);
    assert.match(without.status[0], /^height outside -1 to/);
    // As corvane-batch gives the same points, to the bit.
    const native = batch(['-m', file, '--below-range'], `2026.5 ${lat} ${lon} ${height}\n`);
    const row = corvane.csvRows(native.text)[1];
    assert.ok(row[column('flags')].split(' ').includes('below'));
    assert.ok(Object.is(r.X[0], Number(row[column('X')])));
  }
  const crustal = (await corvane.Model.open('wmmhr2025')).field(2026.5, 40, -30, [-1.65, 0],
    { belowRange: true });
  assert.deepEqual([...crustal.computed], [0, 1]);
  assert.match(crustal.status[0], /^depth not supported by a crustal model/);
  assert.equal(crustal.below[0], 0);
  const model = await corvane.Model.open('wmm2025');
  const series = model.series(2026.5, 2027.5, 1, { lat: 40, lon: -30, height: -1.65, belowRange: true });
  assert.deepEqual([...series.below, ...series.predicted], [1, 1, 1, 1]);
  assert.ok(Math.abs(series.X[0] - 25315.256244640) < 1e-3);
  const grid = model.grid([40, -35, 75], [-30, 150.5, 180.5], { date: 2026.5, height: -12, belowRange: true });
  assert.deepEqual([...grid.below, ...grid.predicted], Array(8).fill(1));
  assert.throws(() => model.grid([40, -35, 75], [-30, 150.5, 180.5], { date: 2026.5, height: -12 }),
    /height outside -1 to 850 km/);
});

test('arguments broadcast: scalars, typed and plain arrays, empty', async () => {
  const model = await corvane.Model.open('wmm2025.dat');
  const cases = [
    { args: [2026, 40, -105, 0], length: 1 },
    { args: [2026, [10, 20, 30], new Float32Array([1, 2, 3]), 0], length: 3 },
    { args: [new Float64Array([2025.5, 2026]), 40, -105, [0, 1]], length: 2 },
    { args: [[], [], [], []], length: 0 },
    { args: [[2026], 0, 0, 0], length: 1 },
  ];
  for (const { args, length } of cases) {
    const result = model.field(...args);
    assert.equal(result.length, length);
    for (const q of corvane.quantities) assert.equal(result[q].length, length);
    assert.equal(result.status.length, length);
    assert.equal(result.blackout.length, length);
  }
  const one = model.field(2026, 40, -105, 0);
  const many = model.field([2026, 2026], [40, 40], [-105, -105], [0, 0]);
  assert.ok(Object.is(one.F[0], many.F[1]));
  assert.throws(() => model.field(2026, [1, 2], [1, 2, 3], 0), /lon has 3 values and lat 2/);
  assert.throws(() => model.field(2026, 'north', 0, 0), /lat\[0\] is not a number/);
});

test('heights in each unit and dates in each form are read as corvane-batch reads them', async () => {
  const model = await corvane.Model.open('wmm2025.dat');
  const cases = [
    ['2026-07-02', 1500, 'm', '2026-07-02 40 -105 1500m'],
    ['2027.25', 3, 'mi', '2027.25 40 -105 3mi'],
    [new Date(Date.UTC(2028, 0, 1)), 10000, 'ft', '2028-01-01 40 -105 10000ft'],
    [2025.5, 0.25, 'km', '2025.5 40 -105 0.25km'],
  ];
  for (const [date, height, heightUnit, line] of cases) {
    const result = model.field(date, 40, -105, height, { heightUnit });
    const row = batch(['-m', dataFile('wmm2025.dat')], line).text.split('\n')[1].split(',');
    corvane.quantities.forEach((q, k) =>
      assert.ok(Object.is(result[q][0], Math.fround(Number(row[column(q)]))), `${line} ${q}`),
    );
  }
});

test('points refused and not computed across the blocks of a call keep their places and reasons', async () => {
  // 600 points, evaluated a block of 256 at a time: refused ones (a
  // latitude outside its range) and ones not computed (a date outside the
  // model) at either end of a block and inside one.
  for (const file of ['wmm2025', 'igrf14.dat']) {
    const model = await corvane.Model.open(file);
    const count = 600;
    const lat = Array.from({ length: count }, (_, i) => (i * 7) % 170 - 85);
    const date = Array(count).fill(2026.5);
    for (const i of [0, 255, 256, 300, 511, 599]) lat[i] = 91;
    for (const i of [1, 257, 400, 598]) date[i] = 2040;
    const result = model.field(date, lat, 10, 0);
    const input = lat.map((l, i) => `${date[i]} ${l} 10 0`).join('\n') + '\n';
    const native = batch(['-m', file.endsWith('.dat') ? dataFile(file) : file, '--uncertainty'], input);
    assert.equal(assertBatchNumbers(result, native.text, { fixed: file.endsWith('.dat'), what: file }), count - 10);
  }
});

test('points that cannot be computed: NaN and the reason, or an error when asked', async () => {
  const model = await corvane.Model.open('wmm2025.dat');
  const result = model.field([2026, 2040, 2026], [40, 40, 91], 0, 0);
  assert.deepEqual(Array.from(result.computed), [1, 0, 0]);
  assert.ok(Number.isNaN(result.F[1]) && Number.isNaN(result.D[2]));
  const rows = batch(['-m', dataFile('wmm2025.dat')], '2040 40 0 0\n2026 91 0 0\n')
    .text.trim().split('\n').slice(1).map((r) => r.split(',')[column('error')]);
  assert.deepEqual(result.status, ['', ...rows]);
  assert.throws(() => model.field([2026, 2040], 40, 0, 0, { errors: 'raise' }),
    new RegExp(`point 1: ${rows[0]}`));
});

test('wrong arguments and unusable files are refused in words', async () => {
  const model = await corvane.Model.open('wmm2025.dat');
  assert.throws(() => model.field(2026, 0, 0, 0, { heightUnit: 'yd' }), /heightUnit is one of km, m, ft, mi/);
  assert.throws(() => model.field(2026, 0, 0, 0, { errors: 'warn' }), /errors is 'nan' or 'raise'/);
  assert.throws(() => model.field('2026-13-01', 0, 0, 0), /date "2026-13-01": month 13 does not exist/);
  assert.throws(() => model.field(2026, 0, 0, 0, { model: 'WMM2020' }), /no model named WMM2020/);
  for (const name of ['wmm1990.dat', '__proto__', 'toString', 'constructor', 'hasOwnProperty'])
    await assert.rejects(corvane.Model.open(name), { name: 'RangeError', message: new RegExp(`no shipped model of that name: "${name}"`) });
  for (const heightUnit of ['toString', '__proto__'])
    for (const call of [() => model.field(2026, 0, 0, 0, { heightUnit }), () => model.check(['2026', '0', '0', '0'], { heightUnit })])
      assert.throws(call, /heightUnit is one of km, m, ft, mi/);
  for (const number of [0, 2, 1.5, -1, NaN])
    for (const call of [() => model.field(2026, 0, 0, 0, { model: number }), () => model.series(2025, 2026, 1, { lat: 0, lon: 0, model: number })])
      assert.throws(call, /no model number/);
  assert.throws(() => model.batch(['--decimals', '2\0-m'], ''), /argument 1 holds a NUL character/);
  await assert.rejects(corvane.Model.open(42), /opened from its bytes or a shipped name/);
  const damaged = new TextEncoder().encode('no model here\n');
  const cut = path.join(fs.mkdtempSync(path.join(process.env.TMPDIR ?? '/tmp', 'corvane-')), 'bad.dat');
  fs.writeFileSync(cut, damaged);
  const native = batch(['-m', cut], '');
  assert.equal(native.status, 2);
  await assert.rejects(corvane.Model.open(damaged, { name: cut }),
    { message: native.errors.replace('corvane-batch: ', 'corvane: ').trim() });
  fs.rmSync(path.dirname(cut), { recursive: true });
  model.close();
  assert.throws(() => model.field(2026, 0, 0, 0), /the model is closed/);
});

test('angles of more digits than a number holds and headers that cannot be read are refused', async () => {
  const model = await corvane.Model.open('wmm2025.dat');
  const digits = '9'.repeat(41);
  for (const [lat, lon, fault] of [[digits, '0', 'lat'], [`40:${digits}`, '0', 'lat'],
    ['0', digits, 'lon'], ['0', `105:30:${digits}W`, 'lon']]) {
    const { fault: found, message } = model.check(['2026', lat, lon, '0']);
    assert.equal(found, fault, `${lat} ${lon}`);
    assert.match(message, /is not decimal degrees or degrees, minutes and seconds/);
    const native = batch(['-m', dataFile('wmm2025.dat')], `2026 ${lat} ${lon} 0\n`);
    assert.equal(native.status, 1);
    assert.deepEqual(model.batch([], `2026 ${lat} ${lon} 0\n`).text, native.text);
  }
  for (const input of ['date,lat,lon,altitude\n2026,40,-105,300\n', 'timestamp,lng\n2026,-105\n']) {
    const native = batch(['-m', dataFile('wmm2025.dat')], input);
    const run = model.batch([], input);
    assert.equal(native.status, 2);
    assert.equal(run.status, 2);
    assert.equal(run.errors.replace('input:', 'corvane-batch: stdin:'), native.errors.trim());
  }
  model.close();
});

test('what a file holds, with a model name of any bytes', async () => {
  const bytes = fs.readFileSync(dataFile('wmm2025.dat'));
  const at = bytes.indexOf('WMM2025');
  bytes[at + 2] = 0x1b;  // a control character, shown as '?' as the dialog shows it
  bytes[at + 3] = 0x22;  // a quote, escaped in the module's JSON
  const model = await corvane.Model.open(bytes, { name: 'odd.dat' });
  assert.deepEqual(model.models.map((m) => [m.name, m.epoch, m.firstYear, m.lastYear, m.degree]),
    [['WM?"025', 2025, 2025, 2030, 12]]);
  assert.deepEqual(model.years, [2025, 2030]);
});

test('series and grids: the numbers of corvane-batch --series and --grid, to the bit', async () => {
  // Both poles, east and west, D from 4 to 160 degrees; the place and
  // dates in corvane-batch's forms; a node outside the latitudes.
  // [file, series or grid, its axes, options, rows and columns]
  const cases = [
    ['igrf14.dat', 'series', ['1990', '2030', '2.5'], { lat: '40:30N', lon: '105.25W', height: '1.5km' }, [17, 1]],
    ['wmm2025.dat', 'series', ['2025-01-01', 2030, 0.5], { lat: -80, lon: 120, height: 1500, heightUnit: 'm' }, [11, 1]],
    ['wmm2025', 'series', [2025, 2030, 2.5], { lat: 48, lon: 10 }, [3, 1]],
    ['igrf14', 'series', [1900, 2030, 32.5], { lat: -80, lon: 120, height: '1500m' }, [5, 1]],
    ['wmmhr2025', 'series', [2025, 2029, 1], { lat: '33.9S', lon: '151.2E', height: 0.2 }, [5, 1]],
    ['igrf14.dat', 'grid', ['80:-80:20', '-180:180:30'], { date: 2026.5, height: 0 }, [9, 13]],
    ['wmm2025', 'grid', [[89.5, -89.5, -89.5], [-170, 130, 150]], { date: '2026-07-02', height: 10 }, [3, 3]],
    ['wmm2025.dat', 'grid', [[90.5, -90, -45], [0, 359, 179.5]], { date: 2027, height: '3km' }, [5, 3]],
    ['igrf14', 'grid', ['60:-60:-60', '-179.5:180:90'], { date: 1987.3, height: 5 }, [3, 4]],
  ];
  for (const [file, kind, axes, options, shape] of cases) {
    const fixed = file.endsWith('.dat');
    const model = await corvane.Model.open(file);
    const result = model[kind](...axes, options);
    const unit = options.heightUnit ?? 'km';
    const text = (v) => (Array.isArray(v) ? v.join(':') : String(v));
    const args = kind === 'series'
      ? ['--series', ...axes.map(text), '--at', text(options.lat), text(options.lon), text(options.height ?? 0)]
      : ['--grid', ...axes.map(text), '--date', text(options.date), '--height', text(options.height)];
    const native = batch(['-m', fixed ? dataFile(file) : file, '--uncertainty', '--units', unit, ...args]);
    const what = `${file} ${kind}`;
    const computed = assertBatchNumbers(result, native.text, { fixed, places: true, what });
    assert.ok(computed > 0, what);
    assert.deepEqual([result.rows, result.columns], shape, what);
    assert.equal(result.length, shape[0] * shape[1], what);
  }
  // The row at 90.5 N is refused, in corvane-batch's words; with errors
  // 'raise', the call.
  const model = await corvane.Model.open('wmm2025.dat');
  const refused = model.grid([90.5, -90, -45], [0, 359, 179.5], { date: 2027 });
  assert.deepEqual([...refused.computed.subarray(0, 4)], [0, 0, 0, 1]);
  assert.match(refused.status[0], /^latitude outside -90 to 90/);
  assert.ok(Number.isNaN(refused.lat[0]) && Number.isNaN(refused.F[0]));
  assert.throws(() => model.grid([90.5, -90, -45], [0, 359, 179.5], { date: 2027, errors: 'raise' }),
    /point 0: latitude outside -90 to 90/);
  assert.equal(model.grid([0, 0, 1], [0, 360, 90], { date: 2027 }).computed.join(''), '11111');
  // A series from the file's last year on: its first date computed, the
  // next not; one wholly after it is refused.
  const fromLast = model.series(2030, 2031, 1, { lat: 0, lon: 0 });
  assert.deepEqual([...fromLast.computed], [1, 0]);
  assert.match(fromLast.status[1], /^date outside/);
  assert.throws(() => model.series(2030.5, 2031, 1, { lat: 0, lon: 0 }), /--series: date outside/);
});

test('series and grids: the numbers of GeographicLib at both poles, east and west', async () => {
  // MagneticField -n MODEL -r -p 9 on the same dates and places (height
  // in metres): D I H X Y Z F, then their rates (D and I in degrees a
  // year).
  const peer = {
    'wmm2025 series 48 10 0': [
      [[3.7837870261, 64.1518963825, 21189.454129205, 21143.264972603, 1398.324923608, 43738.738927403, 48601.134238341],
        [0.1228797465, 0.0195979471, 5.274262487, 2.263839393, 45.693090215, 49.016489566, 46.412048168]],
      [[4.0907924107, 64.2004522543, 21202.944162438, 21148.924571086, 1512.557649145, 43861.280151319, 48717.314557229],
        [0.1227234357, 0.0192471936, 5.517686638, 2.263839393, 45.693090215, 49.016489566, 46.532063665]],
      [[4.3973985992, 64.2481345714, 21217.042166866, 21154.584169570, 1626.790374682, 43983.821375234, 48833.793842779],
        [0.1225603987, 0.0188991050, 5.760636161, 2.263839393, 45.693090215, 49.016489566, 46.651222496]],
    ],
    'igrf14 series -80 120 1500': [
      [[-122.6684648152, -82.4463355872, 8697.502494286, -4694.712475253, -7321.627169750, -65589.319192354, 66163.474377897],
        [0.0080638184, 0.0417443811, 41.834183648, -21.550686244, -35.877085104, 51.226945253, -45.283104840]],
      [[-127.3130340727, -80.8662910549, 10248.271237372, -6212.187861741, -8150.815009874, -63741.936555403, 64560.526168765],
        [-0.3332172200, 0.0488753972, 48.714493306, -76.932233919, -2.615916425, 43.944282030, -35.654205954]],
      [[-137.3159986426, -79.2766029419, 11738.328863902, -8628.891659964, -7958.052100716, -61984.597966025, 63086.280200428],
        [-0.0689341763, 0.0510649015, 38.780143047, -38.081993535, -15.909505802, 97.398702424, -88.482080762]],
      [[-139.0906740197, -77.9320624718, 12704.261093207, -9601.205780537, -8319.561135309, -59422.301614667, 60765.188875777],
        [-0.1560231054, 0.0371059305, 30.310424266, -45.562146318, 6.296005045, 46.454071148, -39.090412244]],
      [[-146.0872940323, -77.2737979706, 13149.398013858, -10912.535227037, -7336.432583042, -58224.315433478, 59690.682487504],
        [-0.2390861318, 0.0170346230, 9.101135750, -38.166689392, 40.458476620, 40.260579693, -37.266624245]],
    ],
    'wmm2025 grid 2026.5 10000': [
      [[-149.3561561964, 88.4497004749, 1535.226802606, -1320.835829290, -782.504982415, 56724.876373184, 56745.647594230],
        [2.4301355685, -0.0093605325, 9.837803577, 24.725085791, -61.036082835, 20.830015138, 21.088547651]],
      [[-4.5693787214, 87.9649814949, 2009.677317288, 2003.289754450, -160.103339563, 56558.505355561, 56594.198739576],
        [1.8575443940, -0.0030202651, 3.757224978, 8.935875810, 64.647862259, 21.728144006, 21.847860496]],
      [[146.8309173827, 88.3808658559, 1604.198913625, -1342.810200868, 877.675862104, 56752.159371464, 56774.827586515],
        [2.3141381733, -0.0050110146, 5.602918324, -40.138717360, -51.169783255, 22.481618135, 22.630955045]],
      [[9.7468234685, -1.5748187940, 32927.897058256, 32452.597564487, 5574.523835858, -905.276687051, 32940.338956350],
        [0.0133181402, 0.0196086667, -19.316889456, -20.333831188, 4.273206774, 11.808696188, -19.634123550]],
      [[-11.7145915725, -27.9037334952, 25812.531939561, 25274.886192035, -5240.890488317, -13669.185742638, 29208.448161407],
        [0.1988006790, -0.1618479870, -41.940020391, -22.882001258, 96.212301968, -71.152593189, -3.765352507]],
      [[0.1528754277, -15.8157672756, 38429.892370046, 38429.755575425, 102.537731617, -10885.986673944, 39941.974581117],
        [-0.0671004705, 0.0635062763, 4.978826648, 5.098893338, -44.992730026, 44.603010138, -7.365985404]],
      [[137.4609916686, -72.2879193773, 16538.178624559, -12185.614600690, 11181.330377968, -51783.263499730, 54360.074787479],
        [-0.1531739212, 0.0252157842, 3.588369464, 27.248076107, 35.002959037, 67.400485217, -63.113820286]],
      [[-11.4941934864, -71.6303174198, 16901.271812203, 16562.315185002, -3367.893196438, -50896.999912618, 53629.819960308],
        [-0.1481291033, 0.0242117247, 1.804338194, -6.938998899, -43.178773378, 66.477536645, -62.521402627]],
      [[-161.6816907989, -72.2837523817, 16541.995090063, -15703.730994924, -5199.080149289, -51782.218430969, 54360.240499765],
        [-0.1548691391, 0.0247279869, 3.573272717, -17.445188320, 41.323749324, 65.912030784, -61.698809364]],
    ],
  };
  const results = {
    'wmm2025 series 48 10 0': (await corvane.Model.open('wmm2025')).series(2025, 2030, 2.5, { lat: 48, lon: 10 }),
    'igrf14 series -80 120 1500': (await corvane.Model.open('igrf14')).series(1900, 2030, 32.5,
      { lat: -80, lon: 120, height: 1.5 }),
    'wmm2025 grid 2026.5 10000': (await corvane.Model.open('wmm2025')).grid([89.5, -89.5, -89.5], [-170, 130, 150],
      { date: 2026.5, height: 10000, heightUnit: 'm' }),
  };
  for (const [what, points] of Object.entries(peer)) {
    assert.equal(results[what].length, points.length, what);
    points.forEach((lines, i) => assertPeer(results[what], i, lines, what));
  }
});

test('poles: the numbers of corvane-map --poles --json, and where GeographicLib finds H = 0', async () => {
  // corvane-map's JSON has 5 decimals of each angle and 4 of H.
  for (const [file, date, height] of [['wmm2025.dat', 2026.5, 10], ['wmm2025', '2025-01-01', 0],
    ['igrf14', 1990.5, '1500m'], ['igrf14.dat', new Date(Date.UTC(1965, 6, 2)), 0.5]]) {
    const fixed = file.endsWith('.dat');
    const model = await corvane.Model.open(file);
    const poles = model.poles(date, { height });
    const dateText = date instanceof Date ? '1965-07-02' : String(date);
    const native = JSON.parse(execFileSync(process.env.CORVANE_MAP, ['-m', fixed ? dataFile(file) : file,
      '--poles', '--json', '--date', dateText, '--height', String(height)]).toString());
    assert.equal(poles.model, native.model, file);
    for (const key of ['date', 'height_km']) assert.ok(Math.abs(poles[key] - native[key]) <= 5e-4, `${file} ${key}`);
    for (const pole of ['north_dip', 'south_dip', 'north_geomagnetic', 'south_geomagnetic']) {
      for (const key of ['lat', 'lon']) {
        assert.ok(Math.abs(poles[pole][key] - native[pole][key]) <= 5.000001e-6,
          `${file} ${pole} ${key}: ${poles[pole][key]} and ${native[pole][key]}`);
      }
    }
    for (const pole of ['north_dip', 'south_dip']) {
      assert.equal(poles[pole].found, native[pole].found, `${file} ${pole}`);
      assert.ok(Math.abs(poles[pole].H - native[pole].H) <= 5.000001e-5, `${file} ${pole} H`);
    }
  }
  // Where MagneticField gives H at its least on the ellipsoid (a search
  // on grids of its points, each finer, to H below 1e-5 nT), and the
  // geomagnetic pole of WMM2025's g(1,0), g(1,1), h(1,1) at 2025 by hand:
  // colatitude acos(29351.8 / B0), longitude atan2(-4545.4, 1410.8).
  for (const [file, date, pole, lat, lon, tolerance] of [
    ['wmm2025', 2026.5, 'north_dip', 85.454700928, 134.417060762, 1e-4],
    ['wmm2025', 2026.5, 'south_dip', -63.791914947, 134.841500989, 1e-4],
    ['igrf14', 1990.5, 'north_dip', 78.190439459, -103.838227429, 1e-4],
    ['igrf14', 1990.5, 'south_dip', -64.897065547, 138.883975210, 1e-4],
    ['wmm2025', 2025, 'north_geomagnetic', 80.789815693, -72.756716827, 1e-5],
    ['wmm2025', 2025, 'south_geomagnetic', -80.789815693, 107.243283173, 1e-5],
  ]) {
    const found = (await corvane.Model.open(file)).poles(date)[pole];
    assert.ok(Math.abs(found.lat - lat) <= tolerance && Math.abs(found.lon - lon) <= tolerance,
      `${file} ${date} ${pole}: ${found.lat} ${found.lon}`);
  }
  const model = await corvane.Model.open('wmm2025');
  for (const [date, height, message] of [['2026-13-01', 0, /corvane: date 2026-13-01: month 13 does not exist/],
    [2040, 0, /outside the years of WMM2025/], [2026, 'high', /corvane: height high: /], [2026, 900, /height/]])
    assert.throws(() => model.poles(date, { height }), message, `${date} ${height}`);
});

test('charts: corvane-map\'s SVG, byte for byte, and its places', async () => {
  const model = await corvane.Model.open(fs.readFileSync(dataFile('wmm2025.dat')), {
    name: dataFile('wmm2025.dat'),
  });
  const map = (args) => execFileSync(process.env.CORVANE_MAP, ['-m', dataFile('wmm2025.dat'), ...args]).toString();
  for (const args of [['--poles', '--date', '2026'], ['--poles', '--date', '2026', '--series', '2025', '2030', '2.5'],
    ['--poles', '--json', '--date', '2026', '--series', '2025', '2030', '2.5']])
    assert.deepEqual(model.map(args), { status: 0, text: map(args), errors: '' }, args.join(' '));
  for (const [element, view] of [['D', 'world'], ['Z', 'south'], ['F', '30:60:-20:40']]) {
    const svg = await model.chartSvg({ element, view, date: 2027 });
    assert.equal(svg, map(['--element', element, '--view', view, '--date', '2027', '-o', '-']));
  }
  const where = corvane.chartPoint(45, 10);
  const back = corvane.chartPlace(where.x, where.y);
  assert.ok(Math.abs(back.lat - 45) < 1e-9 && Math.abs(back.lon - 10) < 1e-9);
  assert.equal(corvane.chartPoint(10, 100), null);
  assert.equal(corvane.chartPlace(-1e6, -1e6), null);
  await assert.rejects(model.chartSvg({ element: 'Q', date: 2027 }), /--element/);
  await assert.rejects(model.chartSvg({ date: 2040 }), /./);
});

test('npm pack makes a package that works from another folder', async (t) => {
  const npm = spawnSync('npm', ['--version']);
  if (npm.status !== 0) {
    process.exitCode = 77;  // CTest's skip status
    return t.skip('npm is not installed (Debian package npm)');
  }
  const work = fs.mkdtempSync(path.join(process.env.TMPDIR ?? '/tmp', 'corvane-pack-'));
  try {
    const packed = spawnSync('npm', ['pack', '--json', '--pack-destination', work, folder], {
      cwd: work, env: { ...process.env, npm_config_cache: path.join(work, 'cache') } });
    assert.equal(packed.status, 0, packed.stderr.toString());
    const [{ filename, files }] = JSON.parse(packed.stdout.toString());
    const names = files.map((f) => f.path).sort();
    for (const name of ['corvane.d.ts', 'corvane.mjs', 'corvane.wasm', 'data/coastline.txt',
      'data/wmm2025.dat', 'package.json'])
      assert.ok(names.includes(name), `${name} in ${names}`);
    execFileSync('tar', ['-xzf', path.join(work, path.basename(filename)), '-C', work]);
    const script = `import { Model } from 'corvane';
      const m = await Model.open('wmm2025.dat');
      process.stdout.write(m.batch([], '2027 40 -105.25 0.5').text);`;
    fs.mkdirSync(path.join(work, 'app', 'node_modules'), { recursive: true });
    fs.renameSync(path.join(work, 'package'), path.join(work, 'app', 'node_modules', 'corvane'));
    fs.writeFileSync(path.join(work, 'app', 'use.mjs'), script);
    const used = execFileSync(process.execPath, ['use.mjs'], { cwd: path.join(work, 'app') }).toString();
    assert.equal(used, batch(['-m', dataFile('wmm2025.dat')], '2027 40 -105.25 0.5').text);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});

test('degrees and minutes: whole degrees truncated, minutes to a tenth, the side', async () => {
  // Minutes worked by hand: 14.7467 degrees is 14 and 0.7467 * 60 = 44.802.
  const cases = [
    [-14.7467, 'EW', "14° 44.8' W"],
    [7.6345, 'EW', "7° 38.1' E"],
    [30.401981, 'EW', "30° 24.1' E"],
    [-145.241672, 'EW', "145° 14.5' W"],
    [176.889047, 'EW', "176° 53.3' E"],
    [-0.25, 'EW', "0° 15.0' W"],
    [14.00833, 'EW', "14° 0.5' E"],
    [-0.001, 'EW', "0° 0.1' W"],
    [0, 'EW', "0° 0.0' E"],
    [360, 'EW', "360° 0.0' E"],
    [-360, 'EW', "360° 0.0' W"],
    [-63.5, 'NS', "63° 30.0' S"],
    [89.99, 'NS', "89° 59.4' N"],
  ];
  for (const [angle, sides, text] of cases) assert.equal(corvane.degreesMinutes(angle, sides), text, `${angle}`);
  for (const angle of [360.01, -400, NaN, Infinity, '12'])
    assert.throws(() => corvane.degreesMinutes(angle), /is not an angle of at most 360 degrees/);
  assert.throws(() => corvane.degreesMinutes(10, 'ew'), /sides are 'EW' or 'NS'/);
});

test('a model states its file\'s SHA-256, and batch --meta names it as corvane-batch does', async () => {
  const own = fs.readFileSync(dataFile('published/WMM2025.COF'), 'utf8').replace('-29351.8', '-29351.9');
  for (const [source, file, bytes] of [['igrf14', dataFile('published/IGRF14.shc')],
    ['wmm2025.dat', dataFile('wmm2025.dat')], [new TextEncoder().encode(own), null, own]]) {
    const model = await corvane.Model.open(source);
    const digest = createHash('sha256').update(bytes ?? fs.readFileSync(file)).digest('hex');
    assert.equal(model.sha256, digest);
    const ownFile = path.join(fs.mkdtempSync(path.join(process.env.TMPDIR ?? '/tmp', 'meta-')), 'own.COF');
    fs.writeFileSync(ownFile, bytes ?? fs.readFileSync(file));
    for (const format of [['--json'], []]) {
      const args = ['--meta', ...format, '--grid', '60:-60:60', '0:90:90', '--date', '2026.5'];
      const run = model.batch(args);
      assert.equal(run.status, 0);
      assert.equal(run.text, batch(['-m', ownFile, ...args]).text);
      const first = run.text.split('\n')[0];
      const meta = format.length ? JSON.parse(first).corvane : JSON.parse(first.replace(/^# corvane /, ''));
      assert.equal(meta.model_sha256, digest);
      assert.equal(meta.version, await corvane.version());
    }
    fs.rmSync(path.dirname(ownFile), { recursive: true });
    model.close();
  }
  // --model names its one model; without it, every model of the file.
  const igrf = await corvane.Model.open('igrf14.dat');
  const meta = (args) => JSON.parse(igrf.batch(['--meta', ...args, '--grid', '0:0:1', '0:0:1', '--date', '1947'])
    .text.split('\n')[0].replace(/^# corvane /, '')).model;
  assert.equal(meta(['--model', 'DGRF1945']), 'DGRF1945');
  assert.equal(meta([]), igrf.models.map((m) => m.name).join(', '));
});

test('map() refuses what it cannot do as corvane-map does, and makes GeoJSON', async () => {
  const model = await corvane.Model.open('wmm2025');
  await model.chartSvg({ date: 2026 });
  const base = ['--date', '2026.5', '--element', 'F'];
  assert.equal(model.map(base).status, 0);
  for (const extra of [['-m', 'wmm2025'], ['--model-file', 'wmm2025'], ['-o', 'chart.svg'], ['--track'],
    ['--borders'], ['--detail', '50m'], ['--help'], ['--version']]) {
    const run = model.map([...base, ...extra]);
    assert.deepEqual(run, { status: 2, text: '', errors: 'arguments not taken here' }, extra.join(' '));
  }
  assert.deepEqual(model.map(['--element', 'F']), { status: 2, text: '', errors: 'arguments not taken here' });
  assert.equal(model.map([...base, '--detail', '110m']).status, 0);
  const native = execFileSync(process.env.CORVANE_MAP, ['-m', 'wmm2025', ...base, '--format', 'geojson', '-o', '-']).toString();
  const geojson = model.map([...base, '--format', 'geojson']);
  assert.equal(geojson.status, 0);
  assert.equal(geojson.text, native);
});

test('a fresh module: a failed load and missing land outlines are tried again', () => {
  const script = `const c = await import(${JSON.stringify(path.join(folder, 'corvane.mjs'))});
    const out = [];
    await c.init(new Uint8Array([0, 97, 115, 109])).catch((e) => out.push(e.name));
    const m = await c.Model.open('wmm2025');
    out.push(c.chartPlace(0, 0), c.chartPoint(0, 0));
    const runs = [['--date', '2026'], ['--date', '2026', '--poles'], ['--date', '2026', '--format', 'geojson']];
    for (const a of runs) out.push([m.map(a).status, m.map(a).errors]);
    c.registerFile('data/coastline.txt', new TextEncoder().encode('no outline'));
    await m.chartSvg({ date: 2026 }).catch((e) => out.push(e.message));
    c.registerFile('data/coastline.txt', () => import('node:fs').then((fs) => fs.readFileSync(${JSON.stringify(path.join(folder, 'data', 'coastline.txt'))})));
    out.push((await m.chartSvg({ date: 2026 })).length > 0, m.map(runs[0]).status);
    process.stdout.write(JSON.stringify(out));`;
  const out = execFileSync(process.execPath, ['--input-type=module', '-e', script]).toString();
  assert.deepEqual(JSON.parse(out), ['CompileError', null, null,
    [2, 'the land outlines are not given yet (chartSvg gives them)'], [0, ''], [0, ''],
    'corvane: data/coastline.txt is not in its layout', true, 0]);
});

test('check() blames the field that makes a line too long for corvane-batch', async () => {
  const model = await corvane.Model.open('igrf14');
  // The four fields and the three blanks between them: 4,096 bytes in all,
  // then one more.
  const padded = (total, field) => {
    const fields = ['2026.5', '40.5', '-105.25', '0'];
    fields[field] += (field === 3 ? '.' : '') + '0'.repeat(total - 3 - fields.join('').length - (field === 3 ? 1 : 0));
    return fields;
  };
  for (const field of [0, 1, 2, 3]) {
    const name = ['date', 'lat', 'lon', 'height'][field];
    for (const total of [4096, 4097]) {
      const fields = padded(total, field);
      const line = fields.join(' ');
      assert.equal(line.length, total);
      const row = corvane.csvRows(batch(['-m', 'igrf14'], `${line}\n`).text)[1];
      const error = row[column('error')];
      const check = model.check(fields);
      assert.equal(check.fault, error === '' ? null : name, `${name} ${total}: ${error}`);
      if (total === 4097) assert.equal(check.message, 'longer than the 4096 bytes a line holds');
    }
  }
  // Of fields of one length, the first.
  const even = ['2026.5', '40.5', '-105.25', '0.'].map((f) => f.padEnd(1024, '0'));
  assert.equal(model.check(even).fault, 'date');
  const shorter = model.check(['2026.5', `40.${'1'.repeat(5000)}`, '-105', '0']);
  assert.deepEqual(shorter.fault, 'lat');
  assert.deepEqual(model.check(['2026.5', '40\0', '-105', '0']).fault, 'lat');
});

test('batch() refuses what corvane-batch cannot do here, with its exit statuses', async () => {
  const model = await corvane.Model.open('wmm2025');
  const native = (args, input) => {
    const run = batch(['-m', 'wmm2025', ...args], input);
    return { status: run.status, text: run.text, errors: run.errors.replaceAll('stdin:', 'input:') };
  };
  for (const args of [['--help'], ['--version'], ['-m', 'wmm2025'], ['points.txt']])
    assert.deepEqual(model.batch(args, '2026 40 -105 0\n'), { status: 2, text: '', errors: 'arguments not taken here' }, args.join(' '));
  const unknown = model.batch(['--bogus'], '');
  assert.equal(unknown.status, 2);
  assert.match(unknown.errors, /--bogus/);
  const noSuchModel = model.batch(['--model', 'WMM2020'], '2026 40 -105 0\n');
  assert.deepEqual([noSuchModel.status, noSuchModel.text], [2, '']);
  assert.ok(noSuchModel.errors.startsWith('wmm2025: '), noSuchModel.errors);
  assert.ok(native(['--model', 'WMM2020'], '').errors.endsWith(`${noSuchModel.errors.slice('wmm2025'.length)}\n`));
  for (const input of ['2026 40 -105 0\n', '2026 40 -105 0\n2040 40 -105 0\n', 'lat,lon,date\n40,-105,2026.5\n-33.9,151.2,2027\n'])
    assert.deepEqual(model.batch([], input), native([], input), input);
  assert.equal(model.batch([], '2026 40 -105 0\n2040 40 -105 0\n').status, 1);
  // A column named that neither the output nor the input's header has:
  // refused once the header is read.
  const input = 'date,lat,lon,site\n2026,40,-105,a\n';
  const named = model.batch(['--columns', 'D,site'], input);
  assert.deepEqual(named, native(['--columns', 'D,site'], input));
  assert.equal(named.status, 0);
  const noColumn = model.batch(['--columns', 'D,nosuch'], input);
  const nativeUnknown = native(['--columns', 'D,nosuch'], input);
  assert.deepEqual([noColumn.status, noColumn.text, `corvane-batch: ${noColumn.errors}\n`],
    [2, '', nativeUnknown.errors]);
  // 2,000,001 dates: one more than a call computes.
  const many = model.batch(['--series', '1000', '3000', '0.001', '--at', '0', '0'], '');
  assert.deepEqual(many, { status: 2, text: '', errors: 'more than 2000000 points' });
});

test('map() gives status 2 and the reason for a date outside the model or too fine a chart', async () => {
  const model = await corvane.Model.open('wmm2025');
  await model.chartSvg({ date: 2026 });
  const map = (args) => spawnSync(process.env.CORVANE_MAP, ['-m', 'wmm2025', ...args, '-o', '-']).stderr.toString();
  for (const args of [['--date', '2040'], ['--date', '2040', '--poles'], ['--date', '2026', '--resolution', '0.01']]) {
    const run = model.map(args);
    assert.deepEqual([run.status, run.text], [2, ''], args.join(' '));
    assert.ok(run.errors !== '' && map(args).startsWith(`corvane-map: ${run.errors}`), `${args.join(' ')}: ${run.errors}`);
  }
  assert.throws(() => model.poles(2040), /outside the years of WMM2025/);
});

test('poles not found: status 1 and the texts of corvane-map', async () => {
  // The dipole fixture with its main coefficient 1e30: the field overflows.
  const text = fs.readFileSync(path.join(sourceDir, 'tests', 'fixtures', 'dipole.dat'), 'latin1');
  assert.ok(text.includes('-30000.0'));
  const bytes = Buffer.from(text.replace('-30000.0', '1.00E+30'), 'latin1');
  const folder = fs.mkdtempSync(path.join(process.env.TMPDIR ?? '/tmp', 'corvane-'));
  try {
    const file = path.join(folder, 'damaged.dat');
    fs.writeFileSync(file, bytes);
    const model = await corvane.Model.open(bytes, { name: file });
    for (const args of [['--date', '1990'], ['--date', '1990', '--json'], ['--date', '1990', '--series', '1950', '1960', '5']]) {
      const native = spawnSync(process.env.CORVANE_MAP, ['-m', file, '--poles', ...args]);
      const ours = model.map(['--poles', ...args]);
      assert.equal(native.status, 1);
      assert.deepEqual([ours.status, ours.text, `corvane-map: ${ours.errors}\n`],
        [1, native.stdout.toString(), native.stderr.toString()], args.join(' '));
    }
    const poles = model.poles(1990);
    const json = JSON.parse(spawnSync(process.env.CORVANE_MAP, ['-m', file, '--poles', '--json', '--date', '1990']).stdout.toString());
    for (const pole of ['north_dip', 'south_dip']) {
      assert.equal(json[pole].found, false, pole);
      assert.equal(poles[pole].found, false, pole);
    }
  } finally {
    fs.rmSync(folder, { recursive: true });
  }
});
