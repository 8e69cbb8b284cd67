// corvane: the Earth's main magnetic field from spherical-harmonic model
// files, in the browser and in node. A plain ES module around the
// WebAssembly build of Corvane's engine (corvane.wasm, beside this file):
// the numbers are the engine's own, the same as corvane-batch's.

const WASI_ERRNO_BADF = 8;
const WASI_ERRNO_NOSYS = 52;

/// Raised where the module's memory (at most 4 GiB) cannot hold what a
/// call needs.
const outOfMemory = () =>
  new Error('corvane: memory ran out (the module holds at most 4 GiB); give back models and results not needed, or work in smaller calls');

/// The few system calls a reactor module may make, none of which reach a
/// file: there are no preopened directories, and the standard streams go
/// to the console; and the call the module makes where its memory runs
/// out. Addresses come in as signed 32-bit numbers and are read unsigned.
function systemImports(getMemory) {
  const decoder = new TextDecoder();
  const streams = { 1: '', 2: '' };
  const view = () => new DataView(getMemory().buffer);
  const calls = {
    fd_write(fd, iovsSigned, count, written) {
      const iovs = iovsSigned >>> 0;
      let total = 0;
      for (let i = 0; i < count; ++i) {
        const base = view().getUint32(iovs + 8 * i, true);
        const length = view().getUint32(iovs + 8 * i + 4, true);
        if (fd === 1 || fd === 2)
          streams[fd] += decoder.decode(new Uint8Array(getMemory().buffer, base, length));
        total += length;
      }
      for (const stream of [1, 2]) {
        const end = streams[stream].lastIndexOf('\n');
        if (end >= 0) {
          (stream === 1 ? console.log : console.error)(streams[stream].slice(0, end));
          streams[stream] = streams[stream].slice(end + 1);
        }
      }
      view().setUint32(written >>> 0, total, true);
      return 0;
    },
    environ_sizes_get(count, size) {
      view().setUint32(count >>> 0, 0, true);
      view().setUint32(size >>> 0, 0, true);
      return 0;
    },
    environ_get: () => 0,
    args_sizes_get(count, size) {
      view().setUint32(count >>> 0, 0, true);
      view().setUint32(size >>> 0, 0, true);
      return 0;
    },
    args_get: () => 0,
    clock_time_get(id, precision, time) {
      view().setBigUint64(time >>> 0, BigInt(Math.round(Date.now() * 1e6)), true);
      return 0;
    },
    random_get(buffer, length) {
      crypto.getRandomValues(new Uint8Array(getMemory().buffer, buffer >>> 0, length >>> 0));
      return 0;
    },
    fd_prestat_get: () => WASI_ERRNO_BADF,
    proc_exit(status) {
      throw new Error(`corvane: the module stopped with status ${status}`);
    },
    out_of_memory() {
      throw outOfMemory();
    },
  };
  return (name) => (Object.hasOwn(calls, name) ? calls[name] : () => WASI_ERRNO_NOSYS);
}

/// Compiles and starts the module. `wasm`: its bytes (an ArrayBuffer or a
/// typed array), a URL or a Response, or the module compiled (a
/// WebAssembly.Module), or a promise of any of them; by default
/// corvane.wasm beside this file.
async function instantiate(wasm) {
  let bytes = await wasm;
  if (bytes === undefined) bytes = new URL('./corvane.wasm', import.meta.url);
  if (bytes instanceof URL || typeof bytes === 'string') {
    const url = new URL(bytes, import.meta.url);
    if (url.protocol === 'file:' && typeof process !== 'undefined' && process.versions?.node) {
      const { readFile } = await import('node:fs/promises');
      bytes = await readFile(url);
    } else {
      bytes = await fetch(url);
    }
  }
  // A Response is compiled as it arrives, where the engine can.
  const streamed = typeof Response !== 'undefined' && bytes instanceof Response;
  const module = bytes instanceof WebAssembly.Module
    ? bytes
    : streamed && WebAssembly.compileStreaming
      ? await WebAssembly.compileStreaming(bytes)
      : await WebAssembly.compile(streamed ? await bytes.arrayBuffer() : bytes);
  let memory = null;
  const system = systemImports(() => memory);
  const imports = {};
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    imports[from] ??= {};
    imports[from][name] = system(name);
  }
  const instance = await WebAssembly.instantiate(module, imports);
  memory = instance.exports.memory;
  instance.exports._initialize();
  return guarded(instance.exports);
}

/// The exports that give an address or a size, read unsigned: a heap past
/// 2 GiB has addresses that are negative as signed 32-bit numbers.
const unsignedResults = new Set(['corvane_alloc', 'corvane_text', 'corvane_text_size', 'corvane_error',
  'corvane_error_size', 'corvane_version', 'corvane_open', 'corvane_describe',
  'corvane_degrees_minutes', 'corvane_facts', 'corvane_held']);

