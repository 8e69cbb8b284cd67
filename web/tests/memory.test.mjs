// The module's memory, in a node process of its own (the module is loaded
// once per process and its memory never shrinks): addresses past 2 GiB,
// memory that runs out, and refused files, each leaving the module as
// usable as it was. CORVANE_WEB names the folder holding corvane.mjs and
// corvane.wasm, CORVANE_BATCH the native program.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import test from 'node:test';

const corvane = await import(path.join(process.env.CORVANE_WEB, 'corvane.mjs'));
const wasm = await corvane.init();
const encoder = new TextEncoder();
const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

function batch(args, input = '') {
  const run = spawnSync(process.env.CORVANE_BATCH, args, { input, maxBuffer: 1 << 28 });
  return { status: run.status, text: run.stdout.toString(), errors: run.stderr.toString() };
}

/// Blocks of the module's memory, of each size from the largest down,
/// taken until none more can be had: what is left free is less than the
/// smallest size.
function fill(sizes) {
  const blocks = [];
  for (const size of sizes) {
    for (;;) {
      try {
        blocks.push({ pointer: wasm.corvane_alloc(size), size });
      } catch (e) {
        assert.match(e.message, /memory ran out/);
        break;
      }
    }
  }
  return blocks;
}

function release(blocks) {
  for (const { pointer } of blocks.splice(0)) wasm.corvane_free(pointer);
}

/// n points of one model: every tenth at a date outside its years, so that
/// the reasons of the points not computed make a long text too.
function points(n, [first, last]) {
  const date = Float64Array.from({ length: n }, (_, i) => (i % 10 === 3 ? last + 1 : first + ((i * 7) % 50) / 10));
  const lat = Float64Array.from({ length: n }, (_, i) => ((i * 37) % 1801) / 10 - 90);
  const lon = Float64Array.from({ length: n }, (_, i) => ((i * 53) % 3601) / 10 - 180);
  return [date, lat, lon, 0];
}

test('addresses past 2 GiB give the same values and texts as low ones', async () => {
  const model = await corvane.Model.open('wmm2025');
  const args = points(200000, [2025, 2030]);
  const lines = '2026.5 40 -105 0\n2027 -63.5 135 1\n2040 0 0 0\n'.repeat(3000);
  const before = model.field(...args);
  const rows = model.batch([], lines);
  const poles = model.poles(2026.5);
  const svg = await model.chartSvg({ element: 'F', date: 2026 });
  // Everything below 2 GiB taken, in pieces under 64 KiB at most.
  const blocks = fill([1 << 28, 1 << 24, 1 << 20, 1 << 16]);
  release(blocks.filter((b) => b.pointer >= 2 ** 31));
  const low = blocks.filter((b) => b.pointer < 2 ** 31);
  try {
    const probe = wasm.corvane_alloc(1 << 20);
    wasm.corvane_free(probe);
    assert.ok(probe >= 2 ** 31, `the heap reaches past 2 GiB: ${probe}`);
    const after = model.field(...args);
    for (const key of [...corvane.quantities, 'computed', 'blackout', 'status']) assert.deepEqual(after[key], before[key], key);
    assert.ok(before.status.some((s) => s !== ''));
    assert.deepEqual(model.batch([], lines), rows);
    assert.deepEqual(model.poles(2026.5), poles);
    assert.equal(await model.chartSvg({ element: 'F', date: 2026 }), svg);
    const other = await corvane.Model.open('igrf14.dat');
    assert.equal(other.batch([], '2026.5 40 -105 0\n').text, batch(['-m', path.join(sourceDir, 'data', 'igrf14.dat')], '2026.5 40 -105 0\n').text);
    other.close();
  } finally {
    release(low);
  }
});

test('memory that runs out is an Error saying so, and the module works after', async () => {
  const model = await corvane.Model.open('wmm2025');
  const line = '2026.5 40 -105 0\n';
  const expected = model.batch([], line.repeat(200));
  // A size past 32 bits is refused, not wrapped round to a small block.
  assert.throws(() => wasm.corvane_alloc(2 ** 32 + 16), /memory ran out/);
  const blocks = fill([1 << 28, 1 << 24, 1 << 20, 1 << 16, 1 << 12, 1 << 8, 16]);
  try {
    // Failures at the module's edge: the blocks of a call's arrays.
    assert.throws(() => model.field(...points(100000, [2025, 2030])), /memory ran out/);
    // Failures inside the engine: the input copied in, its own copy not;
    // so many that a stack not set back after each would run out.
    release(blocks.splice(blocks.findIndex((b) => b.size === 1 << 12), 1));
    for (let i = 0; i < 2000; ++i) assert.throws(() => model.batch([], line.repeat(150)), /memory ran out/);
  } finally {
    release(blocks);
  }
  assert.deepEqual(model.batch([], line.repeat(200)), expected);
  assert.equal(expected.text, batch(['-m', 'wmm2025'], line.repeat(200)).text);
});

test('a call that fails for memory gives back what it took', async () => {
  const model = await corvane.Model.open('wmm2025');
  const blocks = fill([1 << 28, 1 << 24, 1 << 20]);
  try {
    // About 8 MiB in one piece: room for 40,000 points (149 bytes each),
    // not for 70,000, whose first arrays fit before the rest do not.
    release(blocks.splice(-8));
    for (let i = 0; i < 20; ++i) assert.throws(() => model.field(...points(70000, [2025, 2030])), /memory ran out/);
    assert.equal(model.field(...points(40000, [2025, 2030])).length, 40000);
  } finally {
    release(blocks);
  }
});

test('refused files leave the module as usable as before', async () => {
  const refused = [
    // A table whose parameter line claims degree 10,000 over 8 epochs.
    ['degree.shc', '1 10000 8 1 0 1990 2025\n1990 1995 2000 2005 2010 2015 2020 2025\n'],
    ['cut.cof', '    2025.0            WMM-2025     11/13/2024\n  1  0  -29351.8       0.0   '],
    ['empty.dat', ''],
    ['words.dat', 'no model here\n'],
  ];
  for (let round = 0; round < 20; ++round) {
    for (const [name, text] of refused)
      await assert.rejects(corvane.Model.open(encoder.encode(text), { name }), new RegExp(`corvane: ${name}: `));
  }
  const model = await corvane.Model.open('igrf14');
  const line = '2026.5 40 -105 0\n';
  assert.equal(model.batch([], line).text, batch(['-m', 'igrf14'], line).text);
  assert.equal(model.field(...points(10000, model.years)).length, 10000);
});
