// Actions of the program frame and the declarations: they check each
// declared name, enter it, complete its entry and lay out storage cells.
// Declarations emit no code but the "RET" at the end of each procedure and
// of the program.
#include <string>

#include "codegen/code.h"
#include "codegen/listing.h"
#include "compiler/compilation.h"
#include "parser/actions.h"
#include "symbols/symtab.h"

std::string_view spelling_of(const Compilation &c, const YYSTYPE &name) {
  return spelling_at(c, name.name);
}

void name_error(Compilation &c, const YYLTYPE &where, const char *message, const YYSTYPE &name) {
  std::string detail(message);
  detail += " '";
  detail += spelling_of(c, name);
  detail += '\'';
  error(c, where, message, detail);
}

// The common test of every declared name: a name already declared at the
// current level is reported and not entered.
static bool is_duplicate(Compilation &c, const YYSTYPE &name, const YYLTYPE &where) {
  if (c.symtab[name.ival].nesting != c.nesting) return false;
  name_error(c, where, "Duplicate declaration", name);
  return true;
}

// Runs a store operation; true when it made an entry.
static bool store(Compilation &c, void (*store_op)(Compilation &)) {
  int before = c.symsize;
  store_op(c);
  return c.symsize != before;
}

void open_main_program(Compilation &c) {
  c.main_entry = c.triple;
  dump_sym(c);
}

void finish_program(Compilation &c) {
  c.out.str("\n success \n");
  emit(c, Opcode::ret, ' ', 0, ' ', 0);
  dumpcode(c);
  c.showStart = 1;
  dumpcode(c);
}

// ---- Units and aliases ----

void declare_unit(Compilation &c, const YYSTYPE &name, const YYLTYPE &where) {
  int k = name.ival;
  if (!is_duplicate(c, name, where)) {
    store_unit(c);
    return;
  }
  // The aliases that follow a rejected unit name belong to the unit of that
  // name when it is one; otherwise they stand for "number".
  c.unit = c.symtab[k].type == KIND_UNIT ? c.symtab[k].unit : 1;
}

void declare_alias(Compilation &c, const YYSTYPE &name, const YYLTYPE &where) {
  if (!is_duplicate(c, name, where)) store_alias(c);
}

// ---- Constants ----

void declare_const(Compilation &c, const YYSTYPE &name, const YYLTYPE &where) {
  c.const_entry = 0;
  if (!is_duplicate(c, name, where) && store(c, store_cons)) c.const_entry = c.symsize;
}

void set_const_value(Compilation &c, int value) {
  if (c.const_entry) c.symtab[c.const_entry].sym.cons.value = value;
}

void set_const_unit(Compilation &c, int u) {
  if (c.const_entry) c.symtab[c.const_entry].unit = u;
}

void copy_const(Compilation &c, const YYSTYPE &name, const YYLTYPE &where) {
  int k = name.ival;
  if (k == 0) {
    name_error(c, where, "undefined constant name", name);
  } else if (c.symtab[k].type == KIND_CONST) {
    if (c.const_entry) {
      c.symtab[c.const_entry].sym.cons.value = c.symtab[k].sym.cons.value;
      c.symtab[c.const_entry].unit = c.symtab[k].unit;
    }
  } else {
    name_error(c, where, "must use constant", name);
  }
}

// ---- Unit specifications ----

int unit_named(Compilation &c, const YYSTYPE &name, const YYLTYPE &where) {
  int k = name.ival;
  if (k == 0) {
    name_error(c, where, "undefined unit name", name);
    return 1;
  }
  if (c.symtab[k].type == KIND_UNIT) return c.symtab[k].unit;  // an alias gives its unit
  name_error(c, where, "must specify units", name);
  return 1;
}

