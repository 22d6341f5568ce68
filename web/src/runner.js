// Runs programs in a worker. Stopping terminates the worker outright (an
// endless loop never returns to look at a flag); the next run starts a
// fresh one.
export class Runner {
  constructor(workerUrl) {
    this.workerUrl = workerUrl;
    this.worker = null;
    this.pending = null;
  }

  get running() {
    return this.pending !== null;
  }

  // Resolves with {result, ms}; rejects when the worker fails.
  run(source, maxSteps) {
    this.stop();
    this.worker ??= new Worker(this.workerUrl);
    return new Promise((resolve, reject) => {
      this.pending = { resolve, reject };
      this.worker.onmessage = (event) => this.settle('resolve', event.data);
      this.worker.onerror = (event) => {
        // A worker whose module failed is not used again.
        this.worker.terminate();
        this.worker = null;
        this.settle('reject', new Error(event.message || 'the worker failed'));
      };
      this.worker.postMessage({ source, maxSteps });
    });
  }

  settle(how, value) {
    const pending = this.pending;
    this.pending = null;
    pending?.[how](value);
  }

  // Ends the running program, if any; its promise never settles.
  stop() {
    if (!this.running) return false;
    this.worker.terminate();
    this.worker = null;
    this.pending = null;
    return true;
  }
}
