// Readable operands: M2 (a global cell), S1 (a frame cell), →7 (the value
// of triple 7) and plain numbers; and where each jump leads.

// The compiler says each operand's role: a `number` (a literal, a call's
// counts) stays a plain number even when negative.
export function operandText(operand) {
  switch (operand.kind) {
    case 'global': return `M${operand.value}`;
    case 'frame': return `S${operand.value}`;
    case 'value':
      return operand.value < 0 && operand.role !== 'number' ? `→${-operand.value}` : String(operand.value);
    default: {
      // An erroneous operand: show its prefix byte's code, as it may not print.
      const code = operand.prefix ? operand.prefix.codePointAt(0) : 0;
      return `?${code}:${operand.value}`;
    }
  }
}

// The triple a jump leads to, or 0 for any other triple (and a jump whose
// target is not filled in), as the compiler reports it.
export function jumpTarget(triple) {
  return triple.target;
}

// The source line a triple belongs to, as the compiler gives it: the same
// line as the trace and the debugger.
export function sourceLine(triple) {
  return triple.line;
}
