// Helpers shared by the statement and expression actions.
#pragma once
#include "codegen/code.h"
#include "compiler/compilation.h"
#include "symbols/symtab.h"

// The prefix of a variable's cell: the global area for level 1, the
// running procedure's frame otherwise.
inline char cell_prefix(const symtab_type &s) { return s.nesting == 1 ? 'M' : 'S'; }

inline bool is_variable(const symtab_type &s) {
  return s.type == KIND_VAR || s.type == KIND_FORMAL;
}

// A variable or formal that is not an array.
inline bool is_simple_variable(const symtab_type &s) {
  return is_variable(s) && s.sym.var.size == 0;
}

// The unit of a variable's value: its entry's, except for a formal in the
// dimensional mode, whose unit is its argument's and so is not checked.
int variable_unit(const Compilation &c, const symtab_type &s);

// The symbol-table entry an identifier found when it was read.
inline const symtab_type &entry_of(const Compilation &c, Name name) {
  return c.symbols.symtab[name.entry];
}

// A triple of the construct at `construct` (the action's @$).
inline int emit(Compilation &c, const YYLTYPE &construct, Opcode opcode, int prefix1, int first, int prefix2,
                int second) {
  return emit(c.code, construct, opcode, prefix1, first, prefix2, second);
}

// Marks the place of a rejected statement or operand in the code.
inline void emit_error_triple(Compilation &c, const YYLTYPE &construct) {
  emit(c, construct, Opcode::error, ' ', 0, ' ', 0);
}
