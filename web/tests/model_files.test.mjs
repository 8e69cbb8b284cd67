// Model files in the JavaScript module: damaged and cut files refused with
// their line, in corvane-batch's words, before memory is given to what
// their header claims (the module stays usable); each model's epochs and
// the date its prediction starts from. CORVANE_WEB names the folder holding
// corvane.mjs and corvane.wasm, CORVANE_BATCH the native program.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

const corvane = await import(path.join(process.env.CORVANE_WEB, 'corvane.mjs'));
const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const dataFile = (name) => fs.readFileSync(path.join(sourceDir, 'data', name));

const damaged = [
  ['an SHC header claiming degree 10000 with 8 epochs', Buffer.from('1 10000 8\n1 2 3 4 5 6 7 8\n'),
    /: line 1: highest degree 10000 with 8 epochs makes 100020000 rows/],
  ['a COF file cut within its header line', dataFile('published/WMM2025.COF').subarray(0, 20),
    /: line 1: expected the epoch, the model's name and its release date/],
  ['an SHC file cut within its last row', dataFile('published/IGRF14.shc').subarray(0, -3),
    /: line \d+: the last row has no line end/],
  ['a model data file cut within a line', dataFile('igrf14.dat').subarray(0, 1000),
    /: line 13: the file ends inside this line, after 16 of its 80 characters/],
  ['a model data file whose lines end in LF alone',
    Buffer.from(dataFile('wmm2025.dat').toString('latin1').replaceAll('\r', ''), 'latin1'),
    /: line 1: no CR LF after its 80 characters/],
];

test('a damaged file is refused with its line, as corvane-batch refuses it', async () => {
  const folder = fs.mkdtempSync(path.join(process.env.TMPDIR ?? '/tmp', 'corvane-'));
  try {
    const file = path.join(folder, 'model');
    for (const [what, bytes, says] of damaged) {
      fs.writeFileSync(file, bytes);
      const native = spawnSync(process.env.CORVANE_BATCH, ['-m', file], { input: '2026 40 -105 0\n' });
      assert.equal(native.status, 2, what);
      const refusal = native.stderr.toString().trim();
      assert.match(refusal, says, what);
      await assert.rejects(corvane.Model.open(bytes, { name: file }),
        { message: refusal.replace('corvane-batch: ', 'corvane: ') }, what);
    }
  } finally {
    fs.rmSync(folder, { recursive: true });
  }
  // The module is still whole: a shipped model opens and computes.
  const model = await corvane.Model.open('igrf14');
  const field = model.field(2026, 40, -105, 0);
  assert.ok(Number.isFinite(field.D[0]));
  model.close();
});

test('each model gives its epochs and the date its prediction starts from', async () => {
  const igrf = await corvane.Model.open('igrf14');
  assert.equal(igrf.models.length, 1);
  // IGRF-14: main fields every five years from 1900 to 2025, then the
  // predicted one of 2030.
  const epochs = Array.from({ length: 27 }, (_, i) => 1900 + 5 * i);
  assert.deepEqual(igrf.models[0].epochs, epochs);
  assert.equal(igrf.models[0].epoch, 1900);
  assert.equal(igrf.models[0].predictedFrom, 2025);
  const predicted = igrf.field([2025, 2025.5], [40, 40], [-105, -105], [0, 0]).predicted;
  assert.deepEqual(Array.from(predicted), [0, 1]);
  igrf.close();
  const wmm = await corvane.Model.open('wmm2025');
  assert.deepEqual([wmm.models[0].epochs, wmm.models[0].predictedFrom], [[2025], 2025]);
  wmm.close();
  const rows = await corvane.Model.open('igrf14.dat');
  assert.deepEqual([rows.models[0].epochs, rows.models[0].predictedFrom], [[1945], 1950]);
  assert.equal(rows.models.at(-1).predictedFrom, 2025);
  rows.close();
});
