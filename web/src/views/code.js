// The code view: the triples with readable operands, each row linked to
// its source line, and the jumps drawn as arrows beside the table.
import { el } from '../dom.js';
import { patchChildren } from '../patch.js';
import { drawArrows } from './arrows.js';
import { jumpTarget, operandText, sourceLine } from './operands.js';

// Every row has this height, so that the arrows can be placed without
// measuring the rows (which may be on a hidden tab).
const ROW_HEIGHT = 22;
// Column widths in characters; a longer operand widens its row only.
const NUMBER_WIDTH = 4;
const OPCODE_WIDTH = 7;
const OPERAND_WIDTH = 8;

// What a row shows; a row is redrawn only when this changes.
function rowKey(triple, mainEntry) {
  const { first, second } = triple;
  return [triple.triple, triple.opcode, first.prefix, first.value, second.prefix, second.value,
    sourceLine(triple), triple.triple === mainEntry].join('|');
}

// An operand padded to its column, with at least one blank after it.
function column(text) {
  return `${text} `.padEnd(OPERAND_WIDTH);
}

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
    container.append(this.table, this.empty);
    rows.addEventListener('keydown', (e) => this.onKey(e));
    rows.addEventListener('mouseleave', () => this.onHover(null));
  }

  render(result) {
    const keys = result.code.map((t) => rowKey(t, result.main_entry));
    patchChildren(this.body, this.keys, keys, (i) => this.row(result.code[i], result.main_entry));
    this.keys = keys;
    this.code = result.code;
    this.rows = [...this.body.children];
    // Reused rows stand for the new triples (whose spans may have moved).
    this.rows.forEach((row, i) => {
      row.triple = this.code[i];
    });
    // One row is the table's tab stop: it stays where the arrow keys left it.
    if (this.rows.length && !this.rows.some((row) => row.tabIndex === 0)) this.rows[0].tabIndex = 0;
    this.gutter.replaceChildren(this.arrows());
    this.table.hidden = this.code.length === 0;
    this.empty.hidden = this.code.length > 0;
  }

  // One row as a line of monospaced text with a few spans: a table of
  // cells costs several times more to lay out on every keystroke.
  row(triple, mainEntry) {
    const n = triple.triple;
    const line = sourceLine(triple);
    const classes = ['triple'];
    if (n === mainEntry) classes.push('main-entry');
    if (triple.opcode === 'ERROR') classes.push('error-op');
    const operands = `${column(operandText(triple.first))}${column(operandText(triple.second))}`;
    const row = el('div', {
      class: classes.join(' '),
      role: 'option',
      tabindex: -1,
      dataset: { triple: n, line },
      title: n === mainEntry ? 'The main program starts here' : null,
      onmouseenter: () => this.onHover(row.triple),
      onfocus: () => this.onHover(row.triple),
      onclick: () => this.onPick(row.triple),
    },
    el('span', { class: 'num', text: String(n).padStart(NUMBER_WIDTH) }),
    ' ',
    el('span', { class: 'op', text: triple.opcode.padEnd(OPCODE_WIDTH) }),
    operands,
    el('span', { class: 'line', text: line ? String(line) : '' }));
    return row;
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
