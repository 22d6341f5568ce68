// Compile step by step: the playground's view of one compilation as it
// happens. The events are recorded once (a watched compilation in the
// WebAssembly module); each step moves to another event and redraws what
// the compiler holds at that moment: the parser's stack, the rule just
// reduced and what its action did, the symbol table, the code so far with
// the jumps still open, the listing as far as written and, during an error
// recovery, what it popped and skipped. The token being read is marked in
// the source.
import { el, fill } from '../dom.js';
import { KIND, traceCompile } from './events.js';
import { Replay } from './replay.js';

const KIND_NAMES = ['', 'unit', 'constant', 'procedure', 'variable', 'formal'];
// The parser's own moves; the other events are what the actions did.
const PARSER_KINDS = new Set([KIND.token, KIND.shift, KIND.reduce, KIND.syntax_error, KIND.pop, KIND.discard,
  KIND.resume, KIND.put_back, KIND.end]);
// The stack's frames drawn at most; deeper ones are summed up.
const STACK_SHOWN = 40;
// The end of the listing shown, in characters.
const LISTING_TAIL = 4000;
// The triples of the code table drawn at most.
const CODE_SHOWN = 200;

function operandText(o) {
  return `${o.prefix && o.prefix !== 32 ? String.fromCharCode(o.prefix) : ''}${o.value}`;
}

function place(span) {
  return span ? `${span.line}:${span.column}` : '';
}

// A span covering all of `spans`.
function union(spans) {
  const some = spans.filter((s) => s && s.line > 0);
  if (!some.length) return null;
  const before = (a, b) => a.line < b.line || (a.line === b.line && a.column <= b.column);
  let first = some[0];
  let last = some[0];
  for (const s of some) {
    if (before(s, first)) first = s;
    const end = { line: s.end_line, column: s.end_column };
    if (before({ line: last.end_line, column: last.end_column }, end)) last = s;
  }
  return { line: first.line, column: first.column, end_line: last.end_line, end_column: last.end_column };
}

// The row kept under `key` when what it shows (`shows`, compared item by
// item) has not changed, else a new one from `make`: a step redraws only
// the rows that it changed.
function reused(cache, key, shows, make) {
  const kept = cache.get(key);
  if (kept && kept.shows.length === shows.length && kept.shows.every((v, k) => v === shows[k])) return kept.row;
  const row = make();
  cache.set(key, { shows, row });
  return row;
}

// Makes `rows` the children of `parent`, touching the document only where
// they differ.
function sync(parent, rows) {
  const now = parent.children;
  if (now.length === rows.length && rows.every((r, k) => now[k] === r)) return;
  parent.replaceChildren(...rows);
}

export class CompileSteps {
  // `host`: the playground (its compiler, editor and tabs).
  constructor(host, panel) {
    this.host = host;
    this.panel = panel;
    this.log = null;
    this.lastStepMs = 0;
  }

  get active() {
    return this.log !== null;
  }

  // Records the events of the editor's text and shows the first token.
  start() {
    const source = this.host.editor.text();
    this.source = source;
    this.lines = source.split('\n');
    this.log = traceCompile(this.host.compiler, source);
    this.replay = new Replay(this.log);
    this.position = -1;
    this.history = [];
    this.symbolHead = null;
    this.codeRows = null;
    this.listed = -1;
    this.build();
    this.step('token');
  }

  // The text changed: the recorded events no longer fit it.
  end() {
    if (!this.log) return;
    this.log = null;
    this.replay = null;
    this.host.editor.showLinked(null);
    fill(this.panel, el('p', { class: 'empty', text: 'The program changed: compile it step by step again.' }),
      this.startButton());
  }

  startButton() {
    return el('button', { type: 'button', class: 'steps-start', text: 'Compile step by step', onclick: () => this.start() });
  }

