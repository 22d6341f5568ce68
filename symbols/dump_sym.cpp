// The symbol-table listing: one line per entry, with a tail that depends on
// the entry's kind.
#include "driver/output.h"
#include "symbols/symtab.h"

// Name of the unit entry u, as the listing shows it.
static const char *unit_name(int u) {
  return (u >= 0 && u < SYMTAB_SIZE) ? symtab[u].name : "";
}

static const char *kind_name(int type) {
  return (type >= 0 && type <= KIND_FORMAL) ? type_names[type] : "";
}

static void dump_entry(int i) {
  const symtab_type &e = symtab[i];
  out_printf("\n%3d: ", i);
  out_printf("\t%8s", e.name);
  out_printf("\t%s", kind_name(e.type));
  out_str(e.nesting == 1 ? "\tGLOBAL" : "\tLOCAL ");
  switch (e.type) {
    case KIND_UNIT:
      out_printf("\t%s", unit_name(e.unit));
      break;
    case KIND_PROC:
      out_printf("\t\tBase=%d, Args=%d, Local=%d", e.sym.proc.base, e.sym.proc.num_args,
                 e.sym.proc.local_space);
      break;
    case KIND_CONST:
      out_printf("\t%s\tValue=%d", unit_name(e.unit), e.sym.cons.value);
      break;
    default:
      out_printf("\t%s\tBase=%d, Size=%d", unit_name(e.unit), e.sym.var.base, e.sym.var.size);
      if (e.sym.var.size > 0) out_printf(", Low=%d", e.sym.var.low);
      break;
  }
}

void dump_sym() {
  out_str("\n\nSYMBOL TABLE");
  for (int i = 1; i <= symsize; ++i) dump_entry(i);
  out_str("\n\n");
}
