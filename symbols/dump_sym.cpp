// The symbol-table listing: one line per entry, with a tail that depends on
// the entry's kind.
#include <cstring>

#include "symbols/symtab.h"

// Name of the unit entry u, as the listing shows it.
static const char *unit_name(const SymbolTable &t, int u) {
  return (u >= 0 && u < SYMTAB_SIZE) ? t.symtab[u].name : "";
}

static const char *kind_name(int type) {
  return (type >= 0 && type <= KIND_FORMAL) ? type_names[type] : "";
}

// The entry's name right-aligned in 8 columns, as "%8s" prints it.
static void out_name_field(Listing &out, const char *name) {
  size_t n = strnlen(name, NAME_LENGTH + 1);
  if (n < 8) out.bytes("        ", 8 - n);
  out.bytes(name, n);
}

static void dump_entry(const SymbolTable &t, Listing &out, int i) {
  const symtab_type &e = t.symtab[i];
  out.chr('\n');
  out.int_field(i, 3, false);
  out.str(": \t");
  out_name_field(out, e.name);
  out.chr('\t');
  out.str(kind_name(e.type));
  out.str(e.nesting == 1 ? "\tGLOBAL" : "\tLOCAL ");
  out.chr('\t');
  switch (e.type) {
    case KIND_UNIT:
      out.str(unit_name(t, e.unit));
      break;
    case KIND_PROC:
      out.str("\tBase=");
      out.integer(e.sym.proc.base);
      out.str(", Args=");
      out.integer(e.sym.proc.num_args);
      out.str(", Local=");
      out.integer(e.sym.proc.local_space);
      break;
    case KIND_CONST:
      out.str(unit_name(t, e.unit));
      out.str("\tValue=");
      out.integer(e.sym.cons.value);
      break;
    default:
      out.str(unit_name(t, e.unit));
      out.str("\tBase=");
      out.integer(e.sym.var.base);
      out.str(", Size=");
      out.integer(e.sym.var.size);
      if (e.sym.var.size > 0) {
        out.str(", Low=");
        out.integer(e.sym.var.low);
      }
      break;
  }
}

void dump_sym(const SymbolTable &t, Listing &out) {
  out.str("\n\nSYMBOL TABLE");
  for (int i = 1; i <= t.symsize; ++i) dump_entry(t, out, i);
  out.str("\n\n");
}
