// Actions of the program frame and the declarations: they check each
// declared name, enter it, complete its entry and lay out storage cells.
// Declarations emit no code but the "RET" at the end of each procedure and
// of the program.
#include <string>

#include "codegen/code.h"
#include "codegen/listing.h"
#include "compiler/analysis.h"
#include "compiler/compilation.h"
#include "parser/actions.h"
#include "compiler/dimensional.h"
#include "parser/operands.h"
#include "parser/watch.h"
#include "symbols/symtab.h"

std::string_view spelling_of(const Compilation &c, const Name &name) {
  return spelling_of(c.scan, name);
}

void name_error(Compilation &c, const YYLTYPE &where, std::string_view message, Name name) {
  std::string detail(message);
  detail += " '";
  detail += spelling_of(c, name);
  detail += '\'';
  error(c, where, message, detail);
}

// The name and place that a store operation enters (at once: the view may
// point into `name`).
static DeclaredName declared(const Compilation &c, const Name &name, const YYLTYPE &place) {
  return DeclaredName{spelling_of(c, name), place};
}

// The common test of every declared name: a name already declared at the
// current level is reported and not entered.
static bool is_duplicate(Compilation &c, Name name, const YYLTYPE &place) {
  if (entry_of(c, name).nesting != c.symbols.nesting) return false;
  name_error(c, place, "Duplicate declaration", name);
  return true;
}

// Whether a store operation made an entry, from the table's size before it.
static bool entered(const Compilation &c, int size_before) { return c.symbols.symsize != size_before; }

void basicinit(Compilation &c) {
  symbols_reset(c.symbols);
  code_reset(c.code);
  record_program_heading(c);
}

void open_program(Compilation &c, const YYLTYPE &keyword) {
  basicinit(c);
  c.decl.program_line = keyword.begin.line;
}

void open_main_program(Compilation &c, const YYLTYPE &construct) {
  record_program_declarations_end(c, construct.end);
  c.decl.main_entry = next_triple(c.code);
  if (c.dims) c.dims->in_body = true;
  dump_sym(c.symbols, c.out);
  if (c.watch) watch_symbols_listed(c);
}

void finish_program(Compilation &c, const YYLTYPE &construct) {
  c.out.str("\n success \n");
  emit(c, construct, Opcode::ret, ' ', 0, ' ', 0);
  record_program_end(c, construct);
  dumpcode(c.code, c.out, c.scan.line);
  c.code.showStart = 1;
  dumpcode(c.code, c.out, c.scan.line);
}

// ---- Units and aliases ----

void declare_unit(Compilation &c, Name name, const YYLTYPE &place) {
  if (!is_duplicate(c, name, place)) {
    store_unit(c.symbols, declared(c, name, place));
    record_declaration(c, place);
    if (c.dims) dims_units_declared(c);
    return;
  }
  // The aliases that follow a rejected unit name belong to the unit of that
  // name when it is one; otherwise they stand for "number".
  const symtab_type &e = entry_of(c, name);
  c.symbols.unit = e.type == KIND_UNIT ? e.unit : 1;
}

void declare_alias(Compilation &c, Name name, const YYLTYPE &place) {
  if (!is_duplicate(c, name, place)) store_alias(c.symbols, declared(c, name, place));
  record_declaration(c, place);
  if (c.dims) dims_units_declared(c);
}

// ---- Constants ----

void declare_const(Compilation &c, Name name, const YYLTYPE &place) {
  c.decl.const_entry = 0;
  if (!is_duplicate(c, name, place)) {
    int before = c.symbols.symsize;
    store_cons(c.symbols, declared(c, name, place));
    if (entered(c, before)) c.decl.const_entry = c.symbols.symsize;
  }
  record_declaration(c, place);
}

void set_const_value(Compilation &c, int value) {
  if (c.decl.const_entry) c.symbols.symtab[c.decl.const_entry].sym.cons.value = value;
}

void set_const_unit(Compilation &c, int u) {
  if (c.decl.const_entry) c.symbols.symtab[c.decl.const_entry].unit = u;
}

void copy_const(Compilation &c, Name name, const YYLTYPE &place) {
  const symtab_type &source = entry_of(c, name);
  if (name.entry == 0) {
    name_error(c, place, "undefined constant name", name);
  } else if (source.type == KIND_CONST) {
    if (c.decl.const_entry) {
      symtab_type &e = c.symbols.symtab[c.decl.const_entry];
      e.sym.cons.value = source.sym.cons.value;
      e.unit = source.unit;
    }
  } else {
    name_error(c, place, "must use constant", name);
  }
}

// ---- Unit specifications ----

int unit_named(Compilation &c, Name name, const YYLTYPE &place) {
  if (name.entry == 0) {
    name_error(c, place, "undefined unit name", name);
    return 1;
  }
  const symtab_type &e = entry_of(c, name);
  if (e.type == KIND_UNIT) return e.unit;  // an alias gives its unit
  name_error(c, place, "must specify units", name);
  return 1;
}

