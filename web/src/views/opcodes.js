// What the code view's opcodes and operands mean, for the tooltips and the
// legend. The texts describe the machine as a reader of the code meets it.

const TESTS = {
  JZ: 'zero', JNZ: 'not zero', JM: 'less than zero', JNM: 'zero or more', JP: 'greater than zero', JNP: 'zero or less',
};

// Each opcode's meaning, in the order the legend lists them.
export const OPCODES = [
  ['CON', 'a constant: yields its first operand, the literal value; every use of the value shares this triple'],
  ['+', 'adds the two operands and yields the sum'],
  ['-', 'subtracts the second operand from the first; it also forms the value that a conditional jump tests'],
  ['*', 'multiplies the two operands and yields the product'],
  ['/', 'divides the first operand by the second (a whole-number division)'],
  ['%', 'yields the remainder of the first operand divided by the second'],
  ['=[]', 'reads an array element: the array whose first cell is the first operand, at the index the second operand gives'],
  [':=', 'stores the value of the second operand into the cell the first operand names'],
  ['[]=', 'stores into an array element: the array whose first cell is the first operand, at the index of the second; the value comes from the _ after it'],
  ['_', 'continues the triple before it: after []= it holds the value to store; after CALL, the procedure\'s entry triple'],
  ['ARG', 'passes the variable in this cell to the CALL that follows (arguments go by reference)'],
  ['CALL', 'calls a procedure: the first operand is its number of arguments, the second the cells of its frame; the _ after it gives its entry'],
  ['RET', 'returns from the procedure, or ends the main program'],
  ['JUMP', 'continues at the triple its first operand names'],
  ...Object.entries(TESTS).map(([op, when]) => [op,
    `continues at the triple the second operand names when the value tested (the first operand, the - just before) is ${when}; otherwise at the next triple`]),
  ['++', 'adds 1 to the counter in this cell (the step of a for loop)'],
  ['--', 'subtracts 1 from the counter in this cell (the step of a for loop that counts down)'],
  ['ERROR', 'marks where the compiler rejected a statement or an operand'],
];

const MEANING = new Map(OPCODES);

// The legend's entries: opcodes of one family share a line.
export const LEGEND = [
  ...['CON'].map((op) => [op, MEANING.get(op)]),
  ['+ - * / %', 'add, subtract (second from first), multiply, divide (whole numbers) and take the remainder '
    + 'of the two operands; a - also forms the value that a conditional jump tests'],
  ...['=[]', ':=', '[]=', '_', 'ARG', 'CALL', 'RET', 'JUMP'].map((op) => [op, MEANING.get(op)]),
  [Object.keys(TESTS).join(' '), 'continue at the triple the second operand names when the value tested '
    + `(the first operand, the - just before) is, in turn, ${Object.values(TESTS).join(', ')}; otherwise at the next triple`],
  ['++ --', 'add 1 to, or subtract 1 from, the counter in this cell (the step of a for loop)'],
  ['ERROR', MEANING.get('ERROR')],
];

export function opcodeMeaning(opcode) {
  return MEANING.get(opcode) ?? 'an opcode this view does not know';
}

// The operand forms, for the legend.
export const FORMS = [
  ['M3', 'global cell 3: a variable of the program (for an array, its first cell)'],
  ['S2', 'cell 2 of the running procedure\'s frame: a formal parameter or a local'],
  ['→1', 'the value that triple 1 yields; as a jump\'s target, triple 1 itself. The listing writes it -1'],
  ['7', 'a plain number: a literal of CON, a count of CALL, or 0 where nothing is used'],
];

// What one operand (`which`: 'first' or 'second') of `triple` means;
// `before` is the triple before it (a _ continues that one).
export function operandMeaning(triple, which, before) {
  const operand = triple[which];
  const op = triple.opcode;
  const n = operand.value;
  switch (operand.kind) {
    case 'global': return `global cell ${n}`;
    case 'frame': return `frame cell ${n} of the running procedure`;
    case 'value': break;
    default: return 'an operand the compiler rejected';
  }
  if (op === 'CON') return which === 'first' ? `the literal value ${n}` : 'not used';
  if (op === 'CALL') return which === 'first' ? `${n} argument${n === 1 ? '' : 's'}` : `a frame of ${n} cell${n === 1 ? '' : 's'}`;
  // The compiler says which operand is a jump's target and which a call's entry.
  const jumpOperand = operand.role === 'target';
  if (n < 0) {
    if (jumpOperand) return `jumps to triple ${-n} (the listing writes ${n})`;
    if (operand.role === 'entry') return `the procedure's entry: triple ${-n} (the listing writes ${n})`;
    return `the value of triple ${-n} (the listing writes ${n})`;
  }
  if (jumpOperand && n === 0) return 'no target yet: filled in when the construct closes';
  return n === 0 ? 'not used' : `the number ${n}`;
}