  build() {
    const button = (what, text, title) => el('button', { type: 'button', dataset: { stepTo: what }, text, title,
      onclick: () => (what === 'back' ? this.back() : this.step(what)) });
    this.where = el('span', { class: 'steps-where', role: 'status' });
    this.now = el('p', { class: 'steps-now' });
    this.stack = el('ol', { class: 'steps-stack', 'aria-label': 'Parser stack' });
    this.rule = el('p', { class: 'steps-rule' });
    this.did = el('ul', { class: 'steps-did' });
    this.recovery = el('section', { class: 'steps-recovery', hidden: true });
    this.symbols = el('table', { class: 'steps-symbols' });
    this.code = el('table', { class: 'steps-code' });
    this.listing = el('pre', { class: 'steps-listing' });
    const section = (title, ...content) => el('section', { class: 'steps-part' }, el('h3', { text: title }), ...content);
    fill(this.panel,
      el('div', { class: 'steps-bar', role: 'toolbar', 'aria-label': 'Compile step by step' },
        button('back', 'Back', 'Undo the last step'),
        button('token', 'Next token', 'To the next token read, syntax error or recovery'),
        button('reduce', 'Next reduction', 'To the next rule reduced'),
        button('emit', 'Next triple', 'To the next triple emitted'),
        button('line', 'Next line', 'To the first token of the next line'),
        this.where),
      this.now,
      section('Parser stack', this.stack),
      section('Rule reduced', this.rule, this.did),
      this.recovery,
      section('Symbol table', this.symbols),
      section('Code so far', this.code),
      section('Listing so far', this.listing));
  }

  // The next event of the kind a step goes to, after the current one.
  target(what) {
    const log = this.log;
    const line = this.replay.state.token >= 0 ? log.get(this.replay.state.token).span.line : 0;
    const want = { token: KIND.token, reduce: KIND.reduce, emit: KIND.emit, line: KIND.token }[what];
    for (let n = this.position + 1; n < log.count; ++n) {
      const kind = log.kind(n);
      // Token by token, a syntax error and the recovery's resumption are
      // steps of their own.
      if (what === 'token' && (kind === KIND.syntax_error || kind === KIND.resume)) return n;
      if (kind !== want) continue;
      if (what === 'line' && log.get(n).span.line <= line) continue;
      // A reduction is shown with what its action did: the events up to
      // the parser's next move.
      if (what === 'reduce') while (n + 1 < log.count && !PARSER_KINDS.has(log.kind(n + 1))) ++n;
      return n;
    }
    return log.count - 1;
  }

  step(what) {
    if (!this.log) return;
    const started = performance.now();
    const to = this.target(what);
    if (to !== this.position) this.history.push(this.position);
    this.show(to);
    this.lastStepMs = performance.now() - started;
  }

  back() {
    if (!this.log || !this.history.length) return;
    const started = performance.now();
    this.show(this.history.pop());
    this.lastStepMs = performance.now() - started;
  }

  show(position) {
    this.position = position;
    const state = this.replay.seek(position);
    const log = this.log;
    const current = position >= 0 ? log.get(position) : null;
    this.where.textContent = `event ${position + 1} of ${log.count}`;
    this.now.textContent = current ? this.words(current) : 'Nothing read yet.';
    this.showStack(state);
    this.showRule(state);
    this.showRecovery(state);
    this.showSymbols(state);
    this.showCode(state);
    this.showListing(state.listed);
    const token = state.token >= 0 ? log.get(state.token).span : null;
    const marked = state.recovery
      ? union([...state.recovery.popped.map((f) => f.span), ...state.recovery.skipped.map((t) => t.span), token]) : token;
    this.host.editor.showLinked(marked);
  }

  // The end of the listing as far as written, scrolled to its last line
  // once the page is next drawn (reading its height now would make the
  // browser lay the page out twice per step).
  showListing(listed) {
    if (listed === this.listed) return;
    this.listed = listed;
    const text = this.log.doc.listing;
    this.listing.textContent = listed > LISTING_TAIL ? `…${text.slice(listed - LISTING_TAIL, listed)}` : text.slice(0, listed);
    requestAnimationFrame(() => { this.listing.scrollTop = this.listing.scrollHeight; });
  }

