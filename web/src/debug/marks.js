// The debugger's marks in the editor: breakpoints in a gutter of their own
// (a click there or on a line number sets or clears one, and so does F9 on
// the cursor's line), and the line where the stepping run stands.
import { RangeSet, StateEffect, StateField } from '@codemirror/state';
import { Decoration, EditorView, GutterMarker, gutter, keymap } from '@codemirror/view';

const toggleBreakpoint = StateEffect.define();
const setCurrentLine = StateEffect.define();

class BreakpointMarker extends GutterMarker {
  toDOM() {
    const dot = document.createElement('span');
    dot.className = 'cm-breakpoint';
    dot.textContent = '●';
    return dot;
  }
}
const breakpointMarker = new BreakpointMarker();

// Breakpoints are kept at positions, so that they follow their lines as the
// text is edited.
const breakpointField = StateField.define({
  create: () => RangeSet.empty,
  update(set, tr) {
    let next = set.map(tr.changes);
    for (const e of tr.effects) {
      if (!e.is(toggleBreakpoint)) continue;
      let present = false;
      next.between(e.value, e.value, () => {
        present = true;
      });
      next = present
        ? next.update({ filter: (from) => from !== e.value })
        : next.update({ add: [breakpointMarker.range(e.value)] });
    }
    return next;
  },
});

const currentLine = Decoration.line({ class: 'cm-debug-line' });

const currentLineField = StateField.define({
  create: () => Decoration.none,
  update(decorations, tr) {
    for (const e of tr.effects) {
      if (!e.is(setCurrentLine)) continue;
      const line = e.value;
      if (!line || line > tr.state.doc.lines) return Decoration.none;
      return Decoration.set([currentLine.range(tr.state.doc.line(line).from)]);
    }
    return tr.docChanged ? Decoration.none : decorations;
  },
  provide: (field) => EditorView.decorations.from(field),
});

// The line numbers of the breakpoints, in order.
export function breakpointLines(state) {
  const lines = [];
  for (let at = state.field(breakpointField).iter(); at.value; at.next()) {
    lines.push(state.doc.lineAt(at.from).number);
  }
  return lines;
}

// Sets or clears the breakpoint on the line at `pos`; tells onToggle(line, on).
function toggleAt(view, pos, onToggle) {
  const line = view.state.doc.lineAt(pos);
  const on = !breakpointLines(view.state).includes(line.number);
  view.dispatch({ effects: toggleBreakpoint.of(line.from) });
  onToggle(line.number, on);
  return true;
}

// The extensions; `lineNumberClicks` goes to lineNumbers() as its
// domEventHandlers, so that a click on a number sets a breakpoint too. F9
// sets or clears one on the cursor's line, as in most debuggers.
export function debugMarks(onToggle) {
  const mousedown = (view, line) => toggleAt(view, line.from, onToggle);
  return {
    extensions: [
      breakpointField,
      currentLineField,
      keymap.of([{ key: 'F9', run: (view) => toggleAt(view, view.state.selection.main.head, onToggle) }]),
      gutter({
        class: 'cm-breakpoint-gutter',
        markers: (view) => view.state.field(breakpointField),
        initialSpacer: () => breakpointMarker,
        domEventHandlers: { mousedown },
      }),
    ],
    lineNumberClicks: { mousedown },
  };
}

// Highlights the line where the run stands (0: none) and scrolls to it.
export function showCurrentLine(view, line) {
  const effects = [setCurrentLine.of(line)];
  if (line && line <= view.state.doc.lines) {
    effects.push(EditorView.scrollIntoView(view.state.doc.line(line).from, { y: 'nearest' }));
  }
  view.dispatch({ effects });
}
