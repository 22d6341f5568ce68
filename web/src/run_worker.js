// The worker that runs programs, so that a long or endless run never blocks
// the page. Its script is unitc.js followed by this file, and the page sends
// the compiled WebAssembly module first: the worker fetches nothing, so a
// run works offline. The page stops a run by terminating the worker.
//
// A run that fails inside the instance (the memory runs out and the module
// aborts) is reported as {failure}; the instance is not to be used again.
import { loadCompiler } from './compiler.js';

let ready = null;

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

// The stepping run: a start or a step, answered with the state where it
// stopped (a breakpoint set or cleared gets no answer).
function debugCommand(compiler, { debug, source, maxSteps, breaks, command }) {
  if (debug === 'start') return compiler.debugStart(source, maxSteps, breaks);
  return compiler.debugStep(command);
}

async function handle(data) {
  if (data.module) {
    ready = loadCompiler(data.module);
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
      self.postMessage({ state: debugCommand(compiler, data), ms: performance.now() - started });
      return;
    }
    const result = compiler.run(data.source, data.maxSteps);
    self.postMessage({ result, ms: performance.now() - started });
  } catch (error) {
    self.postMessage({ failure: describe(error) });
  }
}

self.onmessage = (event) => {
  handle(event.data);
};
