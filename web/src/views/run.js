// The run view: how the run ended, and the final values of the global
// variables with their units, exactly as `unitc --run` prints them.
import { el, fill } from '../dom.js';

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
    ...values);
}

export function renderRunning(container) {
  fill(container, el('p', { class: 'run-headline running', text: 'Running… (Stop or Escape ends it)' }));
}

export function renderStopped(container) {
  fill(container, el('p', { class: 'run-headline stopped', text: 'Stopped.' }));
}
