// The page's side of debugging: the Debug button and the step buttons, the
// debuggers' keys, and the drawing of each state the session answers with.
import { VariablesView } from '../views/variables.js';
import { DebugSession, keyCommand } from './session.js';

const $ = (id) => document.getElementById(id);

export class DebugControls {
  // playground: the page (its runner, editor, code view, tabs).
  constructor(playground) {
    this.page = playground;
    this.variables = new VariablesView($('view-debug'), { onPage: () => this.session.refresh() });
    this.session = new DebugSession(playground.runner, {
      show: (state, previous, options) => this.show(state, previous, options),
      progress: (state) => this.progress(state),
      view: () => this.variables.view(),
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

  // A breakpoint set or cleared in the editor. One on a line without code
  // takes effect on the next line with code (or on entry to a procedure
  // whose heading it is); the page says where.
  breakpoint(line, on) {
    this.session.breakpoint(line, on);
    const page = this.page;
    if (!on) {
      page.notice.clear('breakpoint');
      return;
    }
    page.refreshIfChanged();
    const place = page.compiler.placeBreakpoint(line);
    if (place.kind === 'line' && place.line !== line) {
      page.notice.show('breakpoint', `Line ${line} has no code: its breakpoint stops the run at line ${place.line}, the next line with code.`);
    } else if (place.kind === 'none') {
      page.notice.show('breakpoint', `Line ${line} comes after the last line with code: its breakpoint never stops the run.`);
    } else {
      page.notice.clear('breakpoint');
    }
  }

  // Stop: ends a session; false when there is none.
  stop() {
    return this.session.stop();
  }

  // The session ends and its marks go: the source changed (and its values
  // go too), or Run starts (`clear` false: they stay until the source changes).
  end({ clear = true } = {}) {
    if (this.session.end()) {
      this.setOpen(false);
      this.showWhere(0, 0);
    }
    if (clear && this.variables.state) this.variables.clear();
  }

  showWhere(line, triple) {
    const page = this.page;
    page.editor.showDebugLine(line);
    page.codeView.showCurrent(triple);
    page.listing.showCurrent(triple);
  }

  // A Continue under way: where it has got to, and the values there.
  progress(state) {
    this.variables.render({ ...state, reason: 'running' });
    this.showWhere(state.line, state.triple);
  }

  show(state, previous, options) {
    const page = this.page;
    this.variables.render(state, previous, options);
    if (options?.refresh) return;
    this.showWhere(state.ended ? 0 : state.line, state.ended ? 0 : state.triple);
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
