// The source editor: CodeMirror with line numbers, the language's
// highlighting, the compiler's diagnostics as underlines, and two kinds of
// line highlight: the lines linked to the triple under the pointer, and the
// line where a run stopped with an error; and the debugger's breakpoints and
// current line.
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { HighlightStyle, syntaxHighlighting, bracketMatching } from '@codemirror/language';
import { setDiagnostics } from '@codemirror/lint';
import { EditorState, StateEffect, StateField } from '@codemirror/state';
import {
  Decoration, EditorView, drawSelection, highlightActiveLine, highlightActiveLineGutter,
  keymap, lineNumbers,
} from '@codemirror/view';
import { tags } from '@lezer/highlight';

import { breakpointLines, debugMarks, showCurrentLine } from './debug/marks.js';
import { diagnosticLine } from './diagnostics.js';
import { unitcLanguage } from './language.js';
import { spanRange, widenToToken } from './positions.js';

// Colours come from the page's CSS variables, so that light and dark follow
// the system setting without a second theme.
const highlightStyle = HighlightStyle.define([
  { tag: tags.keyword, color: 'var(--tok-keyword)', fontWeight: '600' },
  { tag: tags.comment, color: 'var(--tok-comment)', fontStyle: 'italic' },
  { tag: tags.number, color: 'var(--tok-number)' },
  { tag: tags.operator, color: 'var(--tok-operator)' },
  { tag: tags.typeName, color: 'var(--tok-cast)' },
  { tag: tags.invalid, color: 'var(--tok-invalid)', textDecoration: 'underline wavy' },
]);

const theme = EditorView.theme({
  '&': { height: '100%', backgroundColor: 'var(--bg)', color: 'var(--fg)' },
  '.cm-scroller': { fontFamily: 'var(--mono)', lineHeight: '1.5' },
  '.cm-gutters': { backgroundColor: 'var(--bg-soft)', color: 'var(--fg-soft)', border: 'none' },
  '.cm-activeLine': { backgroundColor: 'var(--active-line)' },
  '.cm-activeLineGutter': { backgroundColor: 'var(--active-line)' },
  '&.cm-focused .cm-cursor': { borderLeftColor: 'var(--fg)' },
  '&.cm-focused .cm-selectionBackground, .cm-selectionBackground': { backgroundColor: 'var(--selection)' },
  '.cm-linked-line': { backgroundColor: 'var(--linked)' },
  '.cm-linked-span': { outline: '1px solid var(--linked-edge)', borderRadius: '2px' },
  '.cm-runtime-error-line': { backgroundColor: 'var(--error-bg)' },
  '.cm-occurrence': { backgroundColor: 'var(--occurrence)', borderRadius: '2px' },
  '.cm-occurrence-declaration': { outline: '1px solid var(--occurrence-edge)' },
  '.cm-tooltip': {
    backgroundColor: 'var(--bg-soft)', color: 'var(--fg)', border: '1px solid var(--border)',
    borderRadius: '4px', boxShadow: '0 2px 8px rgba(0, 0, 0, 0.18)',
  },
  '.cm-name-info': { padding: '4px 8px', maxWidth: '40em' },
  '.cm-name-title': { fontFamily: 'var(--mono)', fontWeight: '600' },
  '.cm-name-detail': { color: 'var(--fg-soft)' },
  '.cm-debug-line': { backgroundColor: 'var(--debug-line)' },
});

const setLinked = StateEffect.define();
const setRuntimeError = StateEffect.define();

// A decoration set that an effect replaces whole (built by `build`).
function replaceableDecorations(effect, build) {
  return StateField.define({
    create: () => Decoration.none,
    update(decorations, tr) {
      for (const e of tr.effects) if (e.is(effect)) return build(tr.state.doc, e.value);
      return tr.docChanged ? Decoration.none : decorations;
    },
    provide: (field) => EditorView.decorations.from(field),
  });
}

const linkedLine = Decoration.line({ class: 'cm-linked-line' });
const linkedSpan = Decoration.mark({ class: 'cm-linked-span' });
const errorLine = Decoration.line({ class: 'cm-runtime-error-line' });

