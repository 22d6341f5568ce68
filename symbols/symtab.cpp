#include "symbols/symtab.h"

#include <cstdint>
#include <cstring>

const char *const type_names[6] = {"NONE  ", "UNIT  ", "CONST ", "PROC  ", "VAR   ", "FORMAL"};

NameKey name_key(std::string_view spelling) {
  // An identifier holds only ASCII letters, digits and underscores: setting
  // the 0x20 bit lowers a letter and leaves a digit as it is.
  char name[NAME_LENGTH] = {};
  int n = 0;
  for (char ch : spelling) {
    if (ch == '_') continue;
    name[n] = static_cast<char>(ch | 0x20);
    if (++n == NAME_LENGTH) break;
  }
  NameKey key;
  std::memcpy(&key, name, sizeof key);
  return key;
}

// The name of `key`, padded with NUL bytes.
static void put_name(NameKey key, char (&name)[NAME_LENGTH + 1]) {
  std::memcpy(name, &key, NAME_LENGTH);
  name[NAME_LENGTH] = '\0';
}

void normalize_name(std::string_view spelling, char (&name)[NAME_LENGTH + 1]) {
  put_name(name_key(spelling), name);
}

void symbols_reset(SymbolTable &t) {
  t.symtab[0].nesting = 0;
  t.nesting = 1;
  symtab_type &number = t.symtab[1];
  std::memset(number.name, 0, sizeof number.name);
  std::strcpy(number.name, "number");
  number.nesting = 1;
  number.type = KIND_UNIT;
  number.unit = 1;
  t.spelling[1] = "number";
  t.declared[1] = unitc::Span{};
  t.symsize = 1;
  t.base = 0;
}

// Appends an entry for `name` at the current level with unit "number" and
// no kind-dependent data. Returns false, after reporting, when the table is
// full; nothing is changed then.
static bool enter(SymbolTable &t, const DeclaredName &name) {
  if (t.symsize >= SYMTAB_SIZE - 1) {
    t.full->table_full("Symbol table overflow");
    return false;
  }
  int k = ++t.symsize;
  symtab_type &e = t.symtab[k];
  normalize_name(name.spelling, e.name);
  e.nesting = t.nesting;
  e.unit = 1;
  e.sym.var = var_type{0, 0, 0};
  t.spelling[k].assign(name.spelling);
  t.declared[k] = name.place;
  return true;
}

void store_unit(SymbolTable &t, const DeclaredName &name) {
  if (!enter(t, name)) return;
  t.symtab[t.symsize].type = KIND_UNIT;
  t.symtab[t.symsize].unit = t.symsize;
  t.unit = t.symsize;
}

void store_alias(SymbolTable &t, const DeclaredName &name) {
  if (!enter(t, name)) return;
  t.symtab[t.symsize].type = KIND_UNIT;
  t.symtab[t.symsize].unit = t.unit;
}

void store_cons(SymbolTable &t, const DeclaredName &name) {
  if (!enter(t, name)) return;
  t.symtab[t.symsize].type = KIND_CONST;
}

void store_proc(SymbolTable &t, const DeclaredName &name, int first_triple) {
  if (!enter(t, name)) return;
  symtab_type &e = t.symtab[t.symsize];
  e.type = KIND_PROC;
  e.sym.proc.base = first_triple;
  e.sym.proc.num_args = 0;
  t.proc = t.symsize;
  t.base = 0;
}

void store_var(SymbolTable &t, const DeclaredName &name) {
  if (!enter(t, name)) return;
  symtab_type &e = t.symtab[t.symsize];
  e.type = KIND_VAR;
  t.base = add_cells(t.base, 1);
  e.sym.var = var_type{t.base, 0, 0};
}

void store_formal(SymbolTable &t, const DeclaredName &name) {
  if (!enter(t, name)) return;
  symtab_type &e = t.symtab[t.symsize];
  e.type = KIND_FORMAL;
  e.unit = 1;
  t.base = add_cells(t.base, 1);
  e.sym.var.base = t.base;
  e.sym.var.size = 0;
  if (t.proc > 0) ++t.symtab[t.proc].sym.proc.num_args;
}

// An entry's name as a key. Every name in the table is padded with NUL
// bytes, so two names are equal exactly when their keys are.
static NameKey key_of(const char (&name)[NAME_LENGTH + 1]) {
  NameKey key;
  std::memcpy(&key, name, sizeof key);
  return key;
}

int lookup_name(SymbolTable &t, NameKey key) {
  put_name(key, t.symtab[0].name);
  int k = t.symsize;
  while (key_of(t.symtab[k].name) != key) --k;
  return k;
}
