// The worker that runs programs, so that a long or endless run never blocks
// the page. Its script is unitc.js followed by this file, and the page sends
// the compiled WebAssembly module first: the worker fetches nothing, so a
// run works offline. The page stops a run by terminating the worker; a
// Continue of the stepping run goes in slices instead, reporting its
// progress between them, and stops where it stands when the page asks.
//
// A run that fails inside the instance (the memory runs out and the module
// aborts) is reported as {failure}; the instance is not to be used again.
import { loadCompiler } from './compiler.js';

let ready = null;

// A slice of a Continue aims at this long, and the page hears of the
// progress at most this often.
const SLICE_MS = 40;
const PROGRESS_MS = 200;
// The commands of unitc_debug_step that the worker treats apart.
const COMMAND_CONTINUE = 4;
const COMMAND_STOP = 5;
// Set by a stop message while a Continue runs.
let stopAsked = false;

// An abort of the instance is almost always the memory running out (a
// WebAssembly instance has at most a few gigabytes); say so plainly. So is
// a C++ exception that nothing in the module caught (the memory for a
// large array's values, say): it arrives here as a bare number, its address
// in the instance's memory.
function describe(error) {
  const text = String(error?.message ?? error);
  const uncaught = typeof error === 'number';
  if (!uncaught && !/^Aborted\(/.test(text) && !/memory/i.test(text)) return text;
  return 'The program ran out of memory: the WebAssembly instance that ran it stopped. '
    + 'Large arrays are the usual cause.';
}

const nextTask = () => new Promise((resolve) => {
  setTimeout(resolve, 0);
});

// Continue: slices of about SLICE_MS, each ending at a pause (reason
// "step") unless the run stopped by itself; between them the page gets
// {progress: the state at the pause} and a stop message is heard.
async function continueInSlices(compiler) {
  let slice = 100000;
  let told = performance.now();
  for (;;) {
    const started = performance.now();
    const state = compiler.debugContinue(slice);
    if (state.ended || state.reason !== 'step') return state;
    const took = Math.max(1, performance.now() - started);
    slice = Math.max(1000, Math.min(slice * 4, Math.round(slice * (SLICE_MS / took))));
    if (performance.now() - told >= PROGRESS_MS) {
      told = performance.now();
      self.postMessage({ progress: state });
    }
    await nextTask();
    if (stopAsked) return compiler.debugStep(COMMAND_STOP);
  }
}

// The stepping run: a start or a step, answered with the state where it
// stopped (a breakpoint set or cleared gets no answer).
async function debugCommand(compiler, { debug, source, maxSteps, breaks, command, view }) {
  if (view) compiler.debugView(view);
  if (debug === 'start') return compiler.debugStart(source, maxSteps, breaks);
  stopAsked = false;
  if (command === COMMAND_CONTINUE) return continueInSlices(compiler);
  return compiler.debugStep(command);
}

// Run's document, with the long arrays' cells that it leaves out read from
// the instance: one copy each, handed to the page without another.
function runWithCells(compiler, { source, maxSteps }) {
  const result = compiler.run(source, maxSteps);
  const transfer = [];
  (result.values ?? []).forEach((value, index) => {
    if (!value.paged) return;
    value.cells = compiler.runCells(index);
    transfer.push(value.cells.buffer);
  });
  return { result, transfer };
}

async function handle(data) {
  if (data.module) {
    ready = loadCompiler(data.module);
    return;
  }
  if (data.debug === 'stop') {
    stopAsked = true;
    return;
  }
  const started = performance.now();
  try {
    const compiler = await ready;
    if (data.debug === 'break') {
      compiler.debugBreak(data.line, data.on);
      return;
    }
    if (data.debug) {
      const state = await debugCommand(compiler, data);
      self.postMessage({ state, ms: performance.now() - started });
      return;
    }
    const { result, transfer } = runWithCells(compiler, data);
    self.postMessage({ result, ms: performance.now() - started }, transfer);
  } catch (error) {
    self.postMessage({ failure: describe(error) });
  }
}

self.onmessage = (event) => {
  handle(event.data);
};