  showStack(state) {
    const frames = state.stack;
    const shown = frames.slice(-STACK_SHOWN);
    const items = shown.map((f, k) => el('li', { class: k === shown.length - 1 ? 'steps-top' : undefined },
      el('span', { class: 'steps-state', text: String(f.state) }),
      el('span', { class: 'steps-symbol', text: f.state === 0 && !f.symbol ? '(start)' : this.log.symbolName(this.log.doc.states[f.state]) })));
    if (frames.length > shown.length) items.unshift(el('li', { class: 'steps-more', text: `${frames.length - shown.length} more` }));
    fill(this.stack, ...items);
  }

  // The last rule reduced, and what its action did (the events after it,
  // up to the current one, that are not the parser's).
  showRule(state) {
    const log = this.log;
    if (state.reduce < 0) {
      this.rule.textContent = 'No rule reduced yet.';
      fill(this.did);
      return;
    }
    const r = log.get(state.reduce);
    this.rule.textContent = `rule ${r.rule}: ${r.text} — pops ${r.length}, uncovers state ${r.state}, goes to state ${r.to}`;
    const did = [];
    for (let n = state.reduce + 1; n <= state.at; ++n) {
      const k = log.kind(n);
      if (PARSER_KINDS.has(k)) break;
      did.push(el('li', { text: this.words(log.get(n)) }));
    }
    if (!did.length) did.push(el('li', { class: 'soft', text: 'its action did nothing to the tables' }));
    fill(this.did, ...did);
  }

  showRecovery(state) {
    const r = state.recovery;
    this.recovery.hidden = !r;
    if (!r) return;
    const frames = r.popped.map((f) => `state ${f.state} (${this.log.symbolName(this.log.doc.states[f.state])})`);
    fill(this.recovery, el('h3', { text: 'Error recovery' }),
      el('p', { text: frames.length ? `popped: ${frames.join(', ')}` : 'no state popped yet' }),
      el('p', { text: r.skipped.length
        ? `skipped: ${r.skipped.map((t) => `${this.log.symbolName(t.symbol)} '${this.spanText(t.span)}' at ${place(t.span)}`).join(', ')}`
        : 'no token skipped yet' }),
      el('p', { text: r.resumed ? 'resumed: the error token shifted' : 'looking for a state that accepts the error token' }));
  }

  showSymbols(state) {
    if (!this.symbolHead) {
      this.symbolHead = el('tr', {}, ...['#', 'name', 'kind', 'level', 'unit', ''].map((t) => el('th', { text: t })));
      this.symbolRows = new Map();
    }
    const rows = [this.symbolHead];
    for (let k = 1; k <= state.size; ++k) {
      const e = state.entries[k];
      if (!e) continue;
      const unit = e.kind === 3 ? '' : state.entries[e.unit]?.normalized ?? '';
      rows.push(reused(this.symbolRows, k, [e, unit, k === state.newestEntry], () => this.symbolRow(e, unit, k === state.newestEntry)));
    }
    sync(this.symbols, rows);
  }

  symbolRow(e, unit, newest) {
    const kind = KIND_NAMES[e.kind] ?? '';
    const detail = kind === 'procedure' ? `first triple ${e.data[0]}, ${e.data[1]} formals, ${e.data[2]} locals`
      : kind === 'constant' ? `= ${e.data[0]}`
        : kind === 'unit' ? '' : `cell ${e.data[0]}${e.data[1] ? `, ${e.data[1]} cells from ${e.data[2]}` : ''}`;
    return el('tr', { class: newest ? 'steps-newest' : undefined },
      el('td', { text: String(e.index) }), el('td', { text: e.name || e.normalized }), el('td', { text: kind }),
      el('td', { text: e.nesting === 1 ? 'global' : 'local' }), el('td', { text: unit }), el('td', { text: detail }));
  }

