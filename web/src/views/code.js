// The code view: the triples with readable operands, each row linked to
// its source line, and the jumps drawn as arrows beside the table. Every
// opcode and operand says what it means under the pointer, and a legend
// above the table explains them all.
import { el } from '../dom.js';
import { patchChildren } from '../patch.js';
import { drawArrows } from './arrows.js';
import { FORMS, LEGEND, opcodeMeaning, operandMeaning } from './opcodes.js';
import { jumpTarget, operandText, sourceLine } from './operands.js';

// Every row has this height, so that the arrows can be placed without
// measuring the rows (which may be on a hidden tab).
const ROW_HEIGHT = 22;
// Column widths in characters; a longer operand widens its row only.
const NUMBER_WIDTH = 4;
const OPCODE_WIDTH = 7;
const OPERAND_WIDTH = 8;

// What a row shows; a row is redrawn only when this changes (a _ reads
// according to the triple before it).
function rowKey(triple, mainEntry, before) {
  const { first, second } = triple;
  return [triple.triple, triple.opcode, first.prefix, first.value, second.prefix, second.value,
    sourceLine(triple), triple.triple === mainEntry, before?.opcode].join('|');
}

// An operand with its meaning, then the blanks that pad it to its column
// (at least one).
function operand(triple, which, before) {
  const text = operandText(triple[which]);
  return [el('span', { class: 'operand', text, title: operandMeaning(triple, which, before) }),
    ' '.repeat(Math.max(1, OPERAND_WIDTH - text.length))];
}

// The legend: the operand forms, then every opcode.
function legend() {
  const entries = (pairs) => el('dl', {}, ...pairs.flatMap(([term, meaning]) => [
    el('dt', { class: 'mono', text: term }), el('dd', { text: meaning })]));
  return el('details', { class: 'code-legend' },
    el('summary', { text: 'How to read the code' }),
    el('p', { text: 'Each row is a triple: its number, an opcode and two operands, then the source line it '
      + 'belongs to. The arrows on the left are the jumps. Point at an opcode or operand for its meaning.' }),
    el('h4', { text: 'Operands' }), entries(FORMS),
    el('h4', { text: 'Opcodes' }), entries(LEGEND));
}

// A triple's meaning as one line: the opcode, then each operand.
function explanation(triple, before) {
  return `Triple ${triple.triple}: ${triple.opcode} ${opcodeMeaning(triple.opcode)}. `
    + `First operand: ${operandMeaning(triple, 'first', before)}; second: ${operandMeaning(triple, 'second', before)}.`;
}

const EXPLAIN_HINT = 'Point at a triple, or move to it with the arrow keys, to read what it does.';

export class CodeView {
  // onHover(triple|null): a row is pointed at or focused; onPick(triple):
  // a row is clicked or Enter is pressed on it.
  constructor(container, { onHover, onPick }) {
    this.onHover = onHover;
    this.onPick = onPick;
    this.code = [];
    this.keys = [];
    this.rows = [];
    this.body = el('div', { class: 'code-body' });
    this.gutter = el('div', { class: 'arrow-gutter' });
    const header = el('div', { class: 'code-head', 'aria-hidden': 'true' },
      el('span', { class: 'num', text: '#'.padStart(NUMBER_WIDTH) }),
      ` ${'op'.padEnd(OPCODE_WIDTH)}${'first'.padEnd(OPERAND_WIDTH)}${'second'.padEnd(OPERAND_WIDTH)}line`);
    const rows = el('div', { class: 'code-rows', role: 'listbox', 'aria-label': 'Triples' }, header, this.body);
    rows.style.setProperty('--row-height', `${ROW_HEIGHT}px`);
    this.table = el('div', { class: 'code-wrap' }, this.gutter, rows);
    this.empty = el('p', { class: 'empty', text: 'No triples.' });
    // What the triple under the pointer or the focus does: tooltips need a
    // mouse, this line does not. It describes the focused row to a screen
    // reader, without announcing every move of the pointer.
    this.explain = el('p', { class: 'code-explain', id: 'code-explain', text: EXPLAIN_HINT });
    container.append(legend(), this.table, this.empty, this.explain);
    rows.addEventListener('keydown', (e) => this.onKey(e));
    rows.addEventListener('mouseleave', () => this.onHover(null));
  }

