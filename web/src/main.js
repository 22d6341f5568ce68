// The playground: compiles the editor's text as it is typed (after a short
// pause), shows the listing, the code, the symbols and the problems, and
// runs the program in a worker on request.
import examples from 'unitc:examples';

import { compileModule, loadCompiler } from './compiler.js';
import { diagnosticCount } from './diagnostics.js';
import { DebugControls } from './debug/controls.js';
import { createEditor } from './editor.js';
import { readSource, readUnits, writeSource } from './fragment.js';
import { nameFeatures } from './hover.js';
import { Notice } from './notice.js';
import { Runner, loaderScript, runInPage, workerScript } from './runner.js';
import { CompileSteps } from './steps/view.js';
import { Tabs } from './tabs.js';
import { CodeView } from './views/code.js';
import { ListingView } from './views/listing.js';
import { renderProblems } from './views/problems.js';
import { renderRun, renderRunning, renderStopped } from './views/run.js';
import { renderSymbols } from './views/symbols.js';

// The pause after the last keystroke before the text is compiled again.
const DEBOUNCE_MS = 150;
// The pause before the address is updated: replacing it is slow for a long
// program, and it need not hold up the views.
const ADDRESS_DELAY_MS = 400;
// The example shown when the address holds no program.
const DEFAULT_EXAMPLE = 'speed';

const $ = (id) => document.getElementById(id);

function statusText(result) {
  if (result.failure) return result.failure;
  const counts = {};
  for (const d of result.diagnostics) counts[d.kind] = (counts[d.kind] ?? 0) + 1;
  const parts = Object.entries(counts).map(([kind, n]) => `${n} ${kind}${n === 1 ? '' : 's'}`);
  if (result.diagnostics_omitted) parts.push(`${result.diagnostics_omitted} more not listed`);
  if (result.status === 1) parts.unshift('the parser gave up');
  return parts.length ? parts.join(', ') : 'compiled without problems';
}

function fillExamples(select) {
  for (const example of examples) {
    select.append(new Option(`${example.name}.u`, example.name));
  }
}

// What the page says about a damaged link.
function damageNotice(damaged) {
  const places = damaged === 1 ? 'one place' : `${damaged} places`;
  return `This link is damaged: ${places} could not be decoded and ${damaged === 1 ? 'is' : 'are'} shown as written. `
    + 'The address is left as it was until you edit the program.';
}

class Playground {
  constructor(compiler, runner) {
    this.compiler = compiler;
    this.runner = runner;
    this.result = null;
    // The text of the last compilation, and the text the address holds.
    this.compiledSource = null;
    this.addressSource = null;
    this.timer = 0;
    this.lastRefreshMs = 0;
    this.addressTimer = 0;
    this.notice = new Notice($('notice'));
    // The code view scrolls to the current triple when its tab is chosen.
    this.tabs = new Tabs($('views-tabs'), (name) => {
      if (name === 'code') this.codeView?.revealCurrent();
    });
    this.listing = new ListingView($('listing'));
    this.codeView = new CodeView($('view-code'), {
      onHover: (triple) => this.editor.showLinked(triple ? triple.span : null),
      onPick: (triple) => this.editor.select(triple.span),
    });
    const linked = readSource();
    if (linked?.damaged) this.notice.show('link', damageNotice(linked.damaged));
    // A link's program is in the address already.
    this.addressSource = linked?.text ?? null;
    // The units mode: the switch, kept in the address with the program.
    this.units = readUnits();
    this.addressUnits = this.units;
    $('units').checked = this.units === 'dimensional';
    const start = linked?.text ?? this.example(DEFAULT_EXAMPLE)?.source ?? examples[0]?.source ?? '';
    this.names = nameFeatures({ ensureCurrent: () => this.refreshIfChanged() });
    this.editor = createEditor($('editor'), {
      doc: start,
      onChange: () => {
        this.debug?.end();
        this.steps?.end();
        this.schedule();
      },
      onCursorLine: (line) => this.codeView.highlightLine(line),
      onHoverLine: (line) => this.codeView.highlightLine(line || this.cursorLine()),
      onRun: () => this.run(),
      extensions: this.names.extension,
      onBreakpoint: (line, on) => this.debug?.breakpoint(line, on),
    });
    this.debug = new DebugControls(this);
    this.steps = new CompileSteps(this, $('view-steps'));
    this.wireControls();
    this.refresh();
  }

  example(name) {
    return examples.find((e) => e.name === name);
  }

  cursorLine() {
    const state = this.editor.view.state;
    return state.doc.lineAt(state.selection.main.head).number;
  }

