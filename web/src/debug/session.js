// A debugging session: the stepping run lives in the runner's worker; this
// sends it the commands from the buttons and keys, and shows each state it
// answers with in the editor (the current line), the code view (the current
// triple) and the Variables panel. Stop terminates the worker, so a
// Continue into an endless loop ends too; an edit of the source ends the
// session.

// The worker's command numbers (see unitc_debug_step).
export const COMMANDS = { triple: 0, line: 1, over: 2, out: 3, continue: 4 };

// The keys of common debuggers, while a session is open.
const KEYS = { F10: 'over', F11: 'line', 'Alt+F11': 'triple', 'Shift+F11': 'out', F5: 'continue' };

export function keyCommand(event) {
  const name = `${event.altKey ? 'Alt+' : ''}${event.shiftKey ? 'Shift+' : ''}${event.key}`;
  return KEYS[name] ?? null;
}

export class DebugSession {
  // runner: the Runner; show(state, previous, ms): draws a state; onEnd():
  // the session is over (its last state stays shown).
  constructor(runner, { show, onEnd, onBusy }) {
    this.runner = runner;
    this.show = show;
    this.onEnd = onEnd;
    this.onBusy = onBusy;
    this.state = null;
    this.busy = false;
    this.lastMs = 0;
  }

  get open() {
    return this.state !== null && !this.state.ended;
  }

  async start(source, maxSteps, breaks) {
    return this.send({ debug: 'start', source, maxSteps, breaks });
  }

  // Runs a step (a name of COMMANDS); resolves with the new state, or null
  // when the session is not open or still busy with the last one.
  async command(name) {
    if (!this.open || this.busy) return null;
    return this.send({ command: COMMANDS[name] });
  }

  breakpoint(line, on) {
    if (this.open) this.runner.send({ debug: 'break', line, on });
  }

  async send(message) {
    this.setBusy(true);
    const started = performance.now();
    let reply;
    try {
      reply = await this.runner.debug(message);
    } catch (error) {
      reply = { state: failedState(error.message) };
    }
    const previous = this.state;
    this.state = reply.state;
    this.setBusy(false);
    this.show(this.state, previous);
    this.lastMs = performance.now() - started;
    if (this.state.ended) this.onEnd(this.state);
    return this.state;
  }

  setBusy(busy) {
    this.busy = busy;
    this.onBusy(busy);
  }

  // Ends the session: a step in progress (an endless Continue) ends with
  // the worker, which is replaced; the stepping run in an idle worker is
  // simply left behind, and the next session replaces it.
  stop() {
    if (!this.open && !this.busy) return false;
    const wasBusy = this.runner.stop();
    const previous = this.state;
    this.state = { ...(previous ?? emptyState()), reason: 'stopped', ended: true, message: wasBusy ? 'Stopped while running.' : '' };
    this.busy = false;
    this.onBusy(false);
    this.show(this.state, null);
    this.onEnd(this.state);
    return true;
  }

  // Forgets the session without showing anything (the source changed).
  end() {
    if (this.busy) this.runner.stop();
    const was = this.state !== null;
    this.state = null;
    this.busy = false;
    this.onBusy(false);
    return was;
  }
}

function emptyState() {
  return { reason: 'stopped', message: '', triple: 0, line: 0, steps: 0, last_step: '', globals: [], frames: [], ended: true };
}

function failedState(message) {
  return { ...emptyState(), reason: 'failed', message };
}
