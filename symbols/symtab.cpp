#include "symbols/symtab.h"

#include <cstring>

#include "codegen/code.h"
#include "compiler/analysis.h"
#include "compiler/compilation.h"

const char *const type_names[6] = {"NONE  ", "UNIT  ", "CONST ", "PROC  ", "VAR   ", "FORMAL"};

void basicinit(Compilation &c) {
  c.symtab[0].nesting = 0;
  c.nesting = 1;
  symtab_type &number = c.symtab[1];
  std::strcpy(number.name, "number");
  number.nesting = 1;
  number.type = KIND_UNIT;
  number.unit = 1;
  c.spelling[1] = "number";
  c.declared[1] = unitc::Span{};
  c.symsize = 1;
  code_reset(c);
  c.base = 0;
  record_program_heading(c);
}

// Appends an entry named idname at the current level with unit "number" and
// no kind-dependent data. Returns false, after reporting, when the table is
// full; nothing is changed then.
static bool enter(Compilation &c) {
  if (c.symsize >= SYMTAB_SIZE - 1) {
    fatal(c, "Symbol table overflow");
    return false;
  }
  int k = ++c.symsize;
  symtab_type &e = c.symtab[k];
  std::memcpy(e.name, c.idname, sizeof e.name);
  e.nesting = c.nesting;
  e.unit = 1;
  e.sym.var = var_type{0, 0, 0};
  c.spelling[k].assign(c.id_text ? c.id_text : "", c.id_text ? static_cast<size_t>(c.id_length) : 0);
  c.declared[k] = c.token_span();
  return true;
}

void store_unit(Compilation &c) {
  if (!enter(c)) return;
  c.symtab[c.symsize].type = KIND_UNIT;
  c.symtab[c.symsize].unit = c.symsize;
  c.unit = c.symsize;
}

void store_alias(Compilation &c) {
  if (!enter(c)) return;
  c.symtab[c.symsize].type = KIND_UNIT;
  c.symtab[c.symsize].unit = c.unit;
}

void store_cons(Compilation &c) {
  if (!enter(c)) return;
  c.symtab[c.symsize].type = KIND_CONST;
}

void store_proc(Compilation &c) {
  if (!enter(c)) return;
  symtab_type &e = c.symtab[c.symsize];
  e.type = KIND_PROC;
  e.sym.proc.base = c.triple;
  e.sym.proc.num_args = 0;
  c.proc = c.symsize;
  c.base = 0;
}

void store_var(Compilation &c) {
  if (!enter(c)) return;
  symtab_type &e = c.symtab[c.symsize];
  e.type = KIND_VAR;
  c.base = add_cells(c.base, 1);
  e.sym.var = var_type{c.base, 0, 0};
}

void store_formal(Compilation &c) {
  if (!enter(c)) return;
  symtab_type &e = c.symtab[c.symsize];
  e.type = KIND_FORMAL;
  e.unit = 1;
  c.base = add_cells(c.base, 1);
  e.sym.var.base = c.base;
  e.sym.var.size = 0;
  if (c.proc > 0) ++c.symtab[c.proc].sym.proc.num_args;
}

int lookup_idname(Compilation &c) {
  std::memcpy(c.symtab[0].name, c.idname, sizeof c.idname);
  int k = c.symsize;
  while (std::strcmp(c.symtab[k].name, c.idname) != 0) --k;
  return k;
}
