// Actions of the statements: assignments, calls, if, while and for. Each
// checks the names it uses, emits its triples after those of its
// expressions, and back-patches the jumps of the construct it closes.
#include "codegen/code.h"
#include "compiler/analysis.h"
#include "compiler/compilation.h"
#include "parser/actions.h"
#include "compiler/dimensional.h"
#include "parser/operands.h"
#include "symbols/symtab.h"

void translate_assignment(Compilation &c, Name target, ExprValue subscript, ExprValue value,
                          const YYLTYPE &place, const YYLTYPE &assign_op, const YYLTYPE &construct) {
  const symtab_type &s = entry_of(c, target);
  if (target.entry == 0) {
    name_error(c, place, "undefined variable on left side of :=", target);
    emit_error_triple(c, construct);
    return;
  }
  if (!is_variable(s)) {
    name_error(c, place, "left side of assign must be variable or formal parameter", target);
    return;
  }
  if (c.dims) dims_fitting(c, variable_unit(c, s), value.unit, assign_op);
  else check_units(c, s.unit, value.unit, assign_op);
  if (subscript.value == 0) {
    if (s.sym.var.size > 0) {
      name_error(c, place, "need subscript", target);
      emit_error_triple(c, construct);
      return;
    }
    emit(c, construct, Opcode::assign, cell_prefix(s), s.sym.var.base, value.prefix, value.value);
  } else {
    if (s.sym.var.size == 0) {
      name_error(c, place, "cannot subscript", target);
      emit_error_triple(c, construct);
      return;
    }
    emit(c, construct, Opcode::store_elem, cell_prefix(s), s.sym.var.base, subscript.prefix, subscript.value);
    emit(c, construct, Opcode::cont, value.prefix, value.value, ' ', 0);
  }
}

void translate_argument(Compilation &c, Name name, const YYLTYPE &place) {
  const symtab_type &s = entry_of(c, name);
  record_argument(c, place);
  if (is_simple_variable(s)) emit(c, place, Opcode::arg, cell_prefix(s), s.sym.var.base, ' ', 0);
  else name_error(c, place, "argument must be simple variable", name);
}

// The arguments' "ARG" triples are already emitted, in order. The count of
// arguments is not compared with the procedure's formals.
void translate_call(Compilation &c, Name name, const YYLTYPE &place, const YYLTYPE &construct) {
  record_call(c, place, construct);
  const symtab_type &s = entry_of(c, name);
  if (s.type == KIND_PROC) {
    emit(c, construct, Opcode::call, ' ', s.sym.proc.num_args, ' ', s.sym.proc.local_space);
    emit(c, construct, Opcode::cont, ' ', -s.sym.proc.base, ' ', 0);
  } else {
    emit_error_triple(c, construct);
    name_error(c, place, "procedure name required", name);
  }
}

// ---- If ----

int emit_else_jump(Compilation &c, const YYLTYPE &construct) {
  int jump = next_triple(c.code);
  emit(c, construct, Opcode::jump, ' ', 0, ' ', 0);
  return jump;
}

int finish_else(Compilation &c, int jump) {
  backpatch1(c.code, jump, -next_triple(c.code));  // the then-branch continues after the else-branch
  return jump + 1;
}

void finish_if(Compilation &c, int condition_jump, int false_target) {
  backpatch(c.code, condition_jump, -false_target);
}

// ---- Loops ----

void finish_while(Compilation &c, int loop_start, int condition_jump, const YYLTYPE &construct) {
  emit(c, construct, Opcode::jump, ' ', -loop_start, ' ', 0);
  backpatch(c.code, condition_jump, -next_triple(c.code));
}

// The counter takes the start value; then the test: limit minus counter,
// leaving the loop once the counter has passed the limit. On a bad counter
// the test is still emitted, with the fields the entry holds.
ForHead start_for(Compilation &c, Name counter, ExprValue start, int direction, ExprValue limit,
                  const YYLTYPE &place, const YYLTYPE &construct) {
  const symtab_type &s = entry_of(c, counter);
  if (c.dims && is_variable(s)) {
    // The start is assigned to the counter, which is compared with the limit.
    dims_fitting(c, variable_unit(c, s), start.unit, place);
    dims_fitting(c, variable_unit(c, s), limit.unit, place);
  }
  if (is_simple_variable(s)) emit(c, construct, Opcode::assign, cell_prefix(s), s.sym.var.base, start.prefix, start.value);
  else name_error(c, place, "for counter must be simple variable", counter);
  ForHead head{next_triple(c.code), s.sym.var.base, direction, cell_prefix(s)};
  emit(c, construct, Opcode::sub, limit.prefix, limit.value, cell_prefix(s), s.sym.var.base);
  emit(c, construct, direction == 1 ? Opcode::jm : Opcode::jp, ' ', 1 - next_triple(c.code), ' ', 0);
  return head;
}

void finish_for(Compilation &c, ForHead head, const YYLTYPE &construct) {
  emit(c, construct, head.direction == 1 ? Opcode::inc : Opcode::dec, head.prefix, head.cell, ' ', 0);
  emit(c, construct, Opcode::jump, ' ', -head.test, ' ', 0);
  backpatch(c.code, head.test + 1, -next_triple(c.code));  // the test's jump leaves the loop
}
