// Run as the browser reads the page, before the rest of it: the
// WebAssembly build compiled as it unpacks, and the default model
// unpacked, while the browser goes on reading the page; the page's
// script takes them from window.corvaneFirst.
(() => {
  const first = JSON.parse(document.getElementById('corvane-first').textContent);
  const wasm = document.getElementById('corvane-wasm').textContent;
  const fromBase64 =
    Uint8Array.fromBase64 ??
    ((text) => {
      const chars = atob(text);
      const bytes = new Uint8Array(chars.length);
      for (let i = 0; i < chars.length; ++i) bytes[i] = chars.charCodeAt(i);
      return bytes;
    });
  // A gzip file in base64, as the page carries its files, as it unpacks.
  const unpacking = (base64, headers) =>
    new Response(new Blob([fromBase64(base64)]).stream().pipeThrough(new DecompressionStream('gzip')), { headers });
  const unpack = async (base64) => new Uint8Array(await unpacking(base64).arrayBuffer());
  const compiled = WebAssembly.compileStreaming(unpacking(wasm, { 'Content-Type': 'application/wasm' }));
  // Its error is the page script's to show.
  compiled.catch(() => {});
  window.corvaneFirst = {
    compiled,
    unpack,
    defaultModel: first.defaultModel,
    files: Object.fromEntries(Object.entries(first.files).map(([path, data]) => [path, unpack(data)])),
  };
})();
