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
    assert.ok(result.D instanceof (fixed ? Float32Array : Float64Array));
    assert.equal(result.precision, fixed ? 'single' : 'double');
    const exact = (text) => (fixed ? Math.fround(Number(text)) : Number(text));
    const table = corvane.csvRows(native.text);
    const column = (name) => table[0].indexOf(name);
    const rows = table.slice(1);
    let computed = 0;
    rows.forEach((row, i) => {
      const error = row[column('error')];
      assert.equal(result.status[i], error, `line ${i + 1}`);
      assert.equal(result.computed[i], error === '' ? 1 : 0);
      if (error !== '') return;
      ++computed;
      [...corvane.quantities, ...corvane.uncertainties].forEach((q) => {
        const text = row[column(q)];
        assert.ok(text === '' ? Number.isNaN(result[q][i]) : Object.is(result[q][i], exact(text)),
          `line ${i + 1} ${q}`);
      });
      const flags = row[column('flags')].split(' ');
      for (const flag of ['blackout', 'caution', 'predicted', 'undefined', 'no_uncertainty'])
        assert.equal(result[flag][i], flags.includes(flag) ? 1 : 0, `line ${i + 1} ${flag}`);
    });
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
  assert.deepEqual(series.flags, ['predicted below', 'predicted below']);
  assert.ok(Math.abs(series.X[0] - 25315.256244640) < 1e-3);
  const grid = model.grid([40, -35, 75], [-30, 150.5, 180.5], { date: 2026.5, height: -12, belowRange: true });
  assert.deepEqual(grid.flags, Array(4).fill('predicted below'));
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

test('series and grids: corvane-batch --series and --grid, byte for byte', async () => {
  const model = await corvane.Model.open(fs.readFileSync(dataFile('igrf14.dat')), { name: 'x' });
  const series = model.series('1990', '2030', '2.5', { lat: '40:30N', lon: '105.25W', height: '1.5km' });
  const nativeSeries = batch(['-m', dataFile('igrf14.dat'), '--series', '1990', '2030', '2.5',
    '--at', '40:30N', '105.25W', '1.5km']);
  assert.equal(series.text, nativeSeries.text);
  assert.equal(series.date.length, 17);
  assert.ok(Object.is(series.date[16], 2030));
  const grid = model.grid('80:-80:20', '-180:180:30', { date: 2026.5, height: 0, decimals: 2 });
  const nativeGrid = batch(['-m', dataFile('igrf14.dat'), '--grid', '80:-80:20', '-180:180:30',
    '--date', '2026.5', '--height', '0', '--units', 'km', '--decimals', '2']);
  assert.equal(grid.text, nativeGrid.text);
  assert.equal(grid.lat.length, 9 * 13);
  assert.throws(() => model.grid('80:-80:0', '0:10:1', { date: 2026 }), /--grid/);
  const refused = model.batch(['--series', '2025', '2030', '1', '--at', '40', '-105', '0', '-m', 'x']);
  assert.equal(refused.status, 2);
});

test('poles and charts: corvane-map --poles --json and its SVG, byte for byte', async () => {
  const model = await corvane.Model.open(fs.readFileSync(dataFile('wmm2025.dat')), {
    name: dataFile('wmm2025.dat'),
  });
  const map = (args) => execFileSync(process.env.CORVANE_MAP, ['-m', dataFile('wmm2025.dat'), ...args]).toString();
  assert.deepEqual(model.poles(2026.5, { height: 10 }),
    JSON.parse(map(['--poles', '--json', '--date', '2026.5', '--height', '10'])));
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
  } finally {
    fs.rmSync(folder, { recursive: true });
  }
});
