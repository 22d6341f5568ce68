// The run view: how the run ended, and the final values of the global
// variables with their units, exactly as `unitc --run` prints them.
import { el, fill } from '../dom.js';
import { PAGE_ROWS, pager } from './pager.js';

const HEADLINES = {
  finished: 'Finished',
  'runtime error': 'Runtime error',
  'step limit': 'Stopped at the step limit',
  refused: 'Refused',
  'not runnable': 'Not runnable',
  failed: 'The run failed',
};

// "1 step", "2 steps", "1,000 steps".
export function stepCount(n) {
  return `${n.toLocaleString('en')} step${n === 1 ? '' : 's'}`;
}

export function renderRun(container, run, ms) {
  const where = run.line ? ` at line ${run.line}, column ${run.column} (triple ${run.triple})` : '';
  // A run that never started, or has nothing to show, gets no empty section.
  const values = run.output ? [el('h3', { text: 'Final values' }), el('pre', { class: 'run-output', text: run.output })] : [];
  fill(container,
    el('p', { class: `run-headline ${run.outcome.replace(/ /g, '-')}`, text: `${HEADLINES[run.outcome] ?? run.outcome}${where}` }),
    run.message ? el('p', { class: 'run-message', text: run.message }) : null,
    run.steps || ms ? el('p', { class: 'soft', text: `${stepCount(run.steps)} in ${ms.toFixed(1)} ms` }) : null,
    ...values,
    ...(run.values ?? []).filter((v) => v.paged).map(pagedArray));
}

// A long array, which the output summarises: its elements a page at a time.
function pagedArray(v) {
  const section = el('section', { class: 'run-array' });
  const pages = Math.ceil(v.cells.length / PAGE_ROWS);
  const show = (page) => {
    const first = page * PAGE_ROWS;
    const rows = [...v.cells.subarray(first, first + PAGE_ROWS)].map((x, i) => {
      const index = v.low + first + i;
      return el('tr', { dataset: { key: `${v.name}[${index}]` } },
        el('td', { class: 'name mono', text: `${v.name}[${index}]` }),
        el('td', { class: 'value mono', text: String(x) }));
    });
    fill(section,
      el('h3', {}, el('span', { class: 'mono', text: `${v.name}[${v.low}..${v.low + v.cells.length - 1}]` }),
        el('span', { class: 'soft', text: ` · ${v.cells.length.toLocaleString('en')} values${v.unit ? ` in ${v.unit}` : ''} ` }),
        pager(page, pages, show)),
      el('table', { class: 'variables' }, el('tbody', {}, ...rows)));
  };
  show(0);
  return section;
}

export function renderRunning(container) {
  fill(container, el('p', { class: 'run-headline running', text: 'Running… (Stop or Escape ends it)' }));
}

export function renderStopped(container) {
  fill(container, el('p', { class: 'run-headline stopped', text: 'Stopped.' }));
}
