// Readable operands: M2 (a global cell), S1 (a frame cell), →7 (the value
// of triple 7) and plain numbers; and where each jump leads.

// Opcodes whose operands are plain numbers even when negative: a literal
// and a call's counts.
const PLAIN = new Set(['CON', 'CALL']);
const CONDITIONAL = new Set(['JZ', 'JNZ', 'JM', 'JNM', 'JP', 'JNP']);

export function operandText(opcode, operand) {
  switch (operand.kind) {
    case 'global': return `M${operand.value}`;
    case 'frame': return `S${operand.value}`;
    case 'value':
      return operand.value < 0 && !PLAIN.has(opcode) ? `→${-operand.value}` : String(operand.value);
    default: {
      // An erroneous operand: show its prefix byte's code, as it may not print.
      const code = operand.prefix ? operand.prefix.codePointAt(0) : 0;
      return `?${code}:${operand.value}`;
    }
  }
}

// The triple a jump leads to, or 0 for any other triple (and a jump whose
// target is not filled in).
export function jumpTarget(triple) {
  if (triple.opcode === 'JUMP') return Math.max(0, -triple.first.value);
  if (CONDITIONAL.has(triple.opcode)) return Math.max(0, -triple.second.value);
  return 0;
}

// The source line a triple belongs to: the last line of its construct (a
// construct's code is emitted as it closes: a loop's step and jump back go
// with the body's last line, a procedure's RET with its "end"), else the
// line under which the listing shows it.
export function sourceLine(triple) {
  const span = triple.span;
  return span && span.line > 0 ? span.end_line || span.line : triple.listed_line;
}
