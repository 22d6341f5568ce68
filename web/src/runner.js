// Runs programs in a worker. Stopping terminates the worker outright (an
// endless loop never returns to look at a flag), as does a failure inside
// its instance; a fresh worker is started at once, from a script and a
// module already in memory, so that the next run needs no network.

async function fetchText(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return response.text();
}

// The compiler's loader (unitc.js), fetched once: the page runs it from an
// in-memory script, and the worker's script carries the same text.
export async function loaderScript(url = 'unitc.js') {
  return fetchText(url);
}

// Runs the loader's text in the page, from an in-memory script.
export function runInPage(text) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
    script.onload = resolve;
    script.onerror = () => reject(new Error('the compiler\'s loader did not run'));
    document.head.append(script);
  });
}

// The worker's script: the compiler's loader and the worker's own code,
// fetched while the page loads and kept as one in-memory script.
export async function workerScript(loader, url = 'worker.js') {
  const own = await fetchText(url);
  return URL.createObjectURL(new Blob([loader, '\n;\n', own], { type: 'text/javascript' }));
}

export class Runner {
  // scriptUrl: from workerScript(); module: the compiled WebAssembly module.
  constructor(scriptUrl, module) {
    this.scriptUrl = scriptUrl;
    this.module = module;
    this.pending = null;
    this.worker = this.spawn();
  }

  spawn() {
    const worker = new Worker(this.scriptUrl);
    worker.postMessage({ module: this.module });
    return worker;
  }

  // Ends the current worker and starts the next one.
  replace() {
    this.worker.terminate();
    this.worker = this.spawn();
  }

  get running() {
    return this.pending !== null;
  }

  // Resolves with {result, ms}; rejects when the run fails in the worker.
  run(source, maxSteps) {
    return this.request({ source, maxSteps });
  }

  // A command of the stepping run that lives in the worker's instance:
  // resolves with {state, ms}; onProgress(state) hears of a Continue's
  // progress. Stop ends it with the worker.
  debug(message, onProgress = null) {
    return this.request({ debug: 'step', ...message }, onProgress);
  }

  // A message that gets no answer (a breakpoint set or cleared), queued
  // behind the one the worker is busy with.
  send(message) {
    this.worker.postMessage(message);
  }

  request(message, onProgress = null) {
    this.stop();
    return new Promise((resolve, reject) => {
      this.pending = { resolve, reject };
      this.worker.onmessage = ({ data }) => {
        if (data.progress) onProgress?.(data.progress);
        else if (data.failure) this.fail(data.failure);
        else this.settle('resolve', data);
      };
      this.worker.onerror = (event) => {
        event.preventDefault();
        this.fail(event.message || 'the worker failed');
      };
      this.worker.postMessage(message);
    });
  }

  // A worker whose instance failed is not used again.
  fail(message) {
    this.replace();
    this.settle('reject', new Error(message));
  }

  settle(how, value) {
    const pending = this.pending;
    this.pending = null;
    pending?.[how](value);
  }

  // Ends the running program, if any; its promise never settles.
  stop() {
    if (!this.running) return false;
    this.replace();
    this.pending = null;
    return true;
  }
}
