// The page's side of debugging: the Debug button and the step buttons, the
// debuggers' keys, and the drawing of each state the session answers with.
import { VariablesView } from '../views/variables.js';
import { DebugSession, keyCommand } from './session.js';

const $ = (id) => document.getElementById(id);

export class DebugControls {
  // playground: the page (its runner, editor, code view, tabs).
  constructor(playground) {
    this.page = playground;
    this.variables = new VariablesView($('view-debug'));
    this.session = new DebugSession(playground.runner, {
      show: (state, previous) => this.show(state, previous),
      onEnd: () => this.setOpen(false),
      onBusy: (busy) => this.setBusy(busy),
    });
    this.controls = $('debug-controls');
    $('debug').addEventListener('click', () => this.start());
    for (const button of this.controls.querySelectorAll('[data-step]')) {
      button.addEventListener('click', () => this.session.command(button.dataset.step));
    }
  }

  get active() {
    return this.session.open || this.session.busy;
  }

  async start() {
    const page = this.page;
    page.refreshIfChanged();
    page.editor.showRuntimeError(null);
    this.setOpen(true);
    // The Variables tab comes forward once, for the session's first state;
    // later steps leave the tab the user chose.
    this.firstState = true;
    const maxSteps = Math.max(0, Number($('steps').value) || 0);
    await this.session.start(page.editor.text(), maxSteps, page.editor.breakpoints());
  }

  // A key of the debuggers while a session is open; true when it was taken.
  onKey(event) {
    const name = this.session.open ? keyCommand(event) : null;
    if (!name) return false;
    event.preventDefault();
    this.session.command(name);
    return true;
  }

  breakpoint(line, on) {
    this.session.breakpoint(line, on);
  }

  // Stop: ends a session; false when there is none.
  stop() {
    return this.session.stop();
  }

  // The source changed: the session ends, and its marks go.
  end() {
    if (!this.session.end()) return;
    this.setOpen(false);
    this.page.editor.showDebugLine(0);
    this.page.codeView.showCurrent(0);
  }

  show(state, previous) {
    const page = this.page;
    this.variables.render(state, previous);
    const where = state.ended ? 0 : state.line;
    page.editor.showDebugLine(where);
    page.codeView.showCurrent(state.ended ? 0 : state.triple);
    if (state.reason === 'runtime error') page.editor.showRuntimeError(state.line);
    if (this.firstState) page.tabs.select('debug');
    this.firstState = false;
  }

  setOpen(open) {
    this.controls.hidden = !open;
    document.body.classList.toggle('debugging', open);
    this.setBusy(this.session.busy);
  }

  setBusy(busy) {
    for (const button of this.controls.querySelectorAll('[data-step]')) button.disabled = busy || !this.session.open;
    $('stop').disabled = !(busy || this.session.open) && !this.page.runner.running;
  }
}
