// Actions of expressions, variables, unit casts and conditions. An
// expression's value is an operand (a cell, or a reference to the triple
// that computes it) and a unit; every operator emits one triple.
#include <string>

#include "codegen/code.h"
#include "compiler/analysis.h"
#include "compiler/compilation.h"
#include "parser/actions.h"
#include "compiler/dimensional.h"
#include "parser/operands.h"
#include "symbols/symtab.h"

// A unit as messages name it: as spelled where it was declared. A unit that
// an earlier error left unknown (the value of a rejected operand carries
// unit 0) is called so; the entry it indexes says nothing about it. Where a
// procedure's own unit and the program's have the same name, each says
// whose it is.
static std::string unit_text(const Compilation &c, int u) {
  const SymbolTable &t = c.symbols;
  if (u < 1 || u > t.symsize || t.symtab[u].type != KIND_UNIT) return "an unknown unit";
  for (int k = 1; k <= t.symsize; ++k) {
    if (k == u || t.symtab[k].type != KIND_UNIT || std::string_view(t.symtab[k].name) != t.symtab[u].name) continue;
    if (t.symtab[u].nesting == 1) return t.spelling[u] + " of the program";
    int proc = u;
    while (proc > 1 && t.symtab[proc].type != KIND_PROC) --proc;
    return t.spelling[u] + " of " + t.spelling[proc];
  }
  return t.spelling[u];
}

std::string unit_words(const Compilation &c, int u) {
  if (!c.dims) return unit_text(c, u);
  if (u == UNIT_LITERAL) return "that its place needs (a literal; a pure number in * and /)";
  if (u == UNIT_ANY) return "of its argument (a formal parameter)";
  return dims_describe(c, u);
}

int check_units(Compilation &c, int u1, int u2, const YYLTYPE &where) {
  if (u1 == 1) u1 = u2;
  else if (u2 == 1) u2 = u1;
  if (u1 == u2) return u1;
  std::string detail = "unmatched units: " + unit_text(c, u1) + " and " + unit_text(c, u2);
  warning(c, where, "unmatched units", detail);
  return 1;
}

// The dimensional mode's unit of an operation.
static int dimensional_arith(Compilation &c, Opcode opcode, int u1, int u2, const YYLTYPE &op) {
  if (opcode == Opcode::mul || opcode == Opcode::div) return dims_product(c, u1, u2, opcode == Opcode::div);
  return dims_fitting(c, u1, u2, op);
}

ExprValue translate_arith(Compilation &c, Opcode opcode, ExprValue left, ExprValue right,
                        const YYLTYPE &op, const YYLTYPE &construct) {
  int u = c.dims ? dimensional_arith(c, opcode, left.unit, right.unit, op)
                 : check_units(c, left.unit, right.unit, op);
  ExprValue v{-next_triple(c.code), u, ' '};
  record_combined(c, left.unit, right.unit, v.unit, op, construct);
  emit(c, construct, opcode, left.prefix, left.value, right.prefix, right.value);
  return v;
}

// A literal or named constant: every use of a value shares its first "CON".
ExprValue translate_literal(Compilation &c, int value, int u, const YYLTYPE &construct) {
  return ExprValue{-emit(c, construct, Opcode::con, ' ', value, ' ', 0), u, ' '};
}

int literal_unit(const Compilation &c) { return c.dims ? UNIT_LITERAL : 1; }

int variable_unit(const Compilation &c, const symtab_type &s) {
  return c.dims && s.type == KIND_FORMAL ? UNIT_ANY : s.unit;
}

// A unit cast replaces the operand's unit without any check.
ExprValue cast_operand(int u, ExprValue operand) {
  operand.unit = u;
  return operand;
}

ExprValue subscript(ExprValue index) { return ExprValue{index.value, 0, index.prefix}; }

ExprValue no_subscript() { return ExprValue{0, 0, 0}; }

// On every error path the value is the identifier's entry number, with
// unit 0 and prefix 0 (listed as a NUL byte where it is used).
ExprValue translate_variable(Compilation &c, Name name, ExprValue index, const YYLTYPE &place,
                             const YYLTYPE &construct) {
  const symtab_type &s = entry_of(c, name);
  const ExprValue rejected{name.entry, 0, 0};
  if (is_variable(s)) {
    if (index.value == 0) {
      if (s.sym.var.size > 0) {
        name_error(c, place, "need subscript", name);
        emit_error_triple(c, construct);
        return rejected;
      }
      return ExprValue{s.sym.var.base, variable_unit(c, s), cell_prefix(s)};
    }
    if (s.sym.var.size == 0) {
      name_error(c, place, "cannot have subscript", name);
      emit_error_triple(c, construct);
      return rejected;
    }
    ExprValue v{-next_triple(c.code), s.unit, ' '};
    emit(c, construct, Opcode::load_elem, cell_prefix(s), s.sym.var.base, index.prefix, index.value);
    return v;
  }
  if (s.type == KIND_CONST) {
    if (index.value != 0) {
      name_error(c, place, "constant cannot have subscript", name);
      return rejected;
    }
    return translate_literal(c, s.sym.cons.value, s.unit, construct);
  }
  name_error(c, place, "variable or constant required", name);
  return rejected;
}

int translate_comparison(Compilation &c, Opcode jump, ExprValue left, ExprValue right, const YYLTYPE &op,
                         const YYLTYPE &construct) {
  if (c.dims) dims_fitting(c, left.unit, right.unit, op);
  emit(c, construct, Opcode::sub, left.prefix, left.value, right.prefix, right.value);
  int jump_triple = next_triple(c.code);
  emit(c, construct, jump, ' ', 1 - next_triple(c.code), ' ', 0);
  return jump_triple;
}
