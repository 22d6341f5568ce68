// Source positions from the compiler (lines from 1, columns from 1 counted
// in bytes of UTF-8) turned into editor offsets (UTF-16 code units).

const ASCII = /^[\x00-\x7f]*$/;

// The offset within `text` of the character that starts at byte `column`.
function byteColumnToIndex(text, column) {
  if (ASCII.test(text)) return Math.min(column - 1, text.length);
  let bytes = 0;
  let index = 0;
  for (const ch of text) {
    if (bytes >= column - 1) break;
    const code = ch.codePointAt(0);
    bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    index += ch.length;
  }
  return index;
}

// The document offset of a line and column, kept inside the document.
export function toOffset(doc, line, column) {
  if (line < 1) return 0;
  if (line > doc.lines) return doc.length;
  const l = doc.line(line);
  return l.from + byteColumnToIndex(l.text, Math.max(column, 1));
}

// The editor range {from, to} of a span; null when it has no position.
export function spanRange(doc, span) {
  if (!span || span.line < 1) return null;
  const from = toOffset(doc, span.line, span.column);
  const to = toOffset(doc, span.end_line || span.line, span.end_column || span.column);
  return { from, to: Math.max(from, to) };
}

// A range that covers at least the token at a point, so that a diagnostic
// about a place still gets an underline.
export function widenToToken(doc, range) {
  if (range.to > range.from) return range;
  const line = doc.lineAt(range.from);
  const rest = line.text.slice(range.from - line.from);
  const token = /^([A-Za-z0-9_]+|\S)/.exec(rest);
  return token ? { from: range.from, to: range.from + token[0].length } : range;
}

// The compiler's place (line, byte column) of a document offset.
export function toPlace(doc, offset) {
  const line = doc.lineAt(offset);
  const before = line.text.slice(0, offset - line.from);
  const bytes = ASCII.test(before) ? before.length : new TextEncoder().encode(before).length;
  return { line: line.number, column: bytes + 1 };
}
