// Actions of expressions, variables, unit casts and conditions. An
// expression's value is an operand (a cell, or a reference to the triple
// that computes it) and a unit; every operator emits one triple.
#include <string>

#include "codegen/code.h"
#include "compiler/compilation.h"
#include "parser/actions.h"
#include "parser/operands.h"
#include "symbols/symtab.h"

// A unit as messages name it: as spelled where it was declared. A unit that
// an earlier error left unknown (the value of a rejected operand carries
// unit 0) is called so; the entry it indexes says nothing about it.
static std::string unit_text(const Compilation &c, int u) {
  if (u < 1 || u > c.symsize || c.symtab[u].type != KIND_UNIT) return "an unknown unit";
  return c.spelling[u];
}

int check_units(Compilation &c, int u1, int u2, const YYLTYPE &where) {
  if (u1 == 1) u1 = u2;
  else if (u2 == 1) u2 = u1;
  if (u1 == u2) return u1;
  std::string detail = "unmatched units: " + unit_text(c, u1) + " and " + unit_text(c, u2);
  warning(c, where, "unmatched units", detail);
  return 1;
}

YYSTYPE translate_arith(Compilation &c, Opcode opcode, YYSTYPE left, YYSTYPE right,
                        const YYLTYPE &op) {
  YYSTYPE v = left;
  v.uval = check_units(c, left.uval, right.uval, op);
  v.ival = -c.triple;
  v.prefix = ' ';
  emit(c, opcode, left.prefix, left.ival, right.prefix, right.ival);
  return v;
}

// A literal or named constant: every use of a value shares its first "CON".
YYSTYPE translate_literal(Compilation &c, int value, int u) {
  YYSTYPE v{};
  v.uval = u;
  v.prefix = ' ';
  v.ival = -emit(c, Opcode::con, ' ', value, ' ', 0);
  return v;
}

// A unit cast replaces the operand's unit without any check.
YYSTYPE cast_operand(int u, YYSTYPE operand) {
  operand.uval = u;
  return operand;
}

YYSTYPE subscript(YYSTYPE index) {
  YYSTYPE v{};
  v.ival = index.ival;
  v.prefix = index.prefix;
  return v;
}

YYSTYPE no_subscript() { return YYSTYPE{}; }

// On every error path the value stays the identifier's own: its symbol
// index, unit 0 and prefix 0.
YYSTYPE translate_variable(Compilation &c, YYSTYPE ident, YYSTYPE index, const YYLTYPE &name) {
  const symtab_type &s = c.symtab[ident.ival];
  YYSTYPE v = ident;
  if (is_variable(s)) {
    if (index.ival == 0) {
      if (s.sym.var.size > 0) {
        name_error(c, name, "need subscript", ident);
        emit_error_triple(c);
        return ident;
      }
      v.ival = s.sym.var.base;
      v.prefix = cell_prefix(s);
    } else {
      if (s.sym.var.size == 0) {
        name_error(c, name, "cannot have subscript", ident);
        emit_error_triple(c);
        return ident;
      }
      v.ival = -c.triple;
      emit(c, Opcode::load_elem, cell_prefix(s), s.sym.var.base, index.prefix, index.ival);
      v.prefix = ' ';
    }
    v.uval = s.unit;
    return v;
  }
  if (s.type == KIND_CONST) {
    if (index.ival != 0) {
      name_error(c, name, "constant cannot have subscript", ident);
      return ident;
    }
    v = translate_literal(c, s.sym.cons.value, s.unit);
    return v;
  }
  name_error(c, name, "variable or constant required", ident);
  return ident;
}

int translate_comparison(Compilation &c, Opcode jump, YYSTYPE left, YYSTYPE right) {
  emit(c, Opcode::sub, left.prefix, left.ival, right.prefix, right.ival);
  int jump_triple = c.triple;
  emit(c, jump, ' ', 1 - c.triple, ' ', 0);
  return jump_triple;
}
