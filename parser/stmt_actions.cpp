// Actions of the statements: assignments, calls, if, while and for. Each
// checks the names it uses, emits its triples after those of its
// expressions, and back-patches the jumps of the construct it closes.
#include "codegen/code.h"
#include "driver/diagnostics.h"
#include "parser/actions.h"
#include "parser/operands.h"
#include "symbols/symtab.h"

void translate_assignment(int k, YYSTYPE subscript, YYSTYPE value) {
  const symtab_type &s = symtab[k];
  if (k == 0) {
    error("undefined variable on left side of :=");
    emit_error_triple();
    return;
  }
  if (!is_variable(s)) {
    error("left side of assign must be variable or formal parameter");
    return;
  }
  check_units(s.unit, value.uval);
  if (subscript.ival == 0) {
    if (s.sym.var.size > 0) {
      error("need subscript");
      emit_error_triple();
      return;
    }
    emit(":=", cell_prefix(s), s.sym.var.base, value.prefix, value.ival);
  } else {
    if (s.sym.var.size == 0) {
      error("cannot subscript");
      emit_error_triple();
      return;
    }
    emit("[]=", cell_prefix(s), s.sym.var.base, subscript.prefix, subscript.ival);
    emit("_", value.prefix, value.ival, ' ', 0);
  }
}

void translate_argument(int k) {
  const symtab_type &s = symtab[k];
  if (is_simple_variable(s)) emit("ARG", cell_prefix(s), s.sym.var.base, ' ', 0);
  else error("argument must be simple variable");
}

// The arguments' "ARG" triples are already emitted, in order. The count of
// arguments is not compared with the procedure's formals.
void translate_call(int k) {
  const symtab_type &s = symtab[k];
  if (s.type == KIND_PROC) {
    emit("CALL", ' ', s.sym.proc.num_args, ' ', s.sym.proc.local_space);
    emit("_", ' ', -s.sym.proc.base, ' ', 0);
  } else {
    emit_error_triple();
    error("procedure name required");
  }
}

// ---- If ----

int emit_else_jump() {
  int jump = triple;
  emit("JUMP", ' ', 0, ' ', 0);
  return jump;
}

int finish_else(int jump) {
  backpatch1(jump, -triple);  // the then-branch continues after the else-branch
  return jump + 1;
}

void finish_if(int condition_jump, int false_target) {
  backpatch(condition_jump, -false_target);
}

// ---- Loops ----

void finish_while(int loop_start, int condition_jump) {
  emit("JUMP", ' ', -loop_start, ' ', 0);
  backpatch(condition_jump, -triple);
}

// The counter takes the start value; then the test: limit minus counter,
// leaving the loop once the counter has passed the limit. On a bad counter
// the test is still emitted, with the fields the entry holds.
YYSTYPE start_for(int k, YYSTYPE start, int direction, YYSTYPE limit) {
  const symtab_type &s = symtab[k];
  if (is_simple_variable(s)) emit(":=", cell_prefix(s), s.sym.var.base, start.prefix, start.ival);
  else error("for counter must be simple variable");
  YYSTYPE head{};
  head.ival = triple;
  head.low_or_forid = s.sym.var.base;
  head.uval = direction;
  head.prefix = cell_prefix(s);
  emit("-", limit.prefix, limit.ival, cell_prefix(s), s.sym.var.base);
  emit(direction == 1 ? "JM" : "JP", ' ', 1 - triple, ' ', 0);
  return head;
}

void finish_for(YYSTYPE head) {
  emit(head.uval == 1 ? "++" : "--", head.prefix, head.low_or_forid, ' ', 0);
  emit("JUMP", ' ', -head.ival, ' ', 0);
  backpatch(head.ival + 1, -triple);  // the test's jump leaves the loop
}
