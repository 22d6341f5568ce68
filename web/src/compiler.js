// The compiler as the page uses it: a WebAssembly instance (from unitc.js,
// a classic script fetched once, which the page runs and the worker carries
// within its own script) behind calls that take the source text and return
// the parsed JSON documents.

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
    return this.withSource(source, (at, length) => {
      const result = entry(at, length, ...extra);
      return this.document(result, this.module._unitc_result_size());
    });
  }

  // Calls `use` with the source copied into the instance's memory.
  withSource(source, use) {
    const m = this.module;
    const bytes = encoder.encode(source);
    const at = m._malloc(bytes.length + 1);
    m.HEAPU8.set(bytes, at);
    try {
      return use(at, bytes.length);
    } finally {
      m._free(at);
    }
  }

  // HEAPU8 is read only after the call: it may grow the memory and replace it.
  document(at, size) {
    return JSON.parse(decoder.decode(this.module.HEAPU8.subarray(at, at + size)));
  }

  // With `forEditor`, the instance keeps the program's names and units, so
  // that hover, definition and occurrences below answer about it; `units` is
  // the units mode ('standard' or 'dimensional').
  compile(source, { forEditor = false, units = 'standard' } = {}) {
    const flags = (forEditor ? 1 : 0) | (units === 'dimensional' ? 2 : 0);
    return this.call(this.module._unitc_compile_json, source, flags);
  }

  // The editor's questions about the program last compiled for it, at a
  // compiler place {line, column}: the hover {code, note, span} or null,
  // the declaration's span or null, and the occurrences [{span,
  // is_declaration}] of what the name there denotes on lines first..last.
  hover({ line, column }) {
    return this.answer(this.module._unitc_hover(line, column));
  }

  definition({ line, column }) {
    return this.answer(this.module._unitc_definition(line, column));
  }

  occurrences({ line, column }, first, last) {
    return this.answer(this.module._unitc_occurrences(line, column, first, last));
  }

  answer(at) {
    return this.document(at, this.module._unitc_result_size());
  }

  // Runs the program with a step limit (0: none).
  run(source, maxSteps) {
    return this.call(this.module._unitc_run_json, source, maxSteps);
  }

  // The cells of the run's value at `index` that its document left out
  // (a "paged" array), as an Int32Array of their own.
  runCells(index) {
    const m = this.module;
    const at = m._unitc_run_cells(index);
    const size = m._unitc_run_cells_size(index);
    return new Int32Array(m.HEAPU8.buffer, at, size).slice();
  }

  // Where a breakpoint on `line` of the program last compiled for the editor
  // takes effect: {kind: 'line', 'entry' or 'none', line, procedure}.
  placeBreakpoint(line) {
    return this.answer(this.module._unitc_place_breakpoint(line));
  }

  // The stepping run (one per instance): starts it with line breakpoints,
  // and returns the state where it stands.
  debugStart(source, maxSteps, breaks) {
    const m = this.module;
    this.withSource(source, (at, length) => m._unitc_debug_start(at, length, maxSteps));
    for (const line of breaks) m._unitc_debug_break(line, 1);
    return this.debugStep(-1);
  }

  debugBreak(line, on) {
    this.module._unitc_debug_break(line, on ? 1 : 0);
  }

  // What the Variables panel shows: {rows, first: {key: index}}; the states
  // from now on carry only those elements of each array.
  debugView(view) {
    const m = this.module;
    this.withSource(JSON.stringify(view), (at, length) => m._unitc_debug_view(at, length));
  }

  // Continues for at most `steps` triples; the state where it paused or stopped.
  debugContinue(steps) {
    const m = this.module;
    return this.document(m._unitc_debug_continue(steps), m._unitc_debug_state_size());
  }

  // Runs a command (see unitc_debug_step; -1: none, the state as it stands).
  debugStep(command) {
    const m = this.module;
    const at = m._unitc_debug_step(command);
    return this.document(at, m._unitc_debug_state_size());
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
