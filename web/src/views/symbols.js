// The symbols view: the global table at the end of the compilation, and
// each procedure's formals and locals as they stood when its body opened.
import { el, fill } from '../dom.js';

// What the "where" column says for each kind of symbol.
function storage(symbol) {
  switch (symbol.kind) {
    case 'constant': return `= ${symbol.value}`;
    case 'variable':
    case 'formal': {
      const area = symbol.nesting === 1 ? 'M' : 'S';
      if (symbol.size <= 0) return `${area}${symbol.base}`;
      const cells = `${area}${symbol.base}–${area}${symbol.base + symbol.size - 1}`;
      return `${cells} [${symbol.low}..${symbol.low + symbol.size - 1}]`;
    }
    default: return '';
  }
}

function symbolTable(symbols, onPick) {
  const rows = symbols.map((s) => el('tr', {},
    el('td', { class: 'num', text: String(s.index) }),
    el('td', {}, el('button', {
      class: 'link', type: 'button', text: s.name || s.normalized,
      title: s.normalized !== s.name ? `kept as ${s.normalized}` : null,
      onclick: () => onPick(s.declared),
    })),
    el('td', { text: s.kind }),
    el('td', { text: s.kind === 'procedure' ? '' : s.unit }),
    el('td', { class: 'mono', text: storage(s) })));
  return el('table', { class: 'symbol-table' },
    el('thead', {}, el('tr', {},
      el('th', { text: '#' }), el('th', { text: 'name' }), el('th', { text: 'kind' }),
      el('th', { text: 'unit' }), el('th', { text: 'cells / value' }))),
    el('tbody', {}, ...rows));
}

function plural(n, word) {
  return `${n} ${word}${n === 1 ? '' : 's'}`;
}

// onPick(span): a symbol's name was chosen; the editor goes to its declaration.
export function renderSymbols(container, result, onPick) {
  const sections = [el('h3', { text: 'Global table' }), symbolTable(result.globals, onPick)];
  for (const p of result.procedures) {
    const about = `entry at triple ${p.entry}, ${plural(p.num_args, 'argument')}, ${plural(p.local_space, 'frame cell')}`;
    sections.push(el('h3', {}, `procedure ${p.name} `, el('span', { class: 'soft', text: about })));
    sections.push(p.frame.length ? symbolTable(p.frame, onPick) : el('p', { class: 'empty', text: 'No formals or locals.' }));
  }
  fill(container, ...sections);
}