  // The code so far: a window of CODE_SHOWN triples that holds the newest
  // one, the triples before and after it summed up, and the jumps still
  // open outside it named, so that a step costs the same at any size.
  showCode(state) {
    if (!this.codeRows) this.codeRows = new Map();
    const last = state.code.length - 1;
    const newest = state.newestTriple || last;
    let first = Math.max(1, last - CODE_SHOWN + 1);
    if (newest < first) first = Math.max(1, newest - (CODE_SHOWN >> 1));
    const end = Math.min(last, first + CODE_SHOWN - 1);
    const rows = [];
    const openOutside = (from, to) => [...state.open].filter((t) => t >= from && t <= to).sort((a, b) => a - b);
    const summary = (count, open) => el('tr', { class: 'steps-more' }, el('td', { colspan: 5,
      text: `${count} more triple${count === 1 ? '' : 's'}${open.length ? `; jumps still open: ${open.join(', ')}` : ''}` }));
    if (first > 1) rows.push(summary(first - 1, openOutside(1, first - 1)));
    for (let t = first; t <= end; ++t) {
      const c = state.code[t];
      if (!c) continue;
      const open = state.open.has(t);
      rows.push(reused(this.codeRows, t, [c, open, t === state.newestTriple], () => this.codeRow(t, c, open, t === state.newestTriple)));
    }
    if (end < last) rows.push(summary(last - end, openOutside(end + 1, last)));
    sync(this.code, rows.length ? rows : [el('tr', {}, el('td', { class: 'soft', text: 'no triple yet' }))]);
  }

  codeRow(t, c, open, newest) {
    const jumpOperand = c.opcode === 'JUMP' ? 'first' : 'second';
    const operand = (which) => (open && which === jumpOperand ? '?' : operandText(c[which]));
    return el('tr', { class: [newest ? 'steps-newest' : '', open ? 'steps-open' : ''].join(' ').trim() || undefined,
      title: open ? 'a jump whose target is not known yet' : undefined },
    el('td', { text: String(t) }), el('td', { text: c.opcode }), el('td', { text: operand('first') }),
    el('td', { text: operand('second') }), el('td', { class: 'soft', text: open ? 'open jump' : c.patched ? 'patched' : '' }));
  }

  spanText(span) {
    if (!span || span.line < 1 || span.line !== span.end_line) return '';
    return this.lines[span.line - 1]?.slice(span.column - 1, span.end_column - 1) ?? '';
  }

  // An event in words.
  words(e) {
    const log = this.log;
    const sym = (s) => log.symbolName(s);
    switch (e.kind) {
      case 'token': return `read the token ${sym(e.symbol)} '${this.spanText(e.span)}' at ${place(e.span)}`;
      case 'shift': return `shift ${sym(e.symbol)}: from state ${this.replay.state.stack.at(-2)?.state ?? ''} to state ${e.to}`;
      case 'reduce': return `reduce by rule ${e.rule}, ${e.text}: pop ${e.length}, go to state ${e.to}`;
      case 'emit': return `emit triple ${e.triple}: ${log.doc.opcodes[e.opcode]} ${operandText({ prefix: e.prefix1, value: e.value1 })} ${operandText({ prefix: e.prefix2, value: e.value2 })}`;
      case 'patch': return `patch the jump in triple ${e.triple}: operand ${e.operand} becomes ${e.value} (to triple ${-e.value})`;
      case 'enter': return `enter ${e.entry.name || e.entry.normalized} as entry ${e.entry.index}, a ${e.entry.nesting === 1 ? 'global' : 'local'} ${KIND_NAMES[e.entry.kind]}`;
      case 'complete': return `complete entry ${e.entry.index} (${e.entry.name || e.entry.normalized})`;
      case 'scope_open': return `open the procedure's scope: its names follow entry ${e.value}`;
      case 'scope_close': return `close the procedure's scope: the table goes back to ${e.value} entries`;
      case 'symbols_listed': return 'list the symbol table';
      case 'diagnostic': return `report at ${place(e.span)}: ${e.message}`;
      case 'syntax_error': return `${e.value ? 'syntax error' : 'another syntax error (not reported)'} in state ${e.state} at ${sym(e.symbol)} (${place(e.span)})`;
      case 'pop': return `recovery pops state ${e.state} (${sym(e.symbol)})`;
      case 'discard': return `recovery skips the token ${sym(e.symbol)} at ${place(e.span)}`;
      case 'resume': return `recovery resumes: shift error into state ${e.to}`;
      case 'put_back': return `a recovery rule puts ${sym(e.symbol)} back as the next token`;
      case 'end': return e.value === 0 ? 'the end: the program is accepted' : 'the end: the parser gave up';
      case 'unit': return `the expression's unit: ${e.words}`;
      default: return e.kind;
    }
  }
}
