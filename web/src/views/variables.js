// The Variables panel of a stepping run: where it stands, the globals, and
// the call stack with each frame's formals and locals. Arrays are shown as
// rows, a page at a time, and so are long call stacks; a value that the
// last step changed is marked.
import { el, fill } from '../dom.js';
import { PAGE_ROWS, pager } from './pager.js';
import { stepCount } from './run.js';

// Frames of the call stack on one page.
export const PAGE_FRAMES = 10;

const REASONS = {
  start: 'Ready: nothing has run yet',
  running: 'Running…',
  step: 'Paused',
  breakpoint: 'Paused at a breakpoint',
  finished: 'Finished',
  'runtime error': 'Runtime error',
  'step limit': 'Stopped at the step limit',
  refused: 'Refused',
  'not runnable': 'Not runnable',
  stopped: 'Stopped',
  failed: 'The run failed',
};

const withUnit = (value, unit) => (unit ? `${value} ${unit}` : String(value));

// The trace's columns (as `unitc --run --trace` prints them), as headings
// over a step's trace line.
const TRACE_HEAD = `${'step'.padStart(7)} ${'triple'.padStart(6)} ${'line'.padStart(5)}  `
  + `${'op'.padEnd(6)} ${'first'.padEnd(6)} ${'second'.padEnd(6)} effect`;

// A variable's key: the worker's (a global's name, "depth:procedure:name"
// in a frame).
const keyOf = (v, prefix) => v.key ?? `${prefix}${v.name}`;

// Every value the state shows, by a key that stays the same from one step
// to the next: globals by name, a frame's variables by depth and name. Of
// an array, the elements on the page shown.
export function valueKeys(state) {
  const values = new Map();
  const variables = (prefix, list) => {
    for (const v of list) {
      const key = keyOf(v, prefix);
      if (v.cells) v.cells.forEach((x, i) => values.set(`${key}[${v.low + (v.first ?? 0) + i}]`, x));
      else values.set(key, v.value);
    }
  };
  variables('', state.globals);
  state.frames.forEach((frame, i) => {
    const depth = frame.depth ?? i;
    for (const f of frame.formals) values.set(`${depth}:${frame.procedure}:${f.name}`, f.value);
    variables(`${depth}:${frame.procedure}:`, frame.locals);
  });
  return values;
}

export class VariablesView {
  // onPage(): an array's page was turned; the page asks the worker for the
  // state again (see view()).
  constructor(container, { onPage = () => {} } = {}) {
    this.container = container;
    this.onPage = onPage;
    this.hint = [...container.childNodes].map((n) => n.cloneNode(true));
    this.state = null;
    this.changed = new Set();
    // The page shown of each array (by its key) and of the call stack.
    this.pages = new Map();
  }

  // What the worker is to send of each array: the page shown.
  view() {
    const first = {};
    for (const [key, page] of this.pages) if (key !== 'frames') first[key] = page * PAGE_ROWS;
    return { rows: PAGE_ROWS, first, frames_first: (this.pages.get('frames') ?? 0) * PAGE_FRAMES, frame_rows: PAGE_FRAMES };
  }

  // Back to the hint of an empty panel (the program changed).
  clear() {
    this.state = null;
    this.changed = new Set();
    this.pages = new Map();
    fill(this.container, ...this.hint.map((n) => n.cloneNode(true)));
  }

  // Shows `state`; values that differ from `previous` (the state before the
  // last step) are marked. `refresh`: the same state, another page of an
  // array; the marks stay.
  render(state, previous = null, { refresh = false } = {}) {
    this.state = state;
    if (refresh) {
      this.draw();
      return;
    }
    this.changed = new Set();
    if (previous) {
      const before = valueKeys(previous);
      for (const [key, value] of valueKeys(state)) {
        if (before.has(key) && before.get(key) !== value) this.changed.add(key);
      }
    }
    this.draw();
  }

  draw() {
    const s = this.state;
    fill(this.container,
      this.headline(s),
      s.message ? el('p', { class: 'run-message', text: s.message }) : null,
      s.last_step ? el('pre', { class: 'debug-trace-head', 'aria-hidden': 'true', text: TRACE_HEAD }) : null,
      s.last_step ? el('pre', { class: 'debug-last-step', title: 'The trace line of the step that ran last', text: s.last_step.trimEnd() }) : null,
      ...finalValues(s.run),
      el('h3', { text: 'Globals' }),
      this.table(s.globals.map((v) => this.variableRows(v, '')).flat(), 'No global variables.'),
      el('h3', { text: `Call stack (${frameCount(s)})` }),
      ...this.frames(s));
  }

