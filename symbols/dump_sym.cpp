// The symbol-table listing: one line per entry, with a tail that depends on
// the entry's kind.
#include <cstring>

#include "driver/output.h"
#include "symbols/symtab.h"

// Name of the unit entry u, as the listing shows it.
static const char *unit_name(int u) {
  return (u >= 0 && u < SYMTAB_SIZE) ? symtab[u].name : "";
}

static const char *kind_name(int type) {
  return (type >= 0 && type <= KIND_FORMAL) ? type_names[type] : "";
}

// The entry's name right-aligned in 8 columns, as "%8s" prints it.
static void out_name_field(const char *name) {
  size_t n = strnlen(name, NAME_LENGTH + 1);
  if (n < 8) out_bytes("        ", 8 - n);
  out_bytes(name, n);
}

static void dump_entry(int i) {
  const symtab_type &e = symtab[i];
  out_char('\n');
  out_int_field(i, 3, false);
  out_str(": \t");
  out_name_field(e.name);
  out_char('\t');
  out_str(kind_name(e.type));
  out_str(e.nesting == 1 ? "\tGLOBAL" : "\tLOCAL ");
  out_char('\t');
  switch (e.type) {
    case KIND_UNIT:
      out_str(unit_name(e.unit));
      break;
    case KIND_PROC:
      out_str("\tBase=");
      out_int(e.sym.proc.base);
      out_str(", Args=");
      out_int(e.sym.proc.num_args);
      out_str(", Local=");
      out_int(e.sym.proc.local_space);
      break;
    case KIND_CONST:
      out_str(unit_name(e.unit));
      out_str("\tValue=");
      out_int(e.sym.cons.value);
      break;
    default:
      out_str(unit_name(e.unit));
      out_str("\tBase=");
      out_int(e.sym.var.base);
      out_str(", Size=");
      out_int(e.sym.var.size);
      if (e.sym.var.size > 0) {
        out_str(", Low=");
        out_int(e.sym.var.low);
      }
      break;
  }
}

void dump_sym() {
  out_str("\n\nSYMBOL TABLE");
  for (int i = 1; i <= symsize; ++i) dump_entry(i);
  out_str("\n\n");
}
