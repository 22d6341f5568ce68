// The problems view: every diagnostic with its line and column; choosing
// one moves the editor there.
import { el, fill } from '../dom.js';

export function renderProblems(container, diagnostics, onPick) {
  if (!diagnostics.length) {
    fill(container, el('p', { class: 'empty', text: 'No problems.' }));
    return;
  }
  const items = diagnostics.map((d) => el('li', {}, el('button', {
    class: `problem ${d.kind.replace(/ /g, '-')}`,
    type: 'button',
    onclick: () => onPick(d.span),
  },
  el('span', { class: 'where', text: d.span.line ? `${d.span.line}:${d.span.column}` : '–' }),
  el('span', { class: 'kind', text: d.kind }),
  el('span', { class: 'message', text: d.message }))));
  fill(container, el('ul', { class: 'problems' }, ...items));
}
