// How a diagnostic reads, in the problems view and under the pointer in
// the editor. The listing's text names the kind ("syntax error"), and the
// detailed text, when the compiler gives one, often begins with it: the
// kind is said once.

// The words after the kind, or '' when the message only repeats the kind.
export function diagnosticText(d) {
  const text = d.detail || d.message || '';
  if (text === d.kind) return '';
  return text.startsWith(`${d.kind}: `) ? text.slice(d.kind.length + 2) : text;
}

// The kind and the words, as one line.
export function diagnosticLine(d) {
  const text = diagnosticText(d);
  return text ? `${d.kind}: ${text}` : d.kind;
}

// All the diagnostics of a compilation, the ones it only counted included.
export function diagnosticCount(result) {
  return result.diagnostics.length + (result.diagnostics_omitted ?? 0);
}