  wireControls() {
    const select = $('examples');
    fillExamples(select);
    select.addEventListener('change', () => {
      const example = this.example(select.value);
      if (example) this.load(example.source);
    });
    $('units').addEventListener('change', () => {
      this.units = $('units').checked ? 'dimensional' : 'standard';
      this.refresh();
    });
    $('run').addEventListener('click', () => this.run());
    $('stop').addEventListener('click', () => this.stop());
    $('compile-steps').addEventListener('click', () => {
      this.refreshIfChanged();
      this.tabs.select('steps');
      this.steps.start();
    });
    document.addEventListener('keydown', (event) => {
      if (this.debug.onKey(event)) return;
      if (event.key === 'Escape' && (this.runner.running || this.debug.active)) this.stop();
      else if (event.key === 'Enter' && (event.ctrlKey || event.metaKey) && !event.defaultPrevented) this.run();
      else return;
      event.preventDefault();
    });
    window.addEventListener('hashchange', () => {
      const linked = readSource();
      const units = readUnits();
      if (linked !== null && units !== this.units) {
        this.units = units;
        this.addressUnits = units;
        $('units').checked = units === 'dimensional';
        if (linked.text === this.editor.text()) this.refresh();
      }
      if (linked === null || linked.text === this.editor.text()) return;
      if (linked.damaged) this.notice.show('link', damageNotice(linked.damaged));
      this.addressSource = linked.text;
      this.load(linked.text);
    });
  }

  load(source) {
    this.editor.setText(source);
    this.refresh();
  }

  schedule() {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.refresh(), DEBOUNCE_MS);
  }

  // Compiles the current text and redraws every view.
  refresh() {
    clearTimeout(this.timer);
    const started = performance.now();
    const source = this.editor.text();
    let result;
    try {
      result = this.compiler.compile(source, { forEditor: true, units: this.units });
    } catch (error) {
      $('status').textContent = `The compiler failed: ${error.message}`;
      return;
    }
    this.result = result;
    this.compiledSource = source;
    this.listing.render(result.listing);
    this.codeView.render(result);
    this.codeView.highlightLine(this.cursorLine());
    renderSymbols($('view-symbols'), result, (span) => this.editor.select(span));
    renderProblems($('view-problems'), result, (span) => this.editor.select(span));
    this.tabs.label('problems', `Problems (${diagnosticCount(result)})`);
    this.editor.showDiagnostics(result.diagnostics);
    this.names.show(this.editor.view, this.compiler);
    $('run').disabled = false;
    $('debug').disabled = false;
    $('compile-steps').disabled = false;
    this.scheduleAddress(source);
    const select = $('examples');
    select.value = examples.find((e) => e.source === source)?.name ?? '';
    this.lastRefreshMs = performance.now() - started;
    $('status').textContent = `${statusText(result)} · ${this.lastRefreshMs.toFixed(1)} ms`;
  }

  // Keeps the program in the address once typing pauses: not when the
  // address holds it already (a damaged link stays as it came until the
  // program is edited), and not when it is too large for an address.
  scheduleAddress(source) {
    clearTimeout(this.addressTimer);
    if (source === this.addressSource && this.units === this.addressUnits) return;
    this.addressTimer = setTimeout(() => {
      this.addressSource = source;
      this.addressUnits = this.units;
      this.notice.clear('link');
      if (writeSource(source, this.units)) {
        this.notice.clear('address');
      } else {
        const size = `${(encodeURIComponent(source).length / 1048576).toFixed(1)} MB`;
        this.notice.show('address', `This program is too large to keep in the address (${size} encoded); `
          + 'the address holds no program until it is shorter.');
      }
    }, ADDRESS_DELAY_MS);
  }

  // Compiles only when the text changed since the last compilation.
  refreshIfChanged() {
    if (this.editor.text() !== this.compiledSource) this.refresh();
    else clearTimeout(this.timer);
  }

  async run() {
    this.debug.end({ clear: false });
    this.refreshIfChanged();
    const maxSteps = Math.max(0, Number($('steps').value) || 0);
    this.setRunning(true);
    renderRunning($('view-run'));
    this.showRunView();
    this.editor.showRuntimeError(null);
    try {
      const { result, ms } = await this.runner.run(this.editor.text(), maxSteps);
      renderRun($('view-run'), result, ms);
      this.editor.showRuntimeError(result.outcome === 'runtime error' ? result.line : null);
    } catch (error) {
      renderRun($('view-run'), { outcome: 'failed', message: error.message, steps: 0, output: '' }, 0);
    }
    this.setRunning(false);
    this.showRunView();
  }

  // Chooses the run's tab and, where the panes stand one above the other
  // (a phone), scrolls the page to it.
  showRunView() {
    this.tabs.select('run');
    $('views-pane').scrollIntoView({ block: 'start' });
  }

  stop() {
    if (this.debug.stop()) return;
    if (!this.runner.stop()) return;
    renderStopped($('view-run'));
    this.showRunView();
    this.setRunning(false);
  }

  setRunning(running) {
    $('stop').disabled = !running;
    document.body.classList.toggle('running', running);
  }
}

async function main() {
  // The module and the worker's script are fetched now, so that Run needs
  // the network neither the first time nor after Stop; the loader once, for
  // the page and the worker both.
  const loading = loaderScript();
  const [module, script] = await Promise.all([
    compileModule(), loading.then((text) => workerScript(text)), loading.then(runInPage)]);
  const compiler = await loadCompiler(module);
  // Exposed for the browser test, which drives and times the page.
  window.playground = new Playground(compiler, new Runner(script, module));
  document.body.classList.add('ready');
}

main().catch((error) => {
  $('status').textContent = `The compiler could not be loaded: ${error.message}`;
});