// The lines a span covers, and the span itself.
function linkedDecorations(doc, span) {
  const range = span && spanRange(doc, span);
  if (!range) return Decoration.none;
  const marks = [];
  for (let n = doc.lineAt(range.from).number; n <= doc.lineAt(range.to).number; n++) {
    marks.push(linkedLine.range(doc.line(n).from));
  }
  if (range.to > range.from) marks.push(linkedSpan.range(range.from, range.to));
  return Decoration.set(marks, true);
}

function errorDecorations(doc, line) {
  if (!line || line > doc.lines) return Decoration.none;
  return Decoration.set([errorLine.range(doc.line(line).from)]);
}

const linkedField = replaceableDecorations(setLinked, linkedDecorations);
const errorField = replaceableDecorations(setRuntimeError, errorDecorations);

const SEVERITY = { error: 'error', 'syntax error': 'error', 'table overflow': 'error', warning: 'warning' };

// Reports the line under the pointer (0 when it leaves the text).
function hoverReporter(onHoverLine) {
  let last = 0;
  const report = (line) => {
    if (line !== last) onHoverLine((last = line));
  };
  return EditorView.domEventHandlers({
    mousemove(event, view) {
      const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
      report(pos === null ? 0 : view.state.doc.lineAt(pos).number);
    },
    mouseleave: () => report(0),
  });
}

// `extensions`: further editor features (the names' hover and navigation).
export function createEditor(parent, {
  doc, onChange, onCursorLine, onHoverLine, onRun, onBreakpoint = () => {}, extensions = [],
}) {
  const debug = debugMarks(onBreakpoint);
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc,
      extensions: [
        debug.extensions, lineNumbers({ domEventHandlers: debug.lineNumberClicks }),
        highlightActiveLineGutter(), highlightActiveLine(), history(),
        drawSelection(), bracketMatching(), unitcLanguage, syntaxHighlighting(highlightStyle),
        theme, linkedField, errorField, hoverReporter(onHoverLine), extensions,
        keymap.of([{ key: 'Mod-Enter', run: () => (onRun(), true) }, ...defaultKeymap, ...historyKeymap]),
        EditorView.contentAttributes.of({ 'aria-label': 'Source program' }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) onChange(update.state.doc.toString());
          if (update.docChanged || update.selectionSet) {
            onCursorLine(update.state.doc.lineAt(update.state.selection.main.head).number);
          }
        }),
      ],
    }),
  });

  return {
    view,
    text: () => view.state.doc.toString(),
    setText(text) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
    },
    // Underlines every diagnostic at its span.
    showDiagnostics(diagnostics) {
      const doc = view.state.doc;
      const marks = [];
      for (const d of diagnostics) {
        const range = spanRange(doc, d.span);
        if (!range) continue;
        const { from, to } = widenToToken(doc, range);
        marks.push({ from, to, severity: SEVERITY[d.kind] ?? 'error', message: diagnosticLine(d) });
      }
      view.dispatch(setDiagnostics(view.state, marks));
    },
    breakpoints: () => breakpointLines(view.state),
    showDebugLine: (line) => showCurrentLine(view, line),
    showLinked(span) {
      view.dispatch({ effects: setLinked.of(span) });
    },
    showRuntimeError(line) {
      const effects = setRuntimeError.of(line);
      if (line && line <= view.state.doc.lines) {
        const at = view.state.doc.line(line).from;
        view.dispatch({ effects: [effects, EditorView.scrollIntoView(at, { y: 'center' })] });
      } else {
        view.dispatch({ effects });
      }
    },
    // Puts the cursor on a span, scrolls to it and gives the editor focus.
    select(span) {
      const range = span && spanRange(view.state.doc, span);
      if (!range) return;
      view.dispatch({
        selection: { anchor: range.from, head: range.to },
        effects: EditorView.scrollIntoView(range.from, { y: 'center' }),
      });
      view.focus();
    },
  };
}
