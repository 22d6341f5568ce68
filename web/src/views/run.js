// The run view: how the run ended, the program's output as the command
// prints it, and the final values of the global variables with their units.
import { el, fill } from '../dom.js';

const HEADLINES = {
  finished: 'Finished',
  'runtime error': 'Runtime error',
  'step limit': 'Stopped at the step limit',
  refused: 'Refused',
  'not runnable': 'Not runnable',
};

function valuesTable(values) {
  const rows = values.map((v) => el('tr', {},
    el('td', { text: v.name }),
    el('td', { class: 'mono', text: v.cells.join(' ') }),
    el('td', { text: v.unit })));
  return el('table', { class: 'values-table' },
    el('thead', {}, el('tr', {}, el('th', { text: 'variable' }), el('th', { text: 'value' }), el('th', { text: 'unit' }))),
    el('tbody', {}, ...rows));
}

export function renderRun(container, run, ms) {
  const where = run.line ? ` at line ${run.line}, column ${run.column} (triple ${run.triple})` : '';
  const headline = `${HEADLINES[run.outcome] ?? run.outcome}${where}`;
  const parts = [
    el('p', { class: `run-headline ${run.outcome.replace(/ /g, '-')}`, text: headline }),
    run.message ? el('p', { class: 'run-message', text: run.message }) : null,
    el('p', { class: 'soft', text: `${run.steps.toLocaleString('en')} steps in ${ms.toFixed(1)} ms` }),
    run.values?.length ? valuesTable(run.values) : null,
    el('h3', { text: 'Output' }),
    el('pre', { class: 'run-output', text: run.output }),
  ];
  fill(container, ...parts);
}

export function renderRunning(container) {
  fill(container, el('p', { class: 'run-headline running', text: 'Running… (Stop or Escape ends it)' }));
}

export function renderStopped(container) {
  fill(container, el('p', { class: 'run-headline stopped', text: 'Stopped.' }));
}
