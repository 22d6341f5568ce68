// Actions of the program frame and the declarations: they check each
// declared name, enter it, complete its entry and lay out storage cells.
// Declarations emit no code but the "RET" at the end of each procedure and
// of the program.
#include "codegen/code.h"
#include "codegen/listing.h"
#include "driver/diagnostics.h"
#include "driver/output.h"
#include "parser/actions.h"
#include "symbols/symtab.h"

// First entry of the variable group being declared; the group is the
// entries from here to symsize.
static int var_start;
// The constant being declared; 0 when its name was not entered, so that
// the actions completing it store nothing.
static int const_entry;
// Whether the procedure being declared got an entry. A rejected one is
// still parsed in full, but records nothing in any procedure entry.
static bool proc_entered;
// Table size to cut back to when the procedure ends.
static int scope_cut;
// `proc` as it was before a rejected procedure's heading.
static int proc_before_rejected;

// The common test of every declared name: a name already declared at the
// current level is reported and not entered.
static bool is_duplicate(int k) {
  if (symtab[k].nesting != nesting) return false;
  error("Duplicate declaration");
  return true;
}

// Runs a store operation; true when it made an entry.
static bool store(void (*store_op)()) {
  int before = symsize;
  store_op();
  return symsize != before;
}

void finish_program() {
  out_str("\n success \n");
  emit("RET", ' ', 0, ' ', 0);
  dumpcode();
  showStart = 1;
  dumpcode();
}

// ---- Units and aliases ----

void declare_unit(int k) {
  if (!is_duplicate(k)) {
    store_unit();
    return;
  }
  // The aliases that follow a rejected unit name belong to the unit of that
  // name when it is one; otherwise they stand for "number".
  unit = symtab[k].type == KIND_UNIT ? symtab[k].unit : 1;
}

void declare_alias(int k) {
  if (!is_duplicate(k)) store_alias();
}

// ---- Constants ----

void declare_const(int k) {
  const_entry = 0;
  if (!is_duplicate(k) && store(store_cons)) const_entry = symsize;
}

void set_const_value(int value) {
  if (const_entry) symtab[const_entry].sym.cons.value = value;
}

void set_const_unit(int u) {
  if (const_entry) symtab[const_entry].unit = u;
}

void copy_const(int k) {
  if (k == 0) {
    error("undefined constant name");
  } else if (symtab[k].type == KIND_CONST) {
    if (const_entry) {
      symtab[const_entry].sym.cons.value = symtab[k].sym.cons.value;
      symtab[const_entry].unit = symtab[k].unit;
    }
  } else {
    error("must use constant");
  }
}

// ---- Unit specifications ----

int unit_named(int k) {
  if (k == 0) {
    error("undefined unit name");
    return 1;
  }
  if (symtab[k].type == KIND_UNIT) return symtab[k].unit;  // an alias gives its unit
  error("must specify units");
  return 1;
}

int unit_of_name(int k) {
  if (k == 0) {
    error("undefined variable name");
    return 1;
  }
  if (symtab[k].type == KIND_PROC) {
    error("must specify units, not a procedure name");
    return 1;
  }
  return symtab[k].unit;
}

// ---- Variables and arrays ----

void begin_var_group() { var_start = symsize + 1; }

void declare_var(int k) {
  if (!is_duplicate(k)) store_var();
}

YYSTYPE array_type(int low, int high, int u) {
  YYSTYPE t{};
  t.low_or_forid = low;
  if (high >= low) {
    t.ival = add_cells(sub_cells(high, low), 1);
  } else {
    error("upper bound may not be less than lower bound on array indices");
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

YYSTYPE constant_bound(YYSTYPE ident) {
  const symtab_type &s = symtab[ident.ival];
  if (s.type == KIND_CONST) {
    ident.ival = s.sym.cons.value;
    ident.uval = s.unit;
  } else {
    // The bound is then the name's lookup result.
    error("array bound must be a constant");
  }
  return ident;
}

void finish_var_group(YYSTYPE type) {
  int size = type.ival;
  for (int k = var_start; k <= symsize; ++k) {
    symtab[k].unit = type.uval;
    symtab[k].sym.var.size = size;
    symtab[k].sym.var.low = type.low_or_forid;
  }
  if (size <= 1 || var_start > symsize) return;
  // Arrays: store_var gave each variable one cell; give each `size` cells,
  // consecutively from the first one's cell, and leave `base` at the last
  // cell of the last array.
  base = add_cells(symtab[var_start].sym.var.base, size);
  for (int k = var_start + 1; k <= symsize; ++k) {
    symtab[k].sym.var.base = base;
    base = add_cells(base, size);
  }
  base = sub_cells(base, 1);
}

// ---- Procedures ----

void null_declaration() { out_str("\nWARNING: null declaration\n"); }

void begin_procedure() { base = 0; }

int declare_procedure(int k) {
  nesting = 2;
  if (k == 0) {
    proc_entered = store(store_proc);
  } else {
    error("procedure name must be unique");
    proc_entered = false;
  }
  scope_cut = symsize;
  if (!proc_entered) {
    // No entry counts this procedure's formals while its heading is open.
    proc_before_rejected = proc;
    proc = 0;
  }
  return symsize;
}

void declare_formal(int k) {
  if (!is_duplicate(k)) store_formal();
}

void open_procedure_body(int p) {
  if (proc_entered) {
    proc_type &pr = symtab[p].sym.proc;
    pr.local_space = sub_cells(base, pr.num_args);
  }
  dump_sym();
}

void end_procedure() {
  emit("RET", ' ', 0, ' ', 0);
  symsize = scope_cut;  // formals and locals are discarded
  nesting = 1;
  if (proc_entered) symtab[proc].nesting = 1;  // the procedure becomes global
  else proc = proc_before_rejected;
}
