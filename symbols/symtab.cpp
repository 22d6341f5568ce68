#include "symbols/symtab.h"

#include <cstring>

#include "codegen/code.h"
#include "codegen/listing.h"
#include "driver/diagnostics.h"

symtab_type symtab[SYMTAB_SIZE];
int symsize;
int nesting;
int base;
int unit;
int proc;
char idname[NAME_LENGTH + 1];

const char *const type_names[6] = {"NONE  ", "UNIT  ", "CONST ", "PROC  ", "VAR   ", "FORMAL"};

void basicinit() {
  symtab[0].nesting = 0;
  nesting = 1;
  symtab_type &number = symtab[1];
  std::strcpy(number.name, "number");
  number.nesting = 1;
  number.type = KIND_UNIT;
  number.unit = 1;
  symsize = 1;
  code_reset();
  base = 0;
}

void symtab_clear() {
  std::memset(symtab, 0, sizeof symtab);
  symsize = nesting = base = unit = proc = 0;
  std::memset(idname, 0, sizeof idname);
}

// Appends an entry named idname at the current level with unit "number" and
// no kind-dependent data. Returns false, after reporting, when the table is
// full; nothing is changed then.
static bool enter() {
  if (symsize >= SYMTAB_SIZE - 1) {
    fatal("Symbol table overflow");
    return false;
  }
  symtab_type &e = symtab[++symsize];
  std::memcpy(e.name, idname, sizeof e.name);
  e.nesting = nesting;
  e.unit = 1;
  e.sym.var = var_type{0, 0, 0};
  return true;
}

void store_unit() {
  if (!enter()) return;
  symtab[symsize].type = KIND_UNIT;
  symtab[symsize].unit = symsize;
  unit = symsize;
}

void store_alias() {
  if (!enter()) return;
  symtab[symsize].type = KIND_UNIT;
  symtab[symsize].unit = unit;
}

void store_cons() {
  if (!enter()) return;
  symtab[symsize].type = KIND_CONST;
}

void store_proc() {
  if (!enter()) return;
  symtab_type &e = symtab[symsize];
  e.type = KIND_PROC;
  e.sym.proc.base = triple;
  e.sym.proc.num_args = 0;
  proc = symsize;
  base = 0;
}

void store_var() {
  if (!enter()) return;
  symtab_type &e = symtab[symsize];
  e.type = KIND_VAR;
  base = add_cells(base, 1);
  e.sym.var = var_type{base, 0, 0};
}

void store_formal() {
  if (!enter()) return;
  symtab_type &e = symtab[symsize];
  e.type = KIND_FORMAL;
  e.unit = 1;
  base = add_cells(base, 1);
  e.sym.var.base = base;
  e.sym.var.size = 0;
  if (proc > 0) ++symtab[proc].sym.proc.num_args;
}

int lookup_idname() {
  std::memcpy(symtab[0].name, idname, sizeof idname);
  int k = symsize;
  while (std::strcmp(symtab[k].name, idname) != 0) --k;
  return k;
}