/// The module's functions as JS calls them: addresses and sizes unsigned,
/// a null from corvane_alloc an Error, as is a size past what a 32-bit
/// argument holds (it would wrap round to a small block), and the stack
/// pointer set back
/// when a call ends in an error, so that the next call has the whole
/// stack.
function guarded(exports) {
  const wasm = { memory: exports.memory };
  const stack = exports.__stack_pointer;
  for (const [name, value] of Object.entries(exports)) {
    if (typeof value !== 'function' || !name.startsWith('corvane_')) continue;
    const unsigned = unsignedResults.has(name);
    wasm[name] = (...args) => {
      const top = stack.value;
      let result;
      try {
        result = value(...args);
      } catch (e) {
        stack.value = top;
        throw e;
      }
      return unsigned ? result >>> 0 : result;
    };
  }
  const alloc = wasm.corvane_alloc;
  wasm.corvane_alloc = (size) => {
    if (!(size >= 0 && size <= 0xffffffff)) throw outOfMemory();
    const pointer = alloc(size);
    if (pointer === 0) throw outOfMemory();
    return pointer;
  };
  return wasm;
}

let loaded = null;
let resolved = null;

/**
 * Loads the WebAssembly module, once: every call of the module waits for
 * it, and a load that fails is tried again by the next call.
 * @param {BufferSource | URL | string | Response | WebAssembly.Module | Promise<any>} [wasm]
 *   The module's bytes, a URL or a Response to read them from (compiled
 *   as they arrive), the module compiled, or a promise of one of these;
 *   by default corvane.wasm beside this file.
 * @returns {Promise<object>} The module's functions, once it is started.
 * @example
 * await init();
 * const model = await Model.open('wmm2025');
 */
export async function init(wasm) {
  loaded ??= instantiate(wasm).then(
    (exports) => (resolved = exports),
    (e) => {
      loaded = null;
      throw e;
    },
  );
  return loaded;
}

// A model nobody holds any more gives its memory back.
const finalizer =
  typeof FinalizationRegistry === 'undefined'
    ? null
    : new FinalizationRegistry(({ wasm, handle }) => wasm.corvane_close(handle));

const encoder = new TextEncoder();
const decoder = new TextDecoder();

/// Bytes copied into the module's memory; give them back with
/// corvane_free.
function copyIn(wasm, bytes) {
  const pointer = wasm.corvane_alloc(Math.max(bytes.byteLength, 1));
  new Uint8Array(wasm.memory.buffer, pointer, bytes.byteLength).set(
    new Uint8Array(bytes.buffer ?? bytes, bytes.byteOffset ?? 0, bytes.byteLength),
  );
  return pointer;
}

/// The text the last call left in the module.
function textOf(wasm) {
  return decoder.decode(new Uint8Array(wasm.memory.buffer, wasm.corvane_text(), wasm.corvane_text_size()));
}

function errorOf(wasm) {
  return decoder.decode(
    new Uint8Array(wasm.memory.buffer, wasm.corvane_error(), wasm.corvane_error_size()),
  );
}

/// Runs `call` with each of `buffers` (byte arrays or strings) copied in,
/// as (pointer, length) pairs, and frees them after, whatever happens.
function withBuffers(wasm, buffers, call) {
  const copied = buffers.map((b) => (typeof b === 'string' ? encoder.encode(b) : b));
  const pointers = [];
  try {
    for (const b of copied) pointers.push(copyIn(wasm, b));
    return call(...copied.flatMap((b, i) => [pointers[i], b.byteLength]));
  } finally {
    for (const p of pointers) wasm.corvane_free(p);
  }
}

/// Runs `call` with blocks of the module's memory of `sizes` bytes (at
/// least 1 each), and frees them after, whatever happens.
function withMemory(wasm, sizes, call) {
  const pointers = [];
  try {
    for (const size of sizes) pointers.push(wasm.corvane_alloc(Math.max(size, 1)));
    return call(...pointers);
  } finally {
    for (const p of pointers) wasm.corvane_free(p);
  }
}

function withText(wasm, call) {
  call();
  return textOf(wasm);
}

/**
 * The version of the engine the module was built from, as the programs
 * print it with --version.
 * @returns {Promise<string>} Its version, "MAJOR.MINOR.PATCH".
 * @example
 * console.log(await version());
 */
export async function version() {
  const wasm = await init();
  return withText(wasm, () => wasm.corvane_version());
}

/**
 * The files shipped with Corvane, by the names corvane-batch takes for
 * them, and where they lie beside this module (in data/): the published
 * files (igrf14, IGRF-14 from 1900 to 2030; wmm2025; wmmhr2025) and the
 * dialog's fixed-format files.
 * @type {Readonly<Record<string, string>>}
 * @example
 * Object.keys(shippedModels);  // ['igrf14', 'wmm2025', 'wmmhr2025', 'igrf14.dat', ...]
 */
export const shippedModels = Object.freeze({
  igrf14: 'data/published/IGRF14.shc',
  wmm2025: 'data/published/WMM2025.COF',
  wmmhr2025: 'data/published/WMMHR2025.COF',
  'igrf14.dat': 'data/igrf14.dat',
  'igrf14-1900.dat': 'data/igrf14-1900.dat',
  'wmm2025.dat': 'data/wmm2025.dat',
});
const registered = new Map();

/**
 * Gives the bytes of a shipped file in place of the file beside the
 * module, as a page that embeds its files does.
 * @param {string} name The file's path, a value of shippedModels or
 *   'data/coastline.txt'.
 * @param {ArrayBuffer | Uint8Array | (() => ArrayBuffer | Uint8Array | Promise<ArrayBuffer | Uint8Array>)} bytes
 *   The bytes, or a function giving them (or a promise of them) when they
 *   are first needed.
 * @returns {void}
 * @example
 * registerFile('data/published/WMM2025.COF', () => fetch('WMM2025.COF').then((r) => r.arrayBuffer()));
 */
