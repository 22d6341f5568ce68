// What the editor knows about names from the compiler's analysis: a hover
// that gives the kind and unit of a name (and the unit of an expression at
// its operator or parentheses), go to definition with Ctrl+click (Cmd+click
// on a Mac) or F12, and the other occurrences of the name at the cursor
// marked in the visible text.
//
// The analysis belongs to the text it was made from: an edit drops it, and
// the next compilation brings a new one. A hover or a jump asked for in
// between first calls `ensureCurrent`, which compiles the text at once.
import { StateEffect, StateField } from '@codemirror/state';
import { Decoration, EditorView, ViewPlugin, hoverTooltip, keymap } from '@codemirror/view';

import { ProgramAnalysis } from './analysis.js';
import { el } from './dom.js';
import { spanRange, toPlace } from './positions.js';

const setAnalysis = StateEffect.define();

const analysisField = StateField.define({
  create: () => null,
  update(analysis, tr) {
    for (const e of tr.effects) if (e.is(setAnalysis)) return e.value;
    return tr.docChanged ? null : analysis;
  },
});

const occurrenceMark = Decoration.mark({ class: 'cm-occurrence' });
const declarationMark = Decoration.mark({ class: 'cm-occurrence cm-occurrence-declaration' });

// The declaration (id) of the name at or just before the cursor, or -1.
function declarationAtCursor(state) {
  const analysis = state.field(analysisField);
  if (!analysis) return -1;
  const head = state.selection.main.head;
  const o = analysis.occurrenceAt(toPlace(state.doc, head), { touching: true });
  return o ? o.declaration : -1;
}

// Marks the occurrences of one declaration that lie in `ranges` (the
// visible text): a name used ten thousand times costs only what is shown.
function occurrenceDecorations(state, id, ranges) {
  const analysis = state.field(analysisField);
  if (!analysis || id < 0) return Decoration.none;
  const { doc } = state;
  const uses = analysis.usesOf(id);
  const marks = [];
  for (const { from, to } of ranges) {
    const first = doc.lineAt(from).number;
    const last = doc.lineAt(to).number;
    for (const o of uses) {
      if (o.span.line < first) continue;
      if (o.span.line > last) break;
      const range = spanRange(doc, o.span);
      if (range && range.to > range.from) {
        marks.push((o.is_declaration ? declarationMark : occurrenceMark).range(range.from, range.to));
      }
    }
  }
  return Decoration.set(marks, true);
}

const occurrenceHighlighter = ViewPlugin.fromClass(class {
  constructor(view) {
    this.id = declarationAtCursor(view.state);
    this.decorations = occurrenceDecorations(view.state, this.id, view.visibleRanges);
  }

  update(update) {
    const renewed = update.startState.field(analysisField) !== update.state.field(analysisField);
    if (!renewed && !update.selectionSet && !update.viewportChanged) return;
    const id = declarationAtCursor(update.state);
    if (id === this.id && !renewed && !update.viewportChanged) return;
    this.id = id;
    this.decorations = occurrenceDecorations(update.state, id, update.view.visibleRanges);
  }
}, { decorations: (plugin) => plugin.decorations });

// The tooltip's content: a line in the code's font, and a plain line.
function tooltipContent({ title, detail }) {
  return el('div', { class: 'cm-name-info' },
    el('div', { class: 'cm-name-title', text: title }),
    detail ? el('div', { class: 'cm-name-detail', text: detail }) : null);
}

function hoverSource(ensureCurrent) {
  return (view, pos, side) => {
    ensureCurrent();
    const analysis = view.state.field(analysisField);
    if (!analysis) return null;
    const { doc } = view.state;
    // The pointer on the right half of a character stands before the next.
    const at = toPlace(doc, side < 0 && pos > 0 ? pos - 1 : pos);
    const o = analysis.occurrenceAt(at);
    const x = o ? null : analysis.expressionAt(at);
    const about = o ? analysis.describeOccurrence(o) : x && analysis.describeExpression(x);
    if (!about) return null;
    const range = spanRange(doc, o ? o.span : x.op);
    return { pos: range.from, end: range.to, above: true, create: () => ({ dom: tooltipContent(about) }) };
  };
}

// Puts the cursor on the declaration of the name at `pos`. False when no
// declared name is there.
function goToDefinition(view, pos, ensureCurrent) {
  ensureCurrent();
  const analysis = view.state.field(analysisField);
  if (!analysis) return false;
  const o = analysis.occurrenceAt(toPlace(view.state.doc, pos), { touching: true });
  const d = o && analysis.declaration(o.declaration);
  const range = d && spanRange(view.state.doc, d.span);
  if (!range) return false;
  view.dispatch({
    selection: { anchor: range.from, head: range.to },
    effects: EditorView.scrollIntoView(range.from, { y: 'nearest', yMargin: 40 }),
    userEvent: 'select.definition',
  });
  return true;
}

// The editor extension, and `show(view, json)` for each new analysis (the
// compile document's "analysis" object; null or absent for none).
// `ensureCurrent()` compiles the editor's text if it changed since.
export function nameFeatures({ ensureCurrent }) {
  const extension = [
    analysisField,
    occurrenceHighlighter,
    hoverTooltip(hoverSource(ensureCurrent), { hoverTime: 300 }),
    keymap.of([{ key: 'F12', run: (view) => goToDefinition(view, view.state.selection.main.head, ensureCurrent) }]),
    EditorView.domEventHandlers({
      mousedown(event, view) {
        if (event.button !== 0 || !(event.ctrlKey || event.metaKey)) return false;
        const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
        if (pos === null || !goToDefinition(view, pos, ensureCurrent)) return false;
        event.preventDefault();
        view.focus();
        return true;
      },
    }),
  ];
  const show = (view, json) => {
    view.dispatch({ effects: setAnalysis.of(json ? new ProgramAnalysis(json) : null) });
  };
  return { extension, show };
}
