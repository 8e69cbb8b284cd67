// corvane: the Earth's main magnetic field from spherical-harmonic model
// files, in the browser and in node. A plain ES module around the
// WebAssembly build of Corvane's engine (corvane.wasm, beside this file):
// the numbers are the engine's own, the same as corvane-batch's.

const WASI_ERRNO_BADF = 8;
const WASI_ERRNO_NOSYS = 52;

/// The few system calls a reactor module may make, none of which reach a
/// file: there are no preopened directories, and the standard streams go
/// to the console.
function systemImports(getMemory) {
  const decoder = new TextDecoder();
  const streams = { 1: '', 2: '' };
  const view = () => new DataView(getMemory().buffer);
  const calls = {
    fd_write(fd, iovs, count, written) {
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
      view().setUint32(written, total, true);
      return 0;
    },
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return 0;
    },
    environ_get: () => 0,
    args_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return 0;
    },
    args_get: () => 0,
    clock_time_get(id, precision, time) {
      view().setBigUint64(time, BigInt(Math.round(Date.now() * 1e6)), true);
      return 0;
    },
    random_get(buffer, length) {
      crypto.getRandomValues(new Uint8Array(getMemory().buffer, buffer, length));
      return 0;
    },
    fd_prestat_get: () => WASI_ERRNO_BADF,
    proc_exit(status) {
      throw new Error(`corvane: the module stopped with status ${status}`);
    },
  };
  return (name) => calls[name] ?? (() => WASI_ERRNO_NOSYS);
}

/// Compiles and starts the module. `wasm`: its bytes (an ArrayBuffer or a
/// typed array), a URL or a Response; by default corvane.wasm beside this
/// file.
async function instantiate(wasm) {
  let bytes = wasm;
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
  if (typeof Response !== 'undefined' && bytes instanceof Response) bytes = await bytes.arrayBuffer();
  const module = await WebAssembly.compile(bytes);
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
  return instance.exports;
}

let loaded = null;

/// Loads the module once (see instantiate); every other call waits for it.
export async function init(wasm) {
  loaded ??= instantiate(wasm);
  return loaded;
}

function exportsOf() {
  if (loaded === null) throw new Error('corvane: call await init() first');
  return loaded;
}

/// The version of the engine the module was built from.
export async function version() {
  const wasm = await init();
  const pointer = wasm.corvane_version();
  return new TextDecoder().decode(new Uint8Array(wasm.memory.buffer, pointer, wasm.corvane_text_size()));
}
