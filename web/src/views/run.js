// The run view: how the run ended, and the final values of the global
// variables with their units, exactly as `unitc --run` prints them.
import { el, fill } from '../dom.js';

const HEADLINES = {
  finished: 'Finished',
  'runtime error': 'Runtime error',
  'step limit': 'Stopped at the step limit',
  refused: 'Refused',
  'not runnable': 'Not runnable',
};

export function renderRun(container, run, ms) {
  const where = run.line ? ` at line ${run.line}, column ${run.column} (triple ${run.triple})` : '';
  fill(container,
    el('p', { class: `run-headline ${run.outcome.replace(/ /g, '-')}`, text: `${HEADLINES[run.outcome] ?? run.outcome}${where}` }),
    run.message ? el('p', { class: 'run-message', text: run.message }) : null,
    el('p', { class: 'soft', text: `${run.steps.toLocaleString('en')} steps in ${ms.toFixed(1)} ms` }),
    el('h3', { text: 'Final values' }),
    el('pre', { class: 'run-output', text: run.output }));
}

export function renderRunning(container) {
  fill(container, el('p', { class: 'run-headline running', text: 'Running… (Stop or Escape ends it)' }));
}

export function renderStopped(container) {
  fill(container, el('p', { class: 'run-headline stopped', text: 'Stopped.' }));
}
