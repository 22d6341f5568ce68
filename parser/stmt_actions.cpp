// Actions of the statements: assignments, calls, if, while and for. Each
// checks the names it uses, emits its triples after those of its
// expressions, and back-patches the jumps of the construct it closes.
#include "codegen/code.h"
#include "compiler/compilation.h"
#include "parser/actions.h"
#include "parser/operands.h"
#include "symbols/symtab.h"

void translate_assignment(Compilation &c, const YYSTYPE &target, YYSTYPE subscript, YYSTYPE value,
                          const YYLTYPE &name, const YYLTYPE &assign_op) {
  int k = target.ival;
  const symtab_type &s = c.symtab[k];
  if (k == 0) {
    name_error(c, name, "undefined variable on left side of :=", target);
    emit_error_triple(c);
    return;
  }
  if (!is_variable(s)) {
    name_error(c, name, "left side of assign must be variable or formal parameter", target);
    return;
  }
  check_units(c, s.unit, value.uval, assign_op);
  if (subscript.ival == 0) {
    if (s.sym.var.size > 0) {
      name_error(c, name, "need subscript", target);
      emit_error_triple(c);
      return;
    }
    emit(c, Opcode::assign, cell_prefix(s), s.sym.var.base, value.prefix, value.ival);
  } else {
    if (s.sym.var.size == 0) {
      name_error(c, name, "cannot subscript", target);
      emit_error_triple(c);
      return;
    }
    emit(c, Opcode::store_elem, cell_prefix(s), s.sym.var.base, subscript.prefix, subscript.ival);
    emit(c, Opcode::cont, value.prefix, value.ival, ' ', 0);
  }
}

void translate_argument(Compilation &c, const YYSTYPE &name, const YYLTYPE &where) {
  const symtab_type &s = c.symtab[name.ival];
  if (is_simple_variable(s)) emit(c, Opcode::arg, cell_prefix(s), s.sym.var.base, ' ', 0);
  else name_error(c, where, "argument must be simple variable", name);
}

// The arguments' "ARG" triples are already emitted, in order. The count of
// arguments is not compared with the procedure's formals.
void translate_call(Compilation &c, const YYSTYPE &name, const YYLTYPE &where) {
  const symtab_type &s = c.symtab[name.ival];
  if (s.type == KIND_PROC) {
    emit(c, Opcode::call, ' ', s.sym.proc.num_args, ' ', s.sym.proc.local_space);
    emit(c, Opcode::cont, ' ', -s.sym.proc.base, ' ', 0);
  } else {
    emit_error_triple(c);
    name_error(c, where, "procedure name required", name);
  }
}

// ---- If ----

int emit_else_jump(Compilation &c) {
  int jump = c.triple;
  emit(c, Opcode::jump, ' ', 0, ' ', 0);
  return jump;
}

int finish_else(Compilation &c, int jump) {
  backpatch1(c, jump, -c.triple);  // the then-branch continues after the else-branch
  return jump + 1;
}

void finish_if(Compilation &c, int condition_jump, int false_target) {
  backpatch(c, condition_jump, -false_target);
}

// ---- Loops ----

void finish_while(Compilation &c, int loop_start, int condition_jump) {
  emit(c, Opcode::jump, ' ', -loop_start, ' ', 0);
  backpatch(c, condition_jump, -c.triple);
}

// The counter takes the start value; then the test: limit minus counter,
// leaving the loop once the counter has passed the limit. On a bad counter
// the test is still emitted, with the fields the entry holds.
YYSTYPE start_for(Compilation &c, const YYSTYPE &counter_name, YYSTYPE start, int direction,
                  YYSTYPE limit, const YYLTYPE &counter) {
  const symtab_type &s = c.symtab[counter_name.ival];
  if (is_simple_variable(s)) emit(c, Opcode::assign, cell_prefix(s), s.sym.var.base, start.prefix, start.ival);
  else name_error(c, counter, "for counter must be simple variable", counter_name);
  YYSTYPE head{};
  head.ival = c.triple;
  head.low_or_forid = s.sym.var.base;
  head.uval = direction;
  head.prefix = cell_prefix(s);
  emit(c, Opcode::sub, limit.prefix, limit.ival, cell_prefix(s), s.sym.var.base);
  emit(c, direction == 1 ? Opcode::jm : Opcode::jp, ' ', 1 - c.triple, ' ', 0);
  return head;
}

void finish_for(Compilation &c, YYSTYPE head) {
  emit(c, head.uval == 1 ? Opcode::inc : Opcode::dec, head.prefix, head.low_or_forid, ' ', 0);
  emit(c, Opcode::jump, ' ', -head.ival, ' ', 0);
  backpatch(c, head.ival + 1, -c.triple);  // the test's jump leaves the loop
}
