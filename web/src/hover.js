// What the editor knows about names, asked of the compiler's WebAssembly
// instance (the same answers as the language server's): a hover that gives
// the kind and unit of a name (and the unit of an expression at its
// operator or parentheses), go to definition with Ctrl+click (Cmd+click on
// a Mac) or F12, and the other occurrences of the name at the cursor marked
// in the visible text.
//
// The instance answers about the text it compiled last for the editor: an
// edit drops the answers, and the next compilation brings them back. A
// hover or a jump asked for in between first calls `ensureCurrent`, which
// compiles the text at once.
import { StateEffect, StateField } from '@codemirror/state';
import { Decoration, EditorView, ViewPlugin, hoverTooltip, keymap } from '@codemirror/view';

import { el } from './dom.js';
import { spanRange, toPlace } from './positions.js';

const setAnswers = StateEffect.define();

// The compiler that answers about the editor's text, or null.
const answersField = StateField.define({
  create: () => null,
  update(answers, tr) {
    for (const e of tr.effects) if (e.is(setAnswers)) return e.value;
    return tr.docChanged ? null : answers;
  },
});

const occurrenceMark = Decoration.mark({ class: 'cm-occurrence' });
const declarationMark = Decoration.mark({ class: 'cm-occurrence cm-occurrence-declaration' });

// The occurrences in `ranges` (the visible text) of what the name at or
// just before the cursor denotes: a name used ten thousand times costs
// only what is shown.
function occurrenceDecorations(state, ranges) {
  const answers = state.field(answersField);
  if (!answers) return Decoration.none;
  const { doc } = state;
  const at = toPlace(doc, state.selection.main.head);
  const marks = [];
  for (const { from, to } of ranges) {
    for (const o of answers.occurrences(at, doc.lineAt(from).number, doc.lineAt(to).number)) {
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
    this.decorations = occurrenceDecorations(view.state, view.visibleRanges);
  }

  update(update) {
    const renewed = update.startState.field(answersField) !== update.state.field(answersField);
    if (!renewed && !update.selectionSet && !update.viewportChanged) return;
    this.decorations = occurrenceDecorations(update.state, update.view.visibleRanges);
  }
}, { decorations: (plugin) => plugin.decorations });

// The tooltip's content: a line in the code's font, and a plain line.
function tooltipContent({ code, note }) {
  return el('div', { class: 'cm-name-info' },
    el('div', { class: 'cm-name-title', text: code }),
    note ? el('div', { class: 'cm-name-detail', text: note }) : null);
}

function hoverSource(ensureCurrent) {
  return (view, pos, side) => {
    ensureCurrent();
    const answers = view.state.field(answersField);
    if (!answers) return null;
    const { doc } = view.state;
    // The pointer on the right half of a character stands before the next.
    const offset = side < 0 && pos > 0 ? pos - 1 : pos;
    const about = answers.hover(toPlace(doc, offset));
    const range = about && spanRange(doc, about.span);
    // A name answers for the place just after it too; the pointer there is
    // on whatever follows.
    if (!range || offset >= range.to) return null;
    return { pos: range.from, end: range.to, above: true, create: () => ({ dom: tooltipContent(about) }) };
  };
}

// Puts the cursor on the declaration of the name at `pos`. False when no
// declared name is there.
function goToDefinition(view, pos, ensureCurrent) {
  ensureCurrent();
  const answers = view.state.field(answersField);
  if (!answers) return false;
  const span = answers.definition(toPlace(view.state.doc, pos));
  const range = span && spanRange(view.state.doc, span);
  if (!range) return false;
  view.dispatch({
    selection: { anchor: range.from, head: range.to },
    effects: EditorView.scrollIntoView(range.from, { y: 'nearest', yMargin: 40 }),
    userEvent: 'select.definition',
  });
  return true;
}

// The editor extension, and `show(view, compiler)` once the compiler has
// compiled the editor's text for it (null: no answers). `ensureCurrent()`
// compiles the editor's text if it changed since.
export function nameFeatures({ ensureCurrent }) {
  const extension = [
    answersField,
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
  const show = (view, compiler) => {
    view.dispatch({ effects: setAnswers.of(compiler) });
  };
  return { extension, show };
}
