// Makes the page: one HTML file holding the module, the WebAssembly
// build and the shipped files (gzip, in base64), so that it works opened
// from disk, from any server, and with no network.
// Usage: node make_page.mjs TEMPLATE PAGE_SCRIPT BUILD_FOLDER OUTPUT
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [template, pageScript, folder, output] = process.argv.slice(2);
const packed = (file) =>
  zlib.gzipSync(fs.readFileSync(path.join(folder, file)), { level: 9 }).toString('base64');

const module = fs.readFileSync(path.join(folder, 'corvane.mjs'), 'utf8');
const shipped = Object.values(
  (await import(path.resolve(folder, 'corvane.mjs'))).shippedModels,
);
const assets = {
  wasm: packed('corvane.wasm'),
  defaultModel: 'igrf14',
  files: Object.fromEntries([...shipped, 'data/coastline.txt'].map((f) => [f, packed(f)])),
};
// In one inline module the module's exports are plain declarations; the
// JSON cannot close its script element, as it holds no '<'.
const page = fs
  .readFileSync(template, 'utf8')
  .replace('"CORVANE_ASSETS"', () => JSON.stringify(assets))
  .replace('/*CORVANE_MODULE*/', () => module.replace(/^export /gm, ''))
  .replace('/*CORVANE_PAGE*/', () => fs.readFileSync(pageScript, 'utf8'));
fs.writeFileSync(output, page);
