// The compilation's events as the WebAssembly module records them: a flat
// Int32Array, each event its kind and then the fields of that kind (see
// include/unitc/event_record.h), and a document of the texts they refer to.

export const KINDS = ['token', 'shift', 'reduce', 'emit', 'patch', 'enter', 'complete', 'scope_open',
  'scope_close', 'symbols_listed', 'diagnostic', 'syntax_error', 'pop', 'discard', 'resume', 'put_back',
  'end', 'unit'];
const K = Object.fromEntries(KINDS.map((name, k) => [name, k]));
export { K as KIND };

// The fields after the kind, by kind; `span` stands for four numbers.
const LAYOUT = {
  token: ['symbol', 'span'],
  shift: ['state', 'to'],
  reduce: ['rule', 'state', 'to', 'span'],
  emit: ['triple', 'opcode', 'prefix1', 'value1', 'prefix2', 'value2', 'span'],
  patch: ['triple', 'operand', 'value'],
  enter: ['index', 'entryKind', 'nesting', 'unit', 'data0', 'data1', 'data2', 'name', 'span'],
  complete: ['index', 'entryKind', 'nesting', 'unit', 'data0', 'data1', 'data2', 'name', 'span'],
  scope_open: ['value'],
  scope_close: ['value'],
  end: ['value'],
  symbols_listed: [],
  diagnostic: ['value', 'diagnosticKind', 'message', 'span'],
  syntax_error: ['state', 'symbol', 'value', 'span'],
  pop: ['state', 'symbol', 'span'],
  discard: ['symbol', 'span'],
  put_back: ['symbol', 'span'],
  resume: ['state', 'to', 'span'],
  unit: ['value', 'words', 'span'],
};
const LENGTH = KINDS.map((name) => 2 + LAYOUT[name].reduce((n, f) => n + (f === 'span' ? 4 : 1), 0));

export class EventLog {
  // `fields`: the numbers; `doc`: the texts (see unitc_trace_compile).
  constructor(fields, doc) {
    this.fields = fields;
    this.doc = doc;
    this.offsets = new Int32Array(doc.events);
    let at = 0;
    for (let n = 0; n < doc.events; ++n) {
      this.offsets[n] = at;
      at += LENGTH[fields[at]];
    }
    this.count = doc.events;
  }

  kind(n) {
    return this.fields[this.offsets[n]];
  }

  // Event n as an object: its kind's name, its fields, `listed`.
  get(n) {
    const f = this.fields;
    let at = this.offsets[n];
    const kind = KINDS[f[at++]];
    const e = { n, kind };
    for (const name of LAYOUT[kind]) {
      if (name === 'span') {
        e.span = { line: f[at], column: f[at + 1], end_line: f[at + 2], end_column: f[at + 3] };
        at += 4;
      } else {
        e[name] = f[at++];
      }
    }
    e.listed = f[at];
    if (kind === 'shift' || kind === 'resume') e.symbol = this.doc.states[e.to];
    if (kind === 'reduce') {
      e.length = this.doc.ruleLengths[e.rule];
      e.symbol = this.doc.ruleLefts[e.rule];
      e.text = this.doc.rules[e.rule];
    }
    if (kind === 'enter' || kind === 'complete') {
      const [name, normalized] = this.doc.texts[e.name].split('\n');
      e.entry = { index: e.index, kind: e.entryKind, nesting: e.nesting, unit: e.unit,
        data: [e.data0, e.data1, e.data2], name, normalized };
    }
    if (kind === 'diagnostic') e.message = this.doc.texts[e.message];
    if (kind === 'unit') e.words = this.doc.texts[e.words];
    return e;
  }

  symbolName(symbol) {
    return this.doc.symbols[symbol] ?? '?';
  }
}

// Compiles `source` with its events recorded (one compilation at a time
// per module instance).
export function traceCompile(compiler, source) {
  const m = compiler.module;
  return compiler.withSource(source, (at, length) => {
    const where = m._unitc_trace_compile(at, length);
    const size = m._unitc_trace_size();
    // The memory may have grown during the call: its buffer is read after.
    const fields = new Int32Array(m.HEAPU8.buffer, where, size).slice();
    const doc = compiler.document(m._unitc_trace_texts(), m._unitc_trace_texts_size());
    return new EventLog(fields, doc);
  });
}
