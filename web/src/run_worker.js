// The worker that runs programs, so that a long or endless run never blocks
// the page. It has a compiler instance of its own; the page stops a run by
// terminating the worker.
import { loadCompiler } from './compiler.js';

importScripts('unitc.js');
const ready = loadCompiler();

self.onmessage = async (event) => {
  const compiler = await ready;
  const { source, maxSteps } = event.data;
  const started = performance.now();
  const result = compiler.run(source, maxSteps);
  self.postMessage({ result, ms: performance.now() - started });
};