int unit_of_name(Compilation &c, const YYSTYPE &name, const YYLTYPE &where) {
  int k = name.ival;
  if (k == 0) {
    name_error(c, where, "undefined variable name", name);
    return 1;
  }
  if (c.symtab[k].type == KIND_PROC) {
    name_error(c, where, "must specify units, not a procedure name", name);
    return 1;
  }
  return c.symtab[k].unit;
}

// ---- Variables and arrays ----

void begin_var_group(Compilation &c) { c.var_start = c.symsize + 1; }

void declare_var(Compilation &c, const YYSTYPE &name, const YYLTYPE &where) {
  if (!is_duplicate(c, name, where)) store_var(c);
}

YYSTYPE array_type(Compilation &c, int low, int high, int u, const YYLTYPE &where) {
  YYSTYPE t{};
  t.low_or_forid = low;
  if (high >= low) {
    t.ival = add_cells(sub_cells(high, low), 1);
  } else {
    error(c, where, "upper bound may not be less than lower bound on array indices");
    t.ival = 1;
  }
  t.uval = u;
  return t;
}

YYSTYPE scalar_type(int u) {
  YYSTYPE t{};
  t.uval = u;
  return t;
}

YYSTYPE constant_bound(Compilation &c, YYSTYPE ident, const YYLTYPE &where) {
  const symtab_type &s = c.symtab[ident.ival];
  if (s.type == KIND_CONST) {
    ident.ival = s.sym.cons.value;
    ident.uval = s.unit;
  } else {
    // The bound is then the name's lookup result.
    name_error(c, where, "array bound must be a constant", ident);
  }
  return ident;
}

void finish_var_group(Compilation &c, YYSTYPE type) {
  int size = type.ival;
  for (int k = c.var_start; k <= c.symsize; ++k) {
    c.symtab[k].unit = type.uval;
    c.symtab[k].sym.var.size = size;
    c.symtab[k].sym.var.low = type.low_or_forid;
  }
  if (size <= 1 || c.var_start > c.symsize) return;
  // Arrays: store_var gave each variable one cell; give each `size` cells,
  // consecutively from the first one's cell, and leave `base` at the last
  // cell of the last array.
  c.base = add_cells(c.symtab[c.var_start].sym.var.base, size);
  for (int k = c.var_start + 1; k <= c.symsize; ++k) {
    c.symtab[k].sym.var.base = c.base;
    c.base = add_cells(c.base, size);
  }
  c.base = sub_cells(c.base, 1);
}

// ---- Procedures ----

void null_declaration(Compilation &c, const YYLTYPE &where) {
  report_null_declaration(c.out, c.diagnostics, where);
}

void begin_procedure(Compilation &c) { c.base = 0; }

int declare_procedure(Compilation &c, const YYSTYPE &name, const YYLTYPE &where) {
  c.nesting = 2;
  if (name.ival == 0) {
    c.proc_entered = store(c, store_proc);
  } else {
    name_error(c, where, "procedure name must be unique", name);
    c.proc_entered = false;
  }
  c.scope_cut = c.symsize;
  if (!c.proc_entered) {
    // No entry counts this procedure's formals while its heading is open.
    c.proc_before_rejected = c.proc;
    c.proc = 0;
  }
  return c.symsize;
}

void declare_formal(Compilation &c, const YYSTYPE &name, const YYLTYPE &where) {
  if (!is_duplicate(c, name, where)) store_formal(c);
}

void open_procedure_body(Compilation &c, int p) {
  if (c.proc_entered) {
    proc_type &pr = c.symtab[p].sym.proc;
    pr.local_space = sub_cells(c.base, pr.num_args);
    remember_procedure(c, p);
  }
  dump_sym(c);
}

void end_procedure(Compilation &c) {
  emit(c, Opcode::ret, ' ', 0, ' ', 0);
  c.symsize = c.scope_cut;  // formals and locals are discarded
  c.nesting = 1;
  if (c.proc_entered) c.symtab[c.proc].nesting = 1;  // the procedure becomes global
  else c.proc = c.proc_before_rejected;
}
