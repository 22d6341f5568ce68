// The problems view: every diagnostic with its line and column; choosing
// one moves the editor there. Past the compiler's limit the rest are only
// counted, and the view says how many.
import { diagnosticText } from '../diagnostics.js';
import { el, fill } from '../dom.js';

function item(d, onPick) {
  const text = diagnosticText(d);
  return el('li', {}, el('button', {
    class: `problem ${d.kind.replace(/ /g, '-')}`,
    type: 'button',
    onclick: () => onPick(d.span),
  },
  el('span', { class: 'where', text: d.span.line ? `${d.span.line}:${d.span.column}` : '–' }),
  el('span', { class: 'kind', text: d.kind }),
  text ? el('span', { class: 'message', text }) : null));
}

export function renderProblems(container, result, onPick) {
  const { diagnostics } = result;
  const omitted = result.diagnostics_omitted ?? 0;
  if (!diagnostics.length) {
    fill(container, el('p', { class: 'empty', text: 'No problems.' }));
    return;
  }
  fill(container,
    el('ul', { class: 'problems' }, ...diagnostics.map((d) => item(d, onPick))),
    omitted ? el('p', {
      class: 'soft omitted',
      text: `… and ${omitted.toLocaleString('en')} more, not listed here (the listing shows them all).`,
    }) : null);
}
