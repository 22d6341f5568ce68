// The code view: the triples with readable operands, each row linked to
// its source line, and the jumps drawn as arrows beside the table.
import { el, fill } from '../dom.js';
import { drawArrows } from './arrows.js';
import { jumpTarget, operandText, sourceLine } from './operands.js';

// Every row has this height, so that the arrows can be placed without
// measuring the table (which may be on a hidden tab).
const ROW_HEIGHT = 22;

export class CodeView {
  // onHover(triple|null): a row is pointed at or focused; onPick(triple):
  // a row is clicked or Enter is pressed on it.
  constructor(container, { onHover, onPick }) {
    this.container = container;
    this.onHover = onHover;
    this.onPick = onPick;
    this.rows = [];
    this.code = [];
    container.addEventListener('keydown', (e) => this.onKey(e));
    container.addEventListener('mouseleave', () => this.onHover(null));
  }

  render(result) {
    this.code = result.code;
    this.rows = this.code.map((triple, i) => this.row(triple, i, result.main_entry));
    if (this.rows.length) this.rows[0].tabIndex = 0;
    const table = el('table', { class: 'code-table' },
      el('thead', {}, el('tr', {},
        el('th', { text: '#' }), el('th', { text: 'op' }), el('th', { text: 'first' }),
        el('th', { text: 'second' }), el('th', { text: 'line' }))),
      el('tbody', {}, ...this.rows));
    table.style.setProperty('--row-height', `${ROW_HEIGHT}px`);
    const empty = this.code.length ? null : el('p', { class: 'empty', text: 'No triples.' });
    fill(this.container, empty ?? el('div', { class: 'code-wrap' }, this.arrows(), table));
  }

  row(triple, i, mainEntry) {
    const n = triple.triple;
    const line = sourceLine(triple);
    const classes = ['triple'];
    if (n === mainEntry) classes.push('main-entry');
    if (triple.opcode === 'ERROR') classes.push('error-op');
    const row = el('tr', {
      class: classes.join(' '),
      tabindex: -1,
      dataset: { triple: n, line },
      title: n === mainEntry ? 'The main program starts here' : null,
      onmouseenter: () => this.onHover(triple),
      onfocus: () => this.onHover(triple),
      onclick: () => this.onPick(triple),
    },
    el('td', { class: 'num', text: String(n) }),
    el('td', { class: 'op', text: triple.opcode }),
    el('td', { class: 'operand', text: operandText(triple.opcode, triple.first) }),
    el('td', { class: 'operand', text: operandText(triple.opcode, triple.second) }),
    el('td', { class: 'line', text: line ? String(line) : '' }));
    row.dataset.index = i;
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