int unit_of_name(Compilation &c, Name name, const YYLTYPE &place) {
  if (name.entry == 0) {
    name_error(c, place, "undefined variable name", name);
    return 1;
  }
  const symtab_type &e = entry_of(c, name);
  if (e.type == KIND_PROC) {
    name_error(c, place, "must specify units, not a procedure name", name);
    return 1;
  }
  return e.unit;
}

// ---- Variables and arrays ----

void begin_var_group(Compilation &c) { c.decl.var_start = c.symbols.symsize + 1; }

void declare_var(Compilation &c, Name name, const YYLTYPE &place) {
  if (!is_duplicate(c, name, place)) store_var(c.symbols, declared(c, name, place));
  record_declaration(c, place);
}

VarType array_type(Compilation &c, int low, int high, int u, const YYLTYPE &where) {
  VarType t{0, u, low};
  if (high >= low) {
    t.size = add_cells(sub_cells(high, low), 1);
  } else {
    error(c, where, "upper bound may not be less than lower bound on array indices");
    t.size = 1;
  }
  return t;
}

VarType scalar_type(int u) { return VarType{0, u, 0}; }

int constant_bound(Compilation &c, Name name, const YYLTYPE &place) {
  const symtab_type &s = entry_of(c, name);
  if (s.type == KIND_CONST) return s.sym.cons.value;
  name_error(c, place, "array bound must be a constant", name);
  return name.entry;
}

void finish_var_group(Compilation &c, VarType type, const YYLTYPE &construct) {
  SymbolTable &t = c.symbols;
  int start = c.decl.var_start;
  for (int k = start; k <= t.symsize; ++k) {
    t.symtab[k].unit = type.unit;
    t.symtab[k].sym.var.size = type.size;
    t.symtab[k].sym.var.low = type.low;
  }
  record_var_group(c, construct);
  if (type.size <= 1 || start > t.symsize) return;
  // Arrays: store_var gave each variable one cell; give each `size` cells,
  // consecutively from the first one's cell, and leave `base` at the last
  // cell of the last array.
  t.base = add_cells(t.symtab[start].sym.var.base, type.size);
  for (int k = start + 1; k <= t.symsize; ++k) {
    t.symtab[k].sym.var.base = t.base;
    t.base = add_cells(t.base, type.size);
  }
  t.base = sub_cells(t.base, 1);
}

// ---- Procedures ----

void null_declaration(Compilation &c, const YYLTYPE &where) {
  report_null_declaration(c.out, c.diagnostics, where);
  record_program_declarations_end(c, where.begin);
}

void begin_procedure(Compilation &c, const YYLTYPE &construct) {
  record_procedure_start(c, construct);
  c.symbols.base = 0;
}

int declare_procedure(Compilation &c, Name name, const YYLTYPE &place) {
  SymbolTable &t = c.symbols;
  Declarations &d = c.decl;
  d.heading_line = place.begin.line;
  t.nesting = 2;
  if (name.entry == 0) {
    int before = t.symsize;
    store_proc(t, declared(c, name, place), next_triple(c.code));
    d.proc_entered = entered(c, before);
  } else {
    name_error(c, place, "procedure name must be unique", name);
    d.proc_entered = false;
  }
  d.scope_cut = t.symsize;
  if (c.dims) c.dims->in_body = false;
  if (!d.proc_entered) {
    // No entry counts this procedure's formals while its heading is open.
    d.proc_before_rejected = t.proc;
    t.proc = 0;
  }
  record_procedure(c, place);
  return t.symsize;
}

void declare_formal(Compilation &c, Name name, const YYLTYPE &place) {
  if (!is_duplicate(c, name, place)) store_formal(c.symbols, declared(c, name, place));
  record_declaration(c, place);
}

void open_procedure_body(Compilation &c, int p, const YYLTYPE &construct) {
  if (c.decl.proc_entered) {
    proc_type &pr = c.symbols.symtab[p].sym.proc;
    pr.local_space = sub_cells(c.symbols.base, pr.num_args);
    remember_procedure(c, p);
  }
  record_procedure_body(c, construct);
  if (c.dims) c.dims->in_body = true;
  dump_sym(c.symbols, c.out);
  if (c.watch) watch_symbols_listed(c);
}

void end_procedure(Compilation &c, const YYLTYPE &construct) {
  record_procedure_end(c, construct);
  SymbolTable &t = c.symbols;
  emit(c, construct, Opcode::ret, ' ', 0, ' ', 0);
  t.symsize = c.decl.scope_cut;  // formals and locals are discarded
  if (c.dims) dims_scope_end(c, t.symsize);
  t.nesting = 1;
  if (c.decl.proc_entered) t.symtab[t.proc].nesting = 1;  // the procedure becomes global
  else t.proc = c.decl.proc_before_rejected;
}
