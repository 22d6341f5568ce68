// A debugging session: the stepping run lives in the runner's worker; this
// sends it the commands from the buttons and keys, and shows each state it
// answers with in the editor (the current line), the code view and the
// listing (the current triple) and the Variables panel. A Continue reports
// its progress as it goes, and Stop asks the worker to stop it where it
// stands; any other command that does not come back (a step over a call
// that never returns) ends with the worker, which is replaced. An edit of
// the source ends the session.

// The worker's command numbers (see unitc_debug_step; -1 runs nothing).
export const COMMANDS = { triple: 0, line: 1, over: 2, out: 3, continue: 4, none: -1 };

// The keys of common debuggers, while a session is open.
const KEYS = { F10: 'over', F11: 'line', 'Alt+F11': 'triple', 'Shift+F11': 'out', F5: 'continue' };

// How long Stop waits for a Continue to stop where it stands before it
// ends the worker instead.
const STOP_WAIT_MS = 2000;

export function keyCommand(event) {
  const name = `${event.altKey ? 'Alt+' : ''}${event.shiftKey ? 'Shift+' : ''}${event.key}`;
  return KEYS[name] ?? null;
}

export class DebugSession {
  // runner: the Runner; show(state, previous, {refresh}): draws a state
  // (previous null: no values to compare with; refresh: the same state with
  // another page of an array); progress(state): a Continue under
  // way, paused for a moment at `state`; view(): what the Variables panel shows ({rows,
  // first}); onEnd(): the session is over (its last state stays shown).
  constructor(runner, { show, progress, view, onEnd, onBusy }) {
    this.runner = runner;
    this.show = show;
    this.progress = progress;
    this.view = view;
    this.onEnd = onEnd;
    this.onBusy = onBusy;
    this.state = null;
    this.busy = null;  // the command under way, if any
    this.stopTimer = 0;
    this.lastMs = 0;
  }

  get open() {
    return this.state !== null && !this.state.ended;
  }

  async start(source, maxSteps, breaks) {
    return this.send({ debug: 'start', source, maxSteps, breaks }, 'start');
  }

  // Runs a step (a name of COMMANDS); resolves with the new state, or null
  // when the session is not open or still busy with the last one.
  async command(name) {
    if (!this.open || this.busy) return null;
    return this.send({ command: COMMANDS[name] }, name);
  }

  // The state as it stands, again, with another page of an array: the
  // values marked changed stay as they were.
  async refresh() {
    if (this.state === null || this.busy || !this.state.globals) return null;
    return this.send({ command: COMMANDS.none }, 'none');
  }

  breakpoint(line, on) {
    if (this.open) this.runner.send({ debug: 'break', line, on });
  }

  async send(message, name) {
    this.setBusy(name);
    const started = performance.now();
    let reply;
    try {
      reply = await this.runner.debug({ ...message, view: this.view() },
        (progress) => this.progress(progress));
    } catch (error) {
      reply = { state: failedState(error.message) };
    }
    clearTimeout(this.stopTimer);
    if (this.busy !== name) return this.state;  // stopped or ended meanwhile
    if (name === 'none') {
      // Another page: the run has not moved, and a worker that was replaced
      // since has no session to read (null).
      if (reply.state) {
        const { globals, frames, frame_count: frameCount } = reply.state;
        this.state = { ...this.state, globals, frames, frame_count: frameCount };
      }
      this.setBusy(null);
      if (reply.state) this.show(this.state, null, { refresh: true });
      return this.state;
    }
    const previous = this.state;
    this.state = reply.state;
    this.setBusy(null);
    this.show(this.state, previous);
    this.lastMs = performance.now() - started;
    if (this.state.ended) this.onEnd(this.state);
    return this.state;
  }

  setBusy(name) {
    this.busy = name;
    this.onBusy(name !== null);
  }

  // Ends the session. A Continue stops where it stands, and the state there
  // is shown; another command in progress ends with the worker, which is
  // replaced; the stepping run in an idle worker is simply left behind, and
  // the next session replaces it.
  stop() {
    if (!this.open && !this.busy) return false;
    if (this.busy === 'continue') {
      this.runner.send({ debug: 'stop' });
      clearTimeout(this.stopTimer);
      this.stopTimer = setTimeout(() => this.stopNow(), STOP_WAIT_MS);
      return true;
    }
    this.stopNow();
    return true;
  }

  stopNow() {
    const wasBusy = this.runner.stop();
    const previous = this.state;
    this.state = { ...(previous ?? emptyState()), reason: 'stopped', ended: true, message: wasBusy ? 'Stopped while running.' : '' };
    this.setBusy(null);
    this.show(this.state, null);
    this.onEnd(this.state);
  }

  // Forgets the session without showing anything (the source changed).
  end() {
    clearTimeout(this.stopTimer);
    if (this.busy) this.runner.stop();
    const was = this.state !== null || this.busy !== null;
    this.state = null;
    this.setBusy(null);
    return was;
  }
}

function emptyState() {
  return { reason: 'stopped', message: '', triple: 0, line: 0, steps: 0, last_step: '', globals: [], frames: [], ended: true };
}

function failedState(message) {
  return { ...emptyState(), reason: 'failed', message };
}
