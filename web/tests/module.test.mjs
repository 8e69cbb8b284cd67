// The JavaScript module on the WebAssembly build, in node. CORVANE_WEB
// names the folder holding corvane.mjs and corvane.wasm.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

const folder = process.env.CORVANE_WEB;
const corvane = await import(path.join(folder, 'corvane.mjs'));
const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

test('the module is the version of the programs', async () => {
  const cmake = fs.readFileSync(path.join(sourceDir, 'CMakeLists.txt'), 'utf8');
  assert.equal(await corvane.version(), cmake.match(/project\(corvane VERSION (\S+)/)[1]);
});
