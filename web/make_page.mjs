// Makes the page: one HTML file holding the module, the WebAssembly
// build and the shipped files (gzip, in base64), so that it works opened
// from disk, from any server, and with no network. What the first result
// needs (the WebAssembly build and the default model) comes before the
// script, the other files after it, so that the first result does not
// wait for the browser to read them.
// Usage: node make_page.mjs TEMPLATE FIRST_SCRIPT PAGE_SCRIPT BUILD_FOLDER OUTPUT
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [template, firstScript, pageScript, folder, output] = process.argv.slice(2);
const packed = (file) =>
  zlib.gzipSync(fs.readFileSync(path.join(folder, file)), { level: 9 }).toString('base64');

const module = fs.readFileSync(path.join(folder, 'corvane.mjs'), 'utf8');
const { shippedModels } = await import(path.resolve(folder, 'corvane.mjs'));
const defaultModel = 'igrf14';
const first = {
  defaultModel,
  files: { [shippedModels[defaultModel]]: packed(shippedModels[defaultModel]) },
};
const others = [...Object.values(shippedModels), 'data/coastline.txt'].filter((f) => !(f in first.files));
const assets = { files: Object.fromEntries(others.map((f) => [f, packed(f)])) };
// In one inline module the module's exports are plain declarations; the
// base64 and the JSON cannot close their script elements, as they hold no
// '<'; nor can the scripts, which hold no '</script'.
const page = fs
  .readFileSync(template, 'utf8')
  .replace('CORVANE_WASM', () => packed('corvane.wasm'))
  .replace('"CORVANE_FIRST"', () => JSON.stringify(first))
  .replace('"CORVANE_ASSETS"', () => JSON.stringify(assets))
  .replace('/*CORVANE_FIRST_SCRIPT*/', () => fs.readFileSync(firstScript, 'utf8'))
  .replace('/*CORVANE_MODULE*/', () => module.replace(/^export /gm, ''))
  .replace('/*CORVANE_PAGE*/', () => fs.readFileSync(pageScript, 'utf8'));
fs.writeFileSync(output, page);
