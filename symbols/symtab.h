// The symbol table: one flat array of every name the program declares,
// filled in declaration order. Entry 0 is the lookup sentinel, entry 1 the
// predefined dimensionless unit "number". Each entry carries its nesting
// level: 1 for globals, 2 for the formals and locals of the procedure being
// compiled (procedures do not nest). When a procedure ends, the entries
// above its own are discarded.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "listing/diagnostics.h"
#include "listing/listing.h"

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
  char name[NAME_LENGTH + 1];  // normalised name, padded with NUL bytes to the end
  int nesting;                 // 1 global, 2 local, 0 only in the sentinel
  int type;                    // kind code
  int unit;                    // index of the UNIT entry giving the unit; 1 = number
  symtab_entry sym;
};

// A name being declared: as spelled in the source, and where.
struct DeclaredName {
  std::string_view spelling;
  unitc::Span place;
};

// The symbol table of a compilation.
struct SymbolTable {
  symtab_type symtab[SYMTAB_SIZE] = {};
  // Index of the last entry in use; entries above it are free.
  int symsize = 0;
  // Current level: 1 for the program, 2 from a procedure's name to its end.
  int nesting = 1;
  // Last storage cell allocated in the current area (global area or the
  // frame of the procedure being compiled); 0 when none yet.
  int base = 0;
  // The unit entered last by store_unit; aliases refer to it.
  int unit = 0;
  // The procedure entry made last by store_proc, whose formals are counted.
  // 0 while the heading of a procedure that could not be entered is open.
  int proc = 0;
  // Each entry's name as spelled at its declaration, and where.
  std::string spelling[SYMTAB_SIZE];
  unitc::Span declared[SYMTAB_SIZE] = {};
  // Told when a name does not fit ("Symbol table overflow").
  TableFullReporter *full = nullptr;
};

// The six kind names of the listing, six characters each.
extern const char *const type_names[6];

// The name as the table keeps it: underscores dropped, letters lowered, cut
// to NAME_LENGTH characters, padded with NUL bytes.
void normalize_name(std::string_view spelling, char (&name)[NAME_LENGTH + 1]);
// The same name as one number (its bytes, as the table holds them).
using NameKey = std::uint64_t;
static_assert(NAME_LENGTH == sizeof(NameKey));
NameKey name_key(std::string_view spelling);

// Empties the table for a new program: entry 0 is the sentinel, entry 1 is
// "number", nothing else is in use; level 1, no cell allocated.
void symbols_reset(SymbolTable &t);

// Append an entry for `name` of the given kind and fill it. Each reports a
// full table through `full` and then changes nothing at all. A procedure's
// code starts at triple `first_triple`.
void store_unit(SymbolTable &t, const DeclaredName &name);
void store_alias(SymbolTable &t, const DeclaredName &name);
void store_cons(SymbolTable &t, const DeclaredName &name);
void store_proc(SymbolTable &t, const DeclaredName &name, int first_triple);
void store_var(SymbolTable &t, const DeclaredName &name);
void store_formal(SymbolTable &t, const DeclaredName &name);

// Index of the newest entry with the name `key`, or 0 (the sentinel) when
// there is none. Kind and level are not looked at. Leaves the name in
// entry 0.
int lookup_name(SymbolTable &t, NameKey key);

// Prints the whole table to the listing.
void dump_sym(const SymbolTable &t, Listing &out);