  headline(s) {
    const where = s.line ? ` at line ${s.line}, triple ${s.triple}` : '';
    return el('p', { class: `run-headline debug-headline ${s.reason.replace(/ /g, '-')}` },
      `${REASONS[s.reason] ?? s.reason}${where}`,
      el('span', { class: 'soft', text: ` · ${stepCount(s.steps)}` }));
  }

  table(rows, emptyText) {
    if (!rows.length) return el('p', { class: 'empty', text: emptyText });
    return el('table', { class: 'variables' }, el('tbody', {}, ...rows));
  }

  // `cell`: a global's cell (M1, M2, ...), or null.
  row(key, name, value, unit, { title = null, cell = null } = {}) {
    const changed = this.changed.has(key);
    const dataset = cell ? { key, cell } : { key };
    return el('tr', { class: changed ? 'changed' : null, dataset, title: title ?? cell },
      el('td', { class: 'name mono', text: name }),
      el('td', { class: 'value mono', text: withUnit(value, unit) }),
      el('td', { class: 'mark', text: changed ? 'changed' : '' }));
  }

  // A simple variable as one row; an array as a heading row and a page of
  // its elements, with buttons to turn the pages.
  // The worker sends an array's page: `first` (from 0) and the cells
  // from there, of `size` in all.
  variableRows(v, prefix) {
    const key = keyOf(v, prefix);
    // Only globals have a cell of their own: a frame's cells move with it.
    const cell = (offset) => (prefix ? null : `M${v.cell + offset}`);
    if (!v.cells) return [this.row(key, v.name, v.value, v.unit, { cell: cell(0) })];
    const size = v.size ?? v.cells.length;
    const first = v.first ?? 0;
    const high = v.low + size - 1;
    const pages = Math.ceil(size / PAGE_ROWS);
    const page = Math.floor(first / PAGE_ROWS);
    const rows = [el('tr', { class: 'array-head' },
      el('td', { class: 'name mono', text: `${v.name}[${v.low}..${high}]` }),
      el('td', { class: 'soft', text: `${size.toLocaleString('en')} elements${v.unit ? ` in ${v.unit}` : ''}` }),
      el('td', {}, pages > 1 ? pager(page, pages, (to) => {
        this.pages.set(key, to);
        this.onPage();
      }) : null))];
    v.cells.forEach((x, i) => {
      const index = v.low + first + i;
      rows.push(this.row(`${key}[${index}]`, `  ${v.name}[${index}]`, x, v.unit, { cell: cell(first + i) }));
    });
    return rows;
  }

  // The running call first; a page of frames at a time (the worker sends
  // the page shown, each frame with its depth).
  frames(s) {
    const count = frameCount(s);
    const pages = Math.ceil(count / PAGE_FRAMES);
    const page = Math.min(this.pages.get('frames') ?? 0, Math.max(0, pages - 1));
    const order = s.frames.map((frame, i) => ({ frame, depth: frame.depth ?? i })).sort((a, b) => b.depth - a.depth);
    const shown = s.frame_count === undefined ? order.slice(page * PAGE_FRAMES, (page + 1) * PAGE_FRAMES) : order;
    return [
      pages > 1 ? el('p', { class: 'frames-pager' }, pager(page, pages, (to) => {
        this.pages.set('frames', to);
        this.onPage();
      })) : null,
      ...shown.map(({ frame, depth }) => this.frame(frame, depth, depth === count - 1)),
    ];
  }

  frame(frame, depth, running) {
    const prefix = `${depth}:${frame.procedure}:`;
    const rows = frame.formals.map((f) => this.row(`${prefix}${f.name}`, `${f.name} → ${f.variable}`, f.value, f.unit,
      { title: `bound to ${f.variable} (${f.frame === 0 ? `M${f.cell}` : `S${f.cell} of frame ${f.frame}`})` }));
    rows.push(...frame.locals.map((v) => this.variableRows(v, prefix)).flat());
    const name = frame.procedure || 'main program';
    const where = running ? `line ${frame.line}, triple ${frame.triple}` : `calling at line ${frame.line}, triple ${frame.triple}`;
    return el('section', { class: `frame${running ? ' running' : ''}`, dataset: { depth } },
      el('h4', {}, el('span', { class: 'mono', text: name }), el('span', { class: 'soft', text: ` · ${where}` })),
      this.table(rows, frame.procedure ? 'No parameters or locals.' : 'The main program has no variables of its own.'));
  }
}

// How many frames the call stack holds (the worker sends a page of them).
const frameCount = (s) => s.frame_count ?? s.frames.length;

// At the end of the run, its values as Run shows them.
function finalValues(run) {
  if (!run?.output) return [];
  return [el('h3', { text: 'Final values' }), el('pre', { class: 'run-output', text: run.output })];
}