  render(result) {
    const keys = result.code.map((t, i) => rowKey(t, result.main_entry, result.code[i - 1]));
    patchChildren(this.body, this.keys, keys, (i) => this.row(result.code[i], result.main_entry, result.code[i - 1]));
    this.keys = keys;
    this.code = result.code;
    this.rows = [...this.body.children];
    // Reused rows stand for the new triples (whose spans may have moved).
    this.rows.forEach((row, i) => {
      row.triple = this.code[i];
      row.before = this.code[i - 1];
    });
    this.explain.textContent = EXPLAIN_HINT;
    // One row is the table's tab stop: it stays where the arrow keys left it.
    if (this.rows.length && !this.rows.some((row) => row.tabIndex === 0)) this.rows[0].tabIndex = 0;
    this.gutter.replaceChildren(this.arrows());
    this.table.hidden = this.code.length === 0;
    this.explain.hidden = this.code.length === 0;
    this.empty.hidden = this.code.length > 0;
  }

  // One row as a line of monospaced text with a few spans: a table of
  // cells costs several times more to lay out on every keystroke.
  row(triple, mainEntry, before) {
    const n = triple.triple;
    const line = sourceLine(triple);
    const classes = ['triple'];
    if (n === mainEntry) classes.push('main-entry');
    if (triple.opcode === 'ERROR') classes.push('error-op');
    const row = el('div', {
      class: classes.join(' '),
      role: 'option',
      tabindex: -1,
      dataset: { triple: n, line },
      'aria-describedby': 'code-explain',
      title: n === mainEntry ? 'The main program starts here' : null,
      onmouseenter: () => this.point(row),
      onfocus: () => this.point(row),
      onclick: () => this.onPick(row.triple),
    },
    el('span', { class: 'num', text: String(n).padStart(NUMBER_WIDTH) }),
    ' ',
    el('span', { class: 'op', text: triple.opcode.padEnd(OPCODE_WIDTH), title: `${triple.opcode}: ${opcodeMeaning(triple.opcode)}` }),
    ...operand(triple, 'first', before),
    ...operand(triple, 'second', before),
    el('span', { class: 'line', text: line ? String(line) : '' }));
    return row;
  }

  // A row is pointed at or focused.
  point(row) {
    this.explain.textContent = explanation(row.triple, row.before);
    this.onHover(row.triple);
  }

  arrows() {
    const indexOf = new Map(this.code.map((t, i) => [t.triple, i]));
    const jumps = [];
    for (const [i, triple] of this.code.entries()) {
      const target = indexOf.get(jumpTarget(triple));
      if (target !== undefined) jumps.push({ from: i, to: target, fromTriple: triple.triple, toTriple: this.code[target].triple });
    }
    // Row i's centre, below the header row.
    const centres = this.code.map((_, i) => (i + 1) * ROW_HEIGHT + ROW_HEIGHT / 2);
    return drawArrows(jumps, centres, (this.code.length + 1) * ROW_HEIGHT);
  }

  // Marks the rows of the triples that belong to source line `line`.
  highlightLine(line) {
    for (const row of this.rows) row.classList.toggle('linked', line > 0 && Number(row.dataset.line) === line);
    const first = this.rows.find((row) => row.classList.contains('linked'));
    if (first) first.scrollIntoView({ block: 'nearest' });
  }

  // Marks the row of the triple a stepping run stands at (0: none) and
  // scrolls it into view; on a hidden tab, revealCurrent does that when
  // the tab is chosen.
  showCurrent(triple) {
    for (const row of this.body.querySelectorAll('.current')) row.classList.remove('current');
    const row = triple ? this.rows.find((r) => Number(r.dataset.triple) === triple) : null;
    row?.classList.add('current');
    this.revealCurrent();
  }

  // Scrolls the current triple's row to the middle of the view, unless it
  // is in view already.
  revealCurrent() {
    const row = this.body.querySelector('.current');
    const view = this.table.parentElement;
    if (!row || view.hidden) return;
    const r = row.getBoundingClientRect();
    const v = view.getBoundingClientRect();
    const explain = this.explain.getBoundingClientRect().height;
    if (r.top >= v.top && r.bottom <= v.bottom - explain) return;
    view.scrollTop += r.top - v.top - (v.height - r.height) / 2;
  }

  // Arrow keys move between rows (one tab stop for the whole table); Enter
  // picks the focused row.
  onKey(event) {
    const current = this.rows.indexOf(document.activeElement);
    if (current < 0) return;
    const moves = { ArrowDown: current + 1, ArrowUp: current - 1, Home: 0, End: this.rows.length - 1 };
    if (event.key === 'Enter') {
      this.onPick(this.code[current]);
    } else if (event.key in moves) {
      const next = this.rows[Math.max(0, Math.min(this.rows.length - 1, moves[event.key]))];
      this.rows[current].tabIndex = -1;
      next.tabIndex = 0;
      next.focus();
    } else {
      return;
    }
    event.preventDefault();
  }
}
