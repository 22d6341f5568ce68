// The compiler as the page uses it: a WebAssembly instance (from unitc.js,
// a classic script that the page loads and the worker carries within its
// own script) behind two calls that take the source text and return the
// parsed JSON documents.

const encoder = new TextEncoder();
// Listings echo the source byte for byte; a byte that is not UTF-8 shows as
// the replacement character instead of failing the whole document.
const decoder = new TextDecoder('utf-8');

class Compiler {
  constructor(module) {
    this.module = module;
  }

  // Copies the source into the instance's memory, calls `entry` with it and
  // decodes the document it returns.
  call(entry, source, ...extra) {
    const m = this.module;
    const bytes = encoder.encode(source);
    const at = m._malloc(bytes.length + 1);
    m.HEAPU8.set(bytes, at);
    try {
      const result = entry(at, bytes.length, ...extra);
      const size = m._unitc_result_size();
      // HEAPU8 is read only now: a call may grow the memory and replace it.
      return JSON.parse(decoder.decode(m.HEAPU8.subarray(result, result + size)));
    } finally {
      m._free(at);
    }
  }

  // With `analysis`, the document carries the program's names, scopes and
  // expression units too.
  compile(source, { analysis = false } = {}) {
    return this.call(this.module._unitc_compile_json, source, analysis ? 1 : 0);
  }

  // Runs the program with a step limit (0: none).
  run(source, maxSteps) {
    return this.call(this.module._unitc_run_json, source, maxSteps);
  }
}

// Fetches and compiles the WebAssembly module once: the page's instance and
// every worker's are made from it, so a run needs no download.
export async function compileModule(url = 'unitc.wasm') {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return WebAssembly.compile(await response.arrayBuffer());
}

// An instance of the compiled `module` (createUnitc comes from unitc.js).
export async function loadCompiler(module) {
  const instance = await globalThis.createUnitc({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((made) => receive(made, module));
      return {};
    },
  });
  return new Compiler(instance);
}
