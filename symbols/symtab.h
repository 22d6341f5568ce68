// The symbol table: one flat array of every name the program declares,
// filled in declaration order. Entry 0 is the lookup sentinel, entry 1 the
// predefined dimensionless unit "number". Each entry carries its nesting
// level: 1 for globals, 2 for the formals and locals of the procedure being
// compiled (procedures do not nest). When a procedure ends, the entries
// above its own are discarded.
#pragma once
#include <string>

#include "unitc/unitc.h"

// Capacity, sentinel included: entries 0 to 249. With "number" in entry 1,
// at most 248 declared names fit; one more reports "Symbol table overflow"
// and is not entered.
constexpr int SYMTAB_SIZE = 250;
// Longest name kept; longer identifiers are cut to it.
constexpr int NAME_LENGTH = 8;

// Cell and size arithmetic wraps around at 32 bits instead of overflowing:
// absurd array bounds give absurd numbers, never undefined behaviour.
inline int add_cells(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
inline int sub_cells(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}

// Kind codes of an entry (`type`).
enum { KIND_NONE = 0, KIND_UNIT = 1, KIND_CONST = 2, KIND_PROC = 3, KIND_VAR = 4, KIND_FORMAL = 5 };

struct proc_type { int base, num_args, local_space; };
struct unit_type { int dummy; };
struct var_type { int base, size, low; };
struct const_type { int value; };

// Kind-dependent data; which member is meant follows from the entry's kind.
// proc.base, var.base, cons.value and unit.dummy are the same int.
union symtab_entry {
  proc_type proc;
  unit_type unit;
  var_type var;
  const_type cons;
};

struct symtab_type {
  char name[NAME_LENGTH + 1];  // normalised name, NUL-terminated
  int nesting;                 // 1 global, 2 local, 0 only in the sentinel
  int type;                    // kind code
  int unit;                    // index of the UNIT entry giving the unit; 1 = number
  symtab_entry sym;
};

struct Compilation;

// The symbol table's part of a compilation.
struct SymbolState {
  symtab_type symtab[SYMTAB_SIZE];
  // Index of the last entry in use; entries above it are free.
  int symsize;
  // Current level: 1 for the program, 2 from a procedure's name to its end.
  int nesting;
  // Last storage cell allocated in the current area (global area or the
  // frame of the procedure being compiled); 0 when none yet.
  int base;
  // The unit entered last by store_unit; aliases refer to it.
  int unit;
  // The procedure entry made last by store_proc, whose formals are counted.
  // 0 while the heading of a procedure that could not be entered is open.
  int proc;
  // Normalised name of the identifier the scanner read last; enter() takes
  // the new entry's name from it.
  char idname[NAME_LENGTH + 1];
  // That identifier as spelled in the source (valid until the next token
  // is read, which is after every declaration has been entered).
  const char *id_text;
  int id_length;
  // Each entry's name as spelled at its declaration, and where.
  std::string spelling[SYMTAB_SIZE];
  unitc::Span declared[SYMTAB_SIZE];
};

// The six kind names of the listing, six characters each.
extern const char *const type_names[6];

// Resets the table for a new program: entry 0 is the sentinel, entry 1 is
// "number", nothing else is in use; the code table is reset as well.
void basicinit(Compilation &c);

// Append an entry named idname of the given kind and fill it. Each reports
// a full table through fatal() and then changes nothing at all.
void store_unit(Compilation &c);
void store_alias(Compilation &c);
void store_cons(Compilation &c);
void store_proc(Compilation &c);
void store_var(Compilation &c);
void store_formal(Compilation &c);

// Index of the newest entry named idname, or 0 (the sentinel) when there is
// none. Kind and level are not looked at. Copies idname into entry 0.
int lookup_idname(Compilation &c);

// Prints the whole table to the listing.
void dump_sym(Compilation &c);