export function registerFile(name, bytes) {
  registered.set(name, bytes);
}

async function fileBeside(path) {
  if (registered.has(path)) {
    let bytes = registered.get(path);
    if (typeof bytes === 'function') registered.set(path, (bytes = await bytes()));
    return bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  }
  const url = new URL(`./${path}`, import.meta.url);
  if (url.protocol === 'file:' && typeof process !== 'undefined' && process.versions?.node) {
    const { readFile } = await import('node:fs/promises');
    return new Uint8Array(await readFile(url));
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`corvane: ${path}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

const heightUnits = new Map([['km', 0], ['m', 1], ['ft', 2], ['mi', 3]]);

/// The module's number of a unit of height.
function heightUnitNumber(heightUnit) {
  if (!heightUnits.has(heightUnit))
    throw new RangeError(`corvane: heightUnit is one of km, m, ft, mi, not "${heightUnit}"`);
  return heightUnits.get(heightUnit);
}
/**
 * The fourteen values of a point, in the order of corvane-batch's
 * columns: D, I (degrees), H, X, Y, Z, F (nT), and their yearly change
 * (dD, dI in minutes of arc a year, the others in nT a year).
 * @type {readonly string[]}
 * @example
 * const result = model.field(2026.5, 40, -105.25);
 * for (const q of quantities) console.log(q, result[q][0]);
 */
export const quantities = Object.freeze([
  'D', 'I', 'H', 'X', 'Y', 'Z', 'F', 'dD', 'dI', 'dH', 'dX', 'dY', 'dZ', 'dF',
]);
/**
 * The 1-sigma uncertainty of D to F that the makers of a model publish
 * (WMM2025, WMMHR2025), as corvane-batch --uncertainty gives it: D and I
 * in degrees, the others in nT; NaN for a model that publishes none.
 * @type {readonly string[]}
 * @example
 * const result = model.field(2026.5, 40, -105.25);
 * console.log(result.D[0], '±', result.D_unc[0]);
 */
export const uncertainties = Object.freeze([
  'D_unc', 'I_unc', 'H_unc', 'X_unc', 'Y_unc', 'Z_unc', 'F_unc',
]);
const valueNames = [...quantities, ...uncertainties];
const flagNames = ['blackout', 'caution', 'predicted', 'undefined', 'computed', 'no_uncertainty', 'below'];

/// Arguments of corvane-batch or corvane-map, separated as the module
/// takes them (by NUL, which no argument of a program can hold).
function argumentBytes(args) {
  const texts = args.map(String);
  const bad = texts.findIndex((t) => t.includes('\0'));
  if (bad >= 0) throw new RangeError(`corvane: argument ${bad} holds a NUL character`);
  return encoder.encode(texts.join('\0'));
}

/// A date as a decimal year: a number as it is, a string as
/// corvane-batch reads a date (2026.5 or 2026-07-02), a Date by its UTC
/// calendar day.
function decimalYear(wasm, date) {
  if (typeof date === 'number') return date;
  let text = date;
  if (date instanceof Date) text = date.toISOString().slice(0, 10);
  if (typeof text !== 'string') throw new TypeError(`corvane: a date is a number, a string or a Date, not ${typeof date}`);
  const year = withBuffers(wasm, [text], (p, n) => wasm.corvane_read_date(p, n));
  if (Number.isNaN(year)) throw new RangeError(`corvane: date "${text}": ${errorOf(wasm)}`);
  return year;
}

function isArrayLike(value) {
  return ArrayBuffer.isView(value) || Array.isArray(value);
}

/// The arguments as arrays of one length: a scalar taken for every
/// point, arrays all of the same length.
function broadcast(named) {
  let length = 1;
  let from = null;
  for (const [name, value] of Object.entries(named)) {
    if (!isArrayLike(value)) continue;
    if (from !== null && value.length !== length)
      throw new RangeError(`corvane: ${name} has ${value.length} values and ${from} ${length}`);
    length = value.length;
    from = name;
  }
  return { length, scalar: from === null };
}

/// The place columns of corvane-batch's rows, as series() and grid() give
/// them.
const placeNames = ['date', 'lat', 'lon', 'height_km'];

function checkErrors(errors) {
  if (errors !== 'nan' && errors !== 'raise')
    throw new RangeError(`corvane: errors is 'nan' or 'raise', not "${errors}"`);
}

/// The reason each of `length` points was not computed ('' where it
/// was), from the flags and the text the call left in the module.
function statuses(wasm, flags, length) {
  const computed = flags.subarray(flagNames.indexOf('computed') * length, (flagNames.indexOf('computed') + 1) * length);
  const status = new Array(length).fill('');
  if (computed.includes(0)) {
    const reasons = textOf(wasm).split('\n');
    for (let i = 0, r = 0; i < length; ++i) if (computed[i] === 0) status[i] = reasons[r++];
  }
  return status;
}

/// With errors 'raise', an Error naming the first point not computed.
function raiseFirst(status, errors) {
  if (errors !== 'raise') return;
  const bad = status.findIndex((s) => s !== '');
  if (bad >= 0) throw new RangeError(`corvane: point ${bad}: ${status[bad]}`);
}

/// A date, a place or a height as corvane-batch reads its fields: a
/// number or a string as it is, a Date by its UTC calendar day.
function fieldText(value) {
  return value instanceof Date ? value.toISOString().slice(0, 10) : String(value);
}

/**
 * The values of points, as field(), series() and grid() give them: for
 * each of quantities and uncertainties a Float32Array (a fixed-format
 * model file, the dialog's single-precision values) or a Float64Array (a
 * published model), NaN where a point has no value; Uint8Arrays of 0 and
 * 1 for the flags blackout, caution, predicted, undefined, computed,
 * no_uncertainty and below; status, the reason each point was not
 * computed ('' where it was). series() and grid() add the place of each
 * point (date, lat, lon, height_km) and rows and columns.
 * @example
 * const result = model.field([2026, 2027], 40, -105.25);
 * result.length;      // 2
 * result.precision;   // 'double' for a published model
 * result.F;           // Float64Array(2), nT
 * result.computed;    // Uint8Array [1, 1]
 */
export class FieldResult {
  constructor(length, values, flags, status) {
    this.length = length;
    this.precision = values instanceof Float64Array ? 'double' : 'single';
    valueNames.forEach((q, i) => {
      this[q] = values.slice(i * length, (i + 1) * length);
    });
    flagNames.forEach((name, f) => {
      this[name] = flags.slice(f * length, (f + 1) * length);
    });
    this.status = status;
  }

  /**
   * One point as a plain object.
   * @param {number} i The point's index, from 0.
   * @returns {object} Its values by name (numbers), its flags (booleans)
   *   and its status.
   * @example
   * model.field(2026.5, 40, -105.25).at(0).D;  // degrees
   */
  at(i) {
    const point = {};
    for (const q of valueNames) point[q] = this[q][i];
    for (const name of flagNames) point[name] = this[name][i] === 1;
    point.status = this.status[i];
    return point;
  }
}

/**
 * CSV as rows of fields, as batch() gives it: a field in quotes may hold
 * commas, line breaks and doubled quotes.
 * @param {string} text The CSV.
 * @returns {string[][]} Its rows, each an array of its fields; the first
 *   is the header.
 * @example
 * const [header, ...rows] = csvRows(model.batch([], '2026.5 40 -105.25 0\n').text);
 * rows[0][header.indexOf('D')];  // D as corvane-batch printed it
 */
export function csvRows(text) {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        ++i;
      } else if (c === '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c === '"') {
      quoted = true;
    } else if (c === ',') {
      row.push(field);
      field = '';
    } else if (c === '\n') {
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
    } else {
      field += c;
    }
  }
  if (field !== '' || row.length > 0) rows.push([...row, field]);
  return rows;
}

/**
 * A model file opened in the module: a fixed-format model data file of
 * the dialog, or a published one (COF or SHC). Its name, kind ('published'
 * or 'fixed-format'), sha256 (of its bytes), years (the first and last
 * date it covers) and models (what its header says of each model).
 * @example
 * const model = await Model.open('igrf14');
 * model.kind;                  // 'published'
 * model.years;                 // [1900, 2030]
 * model.models[0].predictedFrom;  // 2025
 */
export class Model {
  #wasm;
  #handle;

  constructor(wasm, handle, name) {
    this.#wasm = wasm;
    this.#handle = handle;
    this.name = name;
    const description = JSON.parse(withText(wasm, () => wasm.corvane_describe(handle)));
    this.kind = description.kind;
    this.sha256 = description.sha256;
    this.years = description.years;
    this.models = description.models;
  }

  /**
   * Opens a model file.
   * @param {ArrayBuffer | ArrayBufferView | Blob | string} source The file's
   *   bytes (a File from an input element among them), or the name of a
   *   shipped file (shippedModels).
   * @param {{ name?: string }} [options] name: the file's name in messages
   *   (by default a File's name, a shipped file's, or 'model file').
   * @returns {Promise<Model>} The model; a RangeError for a shipped name
   *   that does not exist, an Error saying why a file cannot be used.
   * @example
   * const wmm = await Model.open('wmm2025');
   * const own = await Model.open(await fs.promises.readFile('WMM.COF'), { name: 'WMM.COF' });
   */
  static async open(source, { name } = {}) {
    // The module loaded while the file is read.
    const loading = init();
    loading.catch(() => {});
    let bytes = source;
    let shownName = name;
    if (typeof source === 'string') {
      if (!Object.hasOwn(shippedModels, source))
        throw new RangeError(`corvane: no shipped model of that name: "${source}" (${Object.keys(shippedModels).join(', ')})`);
      bytes = await fileBeside(shippedModels[source]);
      shownName ??= source;
    } else if (typeof Blob !== 'undefined' && source instanceof Blob) {
      bytes = new Uint8Array(await source.arrayBuffer());
      shownName ??= source.name;
    } else if (source instanceof ArrayBuffer) {
      bytes = new Uint8Array(source);
    } else if (!ArrayBuffer.isView(source)) {
      throw new TypeError('corvane: a model is opened from its bytes or a shipped name');
    }
    const wasm = await loading;
    shownName ??= 'model file';
    const handle = withBuffers(wasm, [bytes, shownName], (p, n, q, m) => wasm.corvane_open(p, n, q, m));
    if (handle === 0) throw new Error(`corvane: ${shownName}: ${errorOf(wasm)}`);
    let model;
    try {
      model = new Model(wasm, handle, shownName);
    } catch (e) {
      wasm.corvane_close(handle);
      throw e;
    }
    finalizer?.register(model, { wasm, handle }, model);
    return model;
  }

  /**
   * Gives the model's memory back now, rather than when it is collected;
   * the model cannot be used after.
   * @returns {void}
   * @example
   * model.close();
   */
  close() {
    if (this.#handle === 0) return;
    finalizer?.unregister(this);
    this.#wasm.corvane_close(this.#handle);
    this.#handle = 0;
  }

  #live() {
    if (this.#handle === 0) throw new Error('corvane: the model is closed');
    return this.#handle;
  }

  /// The number of the model named `model` (from 1), or 0 for the one the
  /// dialog offers for each date.
  #modelNumber(model) {
    if (model === undefined || model === null) return 0;
    if (typeof model === 'number') {
      if (!Number.isInteger(model) || model < 1 || model > this.models.length)
        throw new RangeError(`corvane: ${this.name}: no model number ${model} (1 to ${this.models.length})`);
      return model;
    }
    const i = this.models.findIndex((m) => m.name === String(model).trim());
    if (i < 0) throw new RangeError(`corvane: ${this.name}: no model named ${model}`);
    return i + 1;
  }

  /**
   * The field at points, each number or array (a typed array or a plain
   * one) of one length for all, a number taken for every point.
   * @param {number | string | Date | ArrayLike<number | string | Date>} date
   *   Decimal years, strings as corvane-batch reads dates ('2026-07-02'), or
   *   Dates (their UTC day).
   * @param {number | ArrayLike<number>} lat Degrees, north positive.
   * @param {number | ArrayLike<number>} lon Degrees, east positive.
   * @param {number | ArrayLike<number>} [height=0] In heightUnit, above the
   *   ellipsoid for a published model, above sea level for a fixed-format
   *   file.
   * @param {object} [options]
   * @param {'km' | 'm' | 'ft' | 'mi'} [options.heightUnit='km']
   * @param {boolean} [options.geocentric=false] lat geocentric and height
   *   the distance from the Earth's centre.
   * @param {boolean} [options.belowRange=false] Heights below a published
   *   model's lowest (-1 km) down to -12 km, as corvane-batch --below-range:
   *   computed for a model of degree 15 or less with the flag below, refused
   *   by a crustal model (WMMHR2025).
   * @param {string | number} [options.model] A model's name or number (from
   *   1); by default the one offered for each date.
   * @param {'nan' | 'raise'} [options.errors='nan'] 'nan': a point not
   *   computed is NaN, with its status; 'raise': a RangeError names the
   *   first.
   * @returns {FieldResult} The values, flags and statuses of the points.
   * @example
   * const result = (await Model.open('wmm2025')).field(2026.5, [40, -33.9], [-105.25, 151.2], 1.5);
   * result.D;  // Float64Array [7.67..., 12.82...]
   */
  field(date, lat, lon, height = 0, options = {}) {
    const { heightUnit = 'km', geocentric = false, belowRange = false, model, errors = 'nan' } = options;
    const wasm = this.#wasm;
    const handle = this.#live();
    const unit = heightUnitNumber(heightUnit);
    checkErrors(errors);
    const { length } = broadcast({ date, lat, lon, height });
    const modelNumber = this.#modelNumber(model);
    const Values = this.kind === 'published' ? Float64Array : Float32Array;
    const valueBytes = Values.BYTES_PER_ELEMENT * length * valueNames.length;
    // Dates read (which calls the module) before its memory is laid out.
    const dates = isArrayLike(date)
      ? (ArrayBuffer.isView(date) ? date : Float64Array.from(date, (d) => decimalYear(wasm, d)))
      : decimalYear(wasm, date);
    const columns = [dates, lat, lon, height];
    const names = ['date', 'lat', 'lon', 'height'];
    columns.forEach((value, k) => {
      const bad = isArrayLike(value)
        ? (ArrayBuffer.isView(value) ? -1 : value.findIndex((v) => typeof v !== 'number' || Number.isNaN(v)))
        : typeof value !== 'number' || Number.isNaN(value) ? 0 : -1;
      if (bad >= 0) throw new TypeError(`corvane: ${names[k]}[${bad}] is not a number`);
    });
    return withMemory(wasm, [...columns.map(() => 8 * length), valueBytes, flagNames.length * length],
      (...pointers) => {
        const [values, flags] = pointers.splice(columns.length);
        columns.forEach((value, k) => {
          const out = new Float64Array(wasm.memory.buffer, pointers[k], length);
          if (isArrayLike(value)) out.set(value);
          else out.fill(value);
        });
        wasm.corvane_field(handle, length, ...pointers, unit, geocentric ? 1 : 0,
          belowRange ? 1 : 0, modelNumber, values, flags);
        const flagArray = new Uint8Array(wasm.memory.buffer, flags, flagNames.length * length);
        const result = new FieldResult(length, new Values(wasm.memory.buffer, values, length * valueNames.length),
          flagArray, statuses(wasm, flagArray, length));
        raiseFirst(result.status, errors);
        return result;
      });
  }

  /**
   * Tries a point as a user types it, each field in corvane-batch's forms,
   * and says which field stops it.
   * @param {Array<string | number>} fields [date, lat, lon, height].
   * @param {{ heightUnit?: 'km' | 'm' | 'ft' | 'mi', model?: string | number }} [options]
   *   heightUnit: the unit of a bare height; model: as field()'s.
   * @returns {{ fault: 'date' | 'lat' | 'lon' | 'height' | 'model' | null, message: string }}
   *   The field at fault ('model': a model the file cannot give), null when
   *   the point is computed; why.
   * @example
   * model.check(['2026.5', '91N', '0', '0']);  // { fault: 'lat', message: 'latitude outside -90 to 90' }
   */
  check(fields, { heightUnit = 'km', model } = {}) {
    const wasm = this.#wasm;
    const handle = this.#live();
    const number = this.#modelNumber(model);
    const unit = heightUnitNumber(heightUnit);
    const texts = fields.slice(0, 4).map(String);
    const fault = withBuffers(wasm, texts, (...copied) =>
      withMemory(wasm, [4 * texts.length, 4 * texts.length], (pointers, sizes) => {
        const view = new DataView(wasm.memory.buffer);
        texts.forEach((t, i) => {
          view.setUint32(pointers + 4 * i, copied[2 * i], true);
          view.setUint32(sizes + 4 * i, copied[2 * i + 1], true);
        });
        return wasm.corvane_check(handle, pointers, sizes, texts.length, unit, number);
      }));
    return { fault: [null, 'date', 'lat', 'lon', 'height', 'model'][fault], message: errorOf(wasm) };
  }

  /**
   * Runs corvane-batch on this model.
   * @param {Array<string | number>} [args=[]] Its options, no -m and no file
   *   names.
   * @param {string} [lines=''] Its input lines (a header first, as in a
   *   file, if any), unless args ask for a series or a grid.
   * @returns {{ status: number, text: string, errors: string }} Its exit
   *   status, standard output and standard error: the same bytes as the
   *   program's.
   * @example
   * const run = model.batch(['--tsv'], '2026.5 40 -105.25 0\n');
   * run.text;  // the header and the row, as corvane-batch writes them
   */
  batch(args = [], lines = '') {
    const wasm = this.#wasm;
    const handle = this.#live();
    const status = withBuffers(wasm, [argumentBytes(args), lines], (a, n, l, m) =>
      wasm.corvane_batch(handle, a, n, l, m));
    return { status, text: textOf(wasm), errors: errorOf(wasm) };
  }

  /// The numbers of corvane-batch's rows of the series or grid `args`
  /// ask for, as a FieldResult with the place columns of the rows.
  #points(args, errors) {
    const wasm = this.#wasm;
    const handle = this.#live();
    checkErrors(errors);
    const [count, rows, columns] = withBuffers(wasm, [argumentBytes(args)], (a, n) =>
      withMemory(wasm, [8], (shape) => {
        const points = wasm.corvane_points(handle, a, n, shape);
        return [points, ...new Uint32Array(wasm.memory.buffer, shape, 2)];
      }));
    if (count < 0) throw new RangeError(`corvane: ${errorOf(wasm)}`);
    try {
      const Values = this.kind === 'published' ? Float64Array : Float32Array;
      const flags = new Uint8Array(wasm.memory.buffer, wasm.corvane_held(1), flagNames.length * count);
      const result = new FieldResult(count,
        new Values(wasm.memory.buffer, wasm.corvane_held(0), count * valueNames.length), flags,
        statuses(wasm, flags, count));
      const places = new Float64Array(wasm.memory.buffer, wasm.corvane_held(2), placeNames.length * count);
      placeNames.forEach((name, k) => {
        result[name] = places.slice(k * count, (k + 1) * count);
      });
      Object.assign(result, { rows, columns });
      raiseFirst(result.status, errors);
      return result;
    } finally {
      wasm.corvane_release();
    }
  }

  /**
   * The field at one place over dates, as corvane-batch --series FROM TO
   * STEP --at LAT LON HEIGHT computes it: the numbers of its rows.
   * @param {number | string | Date} from The first date.
   * @param {number | string | Date} to The last date.
   * @param {number | string} step Years between dates.
   * @param {object} place
   * @param {number | string} place.lat Degrees, or as corvane-batch reads
   *   it ('40:30N').
   * @param {number | string} place.lon
   * @param {number | string} [place.height=0] In heightUnit unless a unit
   *   follows ('1.5km').
   * @param {'km' | 'm' | 'ft' | 'mi'} [place.heightUnit='km']
   * @param {string | number} [place.model] As field()'s.
   * @param {boolean} [place.geocentric=false]
   * @param {boolean} [place.belowRange=false]
   * @param {'nan' | 'raise'} [place.errors='nan']
   * @returns {FieldResult} A point a date, with date, lat, lon and height_km
   *   as corvane-batch's rows show them; a RangeError where corvane-batch
   *   refuses the series.
   * @example
   * const series = model.series(2025, 2030, 0.5, { lat: 40, lon: -105.25 });
   * series.date;  // Float64Array [2025, 2025.5, ...]
   * series.D;
   */
  series(from, to, step, { lat, lon, height = 0, heightUnit = 'km', model, geocentric = false, belowRange = false, errors = 'nan' } = {}) {
    const args = ['--series', fieldText(from), fieldText(to), step, '--at', lat, lon, height, '--units', heightUnit];
    return this.#points(this.#common(args, { model, geocentric, belowRange }), errors);
  }

  /**
   * The field on a grid of latitudes and longitudes at one date and
   * height, as corvane-batch --grid LAT1:LAT2:DLAT LON1:LON2:DLON computes
   * it: the numbers of its rows, north first, each row west to east.
   * @param {string | [number, number, number]} latitudes 'FIRST:LAST:STEP'
   *   or [first, last, step], degrees.
   * @param {string | [number, number, number]} longitudes The same.
   * @param {object} options
   * @param {number | string | Date} options.date
   * @param {number | string} [options.height=0] In heightUnit unless a unit
   *   follows.
   * @param {'km' | 'm' | 'ft' | 'mi'} [options.heightUnit='km']
   * @param {string | number} [options.model] As field()'s.
   * @param {boolean} [options.geocentric=false]
   * @param {boolean} [options.belowRange=false]
   * @param {'nan' | 'raise'} [options.errors='nan']
   * @returns {FieldResult} A point a node, node r * columns + c, with date,
   *   lat, lon, height_km, rows and columns; a RangeError where
   *   corvane-batch refuses the grid.
   * @example
   * const grid = model.grid([80, -80, -20], [-180, 180, 30], { date: 2026.5 });
   * [grid.rows, grid.columns];  // [9, 13]
   * grid.F[2 * grid.columns + 3];  // F at 40 N, 90 W
   */
  grid(latitudes, longitudes, { date, height = 0, heightUnit = 'km', model, geocentric = false, belowRange = false, errors = 'nan' } = {}) {
    const axis = (a) => (Array.isArray(a) ? a.join(':') : a);
    const args = ['--grid', axis(latitudes), axis(longitudes), '--date', fieldText(date), '--height', height,
      '--units', heightUnit];
    return this.#points(this.#common(args, { model, geocentric, belowRange }), errors);
  }

  #common(args, { model, geocentric, belowRange }) {
    if (model !== undefined && model !== null)
      args.push('--model', typeof model === 'number' ? this.models[this.#modelNumber(model) - 1].name : model);
    if (geocentric) args.push('--geocentric');
    if (belowRange) args.push('--below-range');
    return args;
  }

  /**
   * Runs corvane-map on this model.
   * @param {Array<string | number>} args Its options, a --date among them;
   *   no -m, -o, --track, --borders or --detail 50m; an SVG chart once
   *   chartSvg() has given the module its land outlines.
   * @returns {{ status: number, text: string, errors: string }} Its exit
   *   status, the chart (SVG or GeoJSON) or the poles it prints, and its
   *   error.
   * @example
   * const run = model.map(['--date', '2026.5', '--element', 'F', '--format', 'geojson']);
   * JSON.parse(run.text).features.length;
   */
  map(args) {
    const wasm = this.#wasm;
    const handle = this.#live();
    const status = withBuffers(wasm, [argumentBytes(args)], (a, n) => wasm.corvane_map(handle, a, n));
    return { status, text: textOf(wasm), errors: errorOf(wasm) };
  }

  /**
   * The dip and geomagnetic poles at a date, as corvane-map --poles finds
   * them, in full precision.
   * @param {number | string | Date} date
   * @param {{ height?: number | string }} [options] height above the
   *   ellipsoid, km unless a unit follows ('1500m'); 0 by default.
   * @returns {{ date: number, model: string, height_km: number,
   *   north_dip: { lat: number, lon: number, H: number, found: boolean },
   *   south_dip: { lat: number, lon: number, H: number, found: boolean },
   *   north_geomagnetic: { lat: number, lon: number },
   *   south_geomagnetic: { lat: number, lon: number } }}
   *   Dip poles geodetic (H in nT there, found where the search reached
   *   H = 0), geomagnetic poles geocentric; a RangeError for a date or
   *   height the model cannot take.
   * @example
   * const poles = (await Model.open('wmm2025')).poles(2025);
   * poles.north_dip;  // { lat: 85.76..., lon: 139.29..., H: 0.0009..., found: true }
   */
  poles(date, { height = 0 } = {}) {
    const wasm = this.#wasm;
    const handle = this.#live();
    return withBuffers(wasm, [fieldText(date), String(height)], (d, n, h, m) =>
      withMemory(wasm, [8 * 12, 2], (out, found) => {
        const row = wasm.corvane_poles(handle, d, n, h, m, out, found);
        if (row === 0) throw new RangeError(`corvane: ${errorOf(wasm)}`);
        const v = new Float64Array(wasm.memory.buffer, out, 12);
        const f = new Uint8Array(wasm.memory.buffer, found, 2);
        return {
          date: v[0], model: this.models[row - 1].name, height_km: v[1],
          north_dip: { lat: v[2], lon: v[3], H: v[4], found: f[0] === 1 },
          south_dip: { lat: v[5], lon: v[6], H: v[7], found: f[1] === 1 },
          north_geomagnetic: { lat: v[8], lon: v[9] },
          south_geomagnetic: { lat: v[10], lon: v[11] },
        };
      }));
  }

  /**
   * A chart of corvane-map as SVG text, drawn with the land outlines
   * (read once, when the first chart is drawn). It becomes the chart of
   * chartPlace() and chartPoint().
   * @param {object} options
   * @param {string} [options.element='D'] D I H X Y Z F or their rates dD...
   * @param {string} [options.view='world'] world, north, south or
   *   LAT1:LAT2:LON1:LON2.
   * @param {number | string | Date} options.date
   * @param {number} [options.height=0] km above the ellipsoid.
   * @param {number} [options.interval] Between contour lines, as
   *   corvane-map --interval.
   * @param {number} [options.resolution] Degrees between nodes, as
   *   corvane-map --resolution.
   * @returns {Promise<string>} The SVG; a RangeError where corvane-map
   *   refuses the options.
   * @example
   * document.body.innerHTML = await model.chartSvg({ element: 'F', date: 2026.5 });
   */
  async chartSvg({ element = 'D', view = 'world', date, height = 0, interval, resolution } = {}) {
    await ensureCoastline(this.#wasm);
    const args = ['--element', element, '--view', view, '--date', date, '--height', height];
    if (interval !== undefined) args.push('--interval', interval);
    if (resolution !== undefined) args.push('--resolution', resolution);
    const run = this.map(args);
    if (run.status !== 0) throw new RangeError(`corvane: ${run.errors}`);
    return run.text;
  }
}

/**
 * An angle in whole degrees and minutes to a tenth, with its side, as
 * the dialog's report splits it. Needs init() done.
 * @param {number} angle Degrees, at most 360 either way.
 * @param {'EW' | 'NS'} [sides='EW'] The letters of its sides, positive
 *   first: 'EW' for a declination, 'NS' for a latitude.
 * @returns {string} The angle: degreesMinutes(-14.7467) is "14° 44.8' W".
 * @example
 * degreesMinutes(-63.5, 'NS');  // "63° 30.0' S"
 */
export function degreesMinutes(angle, sides = 'EW') {
  const wasm = exportsOf();
  if (sides !== 'EW' && sides !== 'NS') throw new RangeError(`corvane: sides are 'EW' or 'NS', not "${sides}"`);
  if (typeof angle !== 'number' || wasm.corvane_degrees_minutes(angle, sides.charCodeAt(0), sides.charCodeAt(1)) === 0)
    throw new RangeError(`corvane: ${angle} is not an angle of at most 360 degrees`);
  return textOf(wasm);
}

/**
 * What the values are: corvane-batch's columns and their units, and the
 * intensities of H below which a compass is unreliable (blackout) or
 * calls for care (caution). Needs init() done.
 * @returns {{ columns: Array<{ name: string, unit: string }>, blackout: number, caution: number }}
 *   The columns in corvane-batch's order ('' the unit of a name or a
 *   count); the intensities in nT.
 * @example
 * facts().columns.find((c) => c.name === 'dD').unit;  // 'minutes of arc a year'
 */
export function facts() {
  const wasm = exportsOf();
  wasm.corvane_facts();
  return JSON.parse(textOf(wasm));
}

/**
 * The place at a point of the chart chartSvg() drew last.
 * @param {number} x In the SVG's coordinates (its viewBox).
 * @param {number} y
 * @returns {{ lat: number, lon: number } | null} Degrees; null outside
 *   its map, or before any chart.
 * @example
 * const svg = document.querySelector('svg');
 * const at = new DOMPoint(event.clientX, event.clientY).matrixTransform(svg.getScreenCTM().inverse());
 * chartPlace(at.x, at.y);
 */
export function chartPlace(x, y) {
  const wasm = exportsOf();
  return pair(wasm, (p) => wasm.corvane_chart_place(x, y, p), 'lat', 'lon');
}

/**
 * The point of a place on the chart chartSvg() drew last.
 * @param {number} lat Degrees.
 * @param {number} lon
 * @returns {{ x: number, y: number } | null} In the SVG's coordinates;
 *   null outside its map, or before any chart.
 * @example
 * const { x, y } = chartPoint(40, -105.25);  // where to mark the place
 */
export function chartPoint(lat, lon) {
  const wasm = exportsOf();
  return pair(wasm, (p) => wasm.corvane_chart_point(lat, lon, p), 'x', 'y');
}

function pair(wasm, call, a, b) {
  return withMemory(wasm, [16], (pointer) => {
    if (call(pointer) !== 1) return null;
    const out = new Float64Array(wasm.memory.buffer, pointer, 2);
    return { [a]: out[0], [b]: out[1] };
  });
}

let coastlineLoaded = null;
function ensureCoastline(wasm) {
  // Fetched again by the next chart where it could not be had.
  coastlineLoaded ??= fileBeside('data/coastline.txt').then((bytes) => {
    if (withBuffers(wasm, [bytes], (p, n) => wasm.corvane_coastline(p, n)) !== 1)
      throw new Error('corvane: data/coastline.txt is not in its layout');
  }).catch((e) => {
    coastlineLoaded = null;
    throw e;
  });
  return coastlineLoaded;
}

function exportsOf() {
  if (resolved === null) throw new Error('corvane: call await init() first');
  return resolved;
}
