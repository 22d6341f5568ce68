// The symbol table: basicinit, the store operations, lookup, overflow and
// the listing; and, through whole compilations, what a rejected procedure
// may and may not touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "codegen/code.h"
#include "codegen/listing.h"
#include "grammar.hpp"
#include "scanner/scanner.h"
#include "symbols/symtab.h"
#include "tests/unit/fresh_tables.h"

namespace {

class SymbolTable : public FreshTables {
 protected:
  // What the scanner leaves behind for a declared name.
  void name(const char *s) {
    std::memset(c.idname, 0, sizeof c.idname);
    std::memcpy(c.idname, s, std::min(std::strlen(s), static_cast<size_t>(NAME_LENGTH)));
  }

  // Fills entry i with the leftovers of some discarded declaration.
  void litter(int i) {
    std::memset(&c.symtab[i], 0x5a, sizeof c.symtab[i]);
    c.symtab[i].name[NAME_LENGTH] = '\0';
  }

  // Compiles `text` with this fixture's compilation, as the entry point
  // does, so that its tables can be looked at afterwards (the results of
  // unitc::compile show neither the sentinel nor the table's counters).
  int compile_here(const char *text) {
    c.from_bytes = true;
    c.bytes = text;
    scanner_open(c);
    int status = yyparse(c, c.scanner);
    scanner_close(c);
    return status;
  }

};

// The symbol table's whole state, to compare with later.
struct Globals {
  const Compilation &c;
  symtab_type table[SYMTAB_SIZE];
  int size, level, cell, last_unit, last_proc, next_triple;
  explicit Globals(const Compilation &of) : c(of) {
    std::memcpy(table, c.symtab, sizeof table);
    size = c.symsize;
    level = c.nesting;
    cell = c.base;
    last_unit = c.unit;
    last_proc = c.proc;
    next_triple = c.triple;
  }
  bool unchanged() const {
    return std::memcmp(table, c.symtab, sizeof table) == 0 && size == c.symsize &&
           level == c.nesting && cell == c.base && last_unit == c.unit && last_proc == c.proc &&
           next_triple == c.triple;
  }
};

TEST_F(SymbolTable, BasicinitKeepsOnlyNumberAndResetsTheCounters) {
  emit(c, Opcode::con, ' ', 5, ' ', 0);
  emit(c, Opcode::add, ' ', -1, ' ', -1);
  c.code[0].opcode = Opcode::error;
  litter(0);
  litter(1);
  litter(2);
  c.symsize = 7;
  c.nesting = 2;
  c.base = 9;
  c.unit = 3;
  c.proc = 4;

  basicinit(c);

  EXPECT_EQ(c.symtab[0].nesting, 0);
  EXPECT_STREQ(c.symtab[1].name, "number");
  EXPECT_EQ(c.symtab[1].nesting, 1);
  EXPECT_EQ(c.symtab[1].type, KIND_UNIT);
  EXPECT_EQ(c.symtab[1].unit, 1);
  EXPECT_EQ(c.symsize, 1);
  EXPECT_EQ(c.nesting, 1);
  EXPECT_EQ(c.base, 0);
  EXPECT_EQ(c.triple, 1);
  EXPECT_EQ(c.showStart, 1);
  EXPECT_EQ(c.constSize, 0);
  EXPECT_EQ(c.code[0].opcode, Opcode::none);
  // Left alone: the last unit and procedure.
  EXPECT_EQ(c.unit, 3);
  EXPECT_EQ(c.proc, 4);
  // The old pool is gone: 5 gets a new "CON".
  EXPECT_EQ(emit(c, Opcode::con, ' ', 5, ' ', 0), 1);
  EXPECT_EQ(c.triple, 2);
}

TEST_F(SymbolTable, StoreOperationsFillTheirKinds) {
  name("m");
  store_unit(c);
  name("metre");
  store_alias(c);
  name("c");
  store_cons(c);
  name("x");
  store_var(c);
  name("y");
  store_var(c);
  EXPECT_EQ(c.symsize, 6);
  EXPECT_EQ(c.unit, 2);

  const symtab_type &m = c.symtab[2], &metre = c.symtab[3], &cons = c.symtab[4], &y = c.symtab[6];
  EXPECT_STREQ(m.name, "m");
  EXPECT_EQ(m.type, KIND_UNIT);
  EXPECT_EQ(m.unit, 2);
  EXPECT_EQ(m.nesting, 1);
  EXPECT_EQ(metre.type, KIND_UNIT);
  EXPECT_EQ(metre.unit, 2);
  EXPECT_EQ(cons.type, KIND_CONST);
  EXPECT_EQ(cons.unit, 1);
  EXPECT_EQ(c.symtab[5].sym.var.base, 1);
  EXPECT_EQ(y.type, KIND_VAR);
  EXPECT_EQ(y.unit, 1);
  EXPECT_EQ(y.sym.var.base, 2);
  EXPECT_EQ(y.sym.var.size, 0);
  EXPECT_EQ(y.sym.var.low, 0);
  EXPECT_EQ(c.base, 2);

  // A procedure: made at the current level, starts at the next triple and
  // opens a frame whose cells its formals, then its locals, take.
  c.triple = 7;
  c.nesting = 2;
  name("q");
  store_proc(c);
  EXPECT_EQ(c.proc, 7);
  EXPECT_EQ(c.base, 0);
  name("f");
  store_formal(c);
  name("g");
  store_formal(c);
  name("l");
  store_var(c);
  const symtab_type &q = c.symtab[7], &g = c.symtab[9], &l = c.symtab[10];
  EXPECT_EQ(q.type, KIND_PROC);
  EXPECT_EQ(q.nesting, 2);
  EXPECT_EQ(q.unit, 1);
  EXPECT_EQ(q.sym.proc.base, 7);
  EXPECT_EQ(q.sym.proc.num_args, 2);
  EXPECT_EQ(g.type, KIND_FORMAL);
  EXPECT_EQ(g.nesting, 2);
  EXPECT_EQ(g.unit, 1);
  EXPECT_EQ(g.sym.var.base, 2);
  EXPECT_EQ(g.sym.var.size, 0);
  EXPECT_EQ(l.sym.var.base, 3);
  EXPECT_EQ(c.base, 3);
  EXPECT_EQ(c.unit, 2);  // only store_unit moves it
}

// Every new entry starts without the data of whatever entry used its slot
// before: the three shared ints are cleared where the kind does not set them.
TEST_F(SymbolTable, NewEntriesCarryNothingOfADiscardedEntry) {
  struct Case {
    const char *what;
    void (*store)(Compilation &);
  };
  const Case cases[] = {{"unit", store_unit},  {"alias", store_alias}, {"const", store_cons},
                        {"proc", store_proc},  {"var", store_var},     {"formal", store_formal}};
  c.triple = 4;
  for (const Case &k : cases) {
    int i = c.symsize + 1;
    litter(i);
    name(k.what);
    k.store(c);
    ASSERT_EQ(c.symsize, i) << k.what;
    const symtab_type &e = c.symtab[i];
    EXPECT_STREQ(e.name, k.what);
    EXPECT_EQ(e.nesting, c.nesting) << k.what;
    if (e.type == KIND_PROC) {
      EXPECT_EQ(e.sym.proc.base, 4);
      EXPECT_EQ(e.sym.proc.num_args, 0);
      EXPECT_EQ(e.sym.proc.local_space, 0);
    } else if (e.type == KIND_VAR || e.type == KIND_FORMAL) {
      EXPECT_EQ(e.sym.var.size, 0) << k.what;
      EXPECT_EQ(e.sym.var.low, 0) << k.what;
      EXPECT_EQ(e.unit, 1) << k.what;
    } else {
      EXPECT_EQ(e.sym.var.base, 0) << k.what;
      EXPECT_EQ(e.sym.var.size, 0) << k.what;
      EXPECT_EQ(e.sym.var.low, 0) << k.what;
    }
  }
  EXPECT_EQ(c.symtab[4].unit, 1);  // the constant's unit until it is given one
}

TEST_F(SymbolTable, LookupFindsTheNewestEntryOfTheName) {
  name("x");
  store_var(c);  // 2
  name("xy");
  store_cons(c);  // 3
  c.nesting = 2;
  name("x");
  store_formal(c);  // 4, hides entry 2

  name("x");
  EXPECT_EQ(lookup_idname(c), 4);
  EXPECT_STREQ(c.symtab[0].name, "x");
  name("xy");
  EXPECT_EQ(lookup_idname(c), 3);
  name("xyz");
  EXPECT_EQ(lookup_idname(c), 0);
  EXPECT_STREQ(c.symtab[0].name, "xyz");
  name("number");
  EXPECT_EQ(lookup_idname(c), 1);

  // Cut back: the discarded entry is never found again.
  c.symsize = 3;
  name("x");
  EXPECT_EQ(lookup_idname(c), 2);
}

TEST_F(SymbolTable, The249thDeclaredNameOverflowsAndChangesNothing) {
  name("p");
  store_proc(c);  // entry 2, 248 names fit in all
  for (int k = 3; k <= 249; ++k) {
    char n[NAME_LENGTH + 1];
    std::snprintf(n, sizeof n, "v%d", k);
    name(n);
    store_var(c);
  }
  ASSERT_EQ(c.symsize, 249);
  ASSERT_EQ(printed(), "");
  c.base = 40;
  c.unit = 7;

  void (*const stores[])(Compilation &) = {store_unit, store_alias, store_cons,
                                           store_proc, store_var,   store_formal};
  for (auto store : stores) {
    Globals before(c);
    name("extra");
    store(c);
    EXPECT_EQ(printed(), "\nFatal Error: Symbol table overflow\n\n");
    EXPECT_TRUE(before.unchanged());
  }

  dump_sym(c);
  std::string listing = printed();
  EXPECT_NE(listing.find("\n249: \t    v249\tVAR   \tGLOBAL\tnumber\tBase=247, Size=0\n\n"),
            std::string::npos);
  EXPECT_EQ(listing.find("250: "), std::string::npos);
}

TEST_F(SymbolTable, ListingFormat) {
  dump_sym(c);
  EXPECT_EQ(printed(), "\n\nSYMBOL TABLE\n  1: \t  number\tUNIT  \tGLOBAL\tnumber\n\n");

  name("second");
  store_unit(c);  // 2
  name("abcdefgh");
  store_alias(c);  // 3
  name("k");
  store_cons(c);  // 4
  c.symtab[4].sym.cons.value = -12;
  c.symtab[4].unit = 3;
  c.nesting = 2;
  c.triple = 12;
  name("q");
  store_proc(c);  // 5
  c.symtab[5].sym.proc.local_space = 30;
  name("f");
  store_formal(c);  // 6
  name("a");
  store_var(c);  // 7
  c.symtab[7].unit = 2;
  c.symtab[7].sym.var.size = 30;
  c.symtab[7].sym.var.low = -4;
  name("z");
  store_var(c);  // 8
  dump_sym(c);
  EXPECT_EQ(printed(),
            "\n\nSYMBOL TABLE"
            "\n  1: \t  number\tUNIT  \tGLOBAL\tnumber"
            "\n  2: \t  second\tUNIT  \tGLOBAL\tsecond"
            "\n  3: \tabcdefgh\tUNIT  \tGLOBAL\tsecond"
            "\n  4: \t       k\tCONST \tGLOBAL\tabcdefgh\tValue=-12"
            "\n  5: \t       q\tPROC  \tLOCAL \t\tBase=12, Args=1, Local=30"
            "\n  6: \t       f\tFORMAL\tLOCAL \tnumber\tBase=1, Size=0"
            "\n  7: \t       a\tVAR   \tLOCAL \tsecond\tBase=2, Size=30, Low=-4"
            "\n  8: \t       z\tVAR   \tLOCAL \tnumber\tBase=3, Size=0"
            "\n\n");
}

// A procedure whose name is rejected is still compiled, but it records
// nothing in any entry: not in the sentinel (while no procedure exists yet)
// and not in the procedure declared before it.
TEST_F(SymbolTable, RejectedProcedureTouchesNoEarlierEntry) {
  const char *source =
      "program p;\n"
      "var g : number;\n"
      "procedure g(a, b); var l : number; begin l := a end;\n"
      "procedure ok(c); var m, n : number; begin end;\n"
      "procedure ok(d, e, f); var o : array [1..4] of number; begin end;\n"
      "begin ok(g) end.\n";
  ASSERT_EQ(compile_here(source), 0);
  printed();

  EXPECT_EQ(c.symtab[0].nesting, 0);
  EXPECT_EQ(c.symtab[0].type, KIND_NONE);
  EXPECT_EQ(c.symtab[0].unit, 0);
  EXPECT_EQ(c.symtab[0].sym.var.base, 0);
  EXPECT_EQ(c.symtab[0].sym.var.size, 0);
  EXPECT_EQ(c.symtab[0].sym.var.low, 0);

  ASSERT_EQ(c.symsize, 3);
  const symtab_type &ok = c.symtab[3];
  EXPECT_STREQ(ok.name, "ok");
  EXPECT_EQ(ok.nesting, 1);
  EXPECT_EQ(ok.sym.proc.base, 3);  // after the rejected procedure's 2 triples
  EXPECT_EQ(ok.sym.proc.num_args, 1);
  EXPECT_EQ(ok.sym.proc.local_space, 2);
  EXPECT_EQ(c.nesting, 1);
  EXPECT_EQ(c.proc, 3);
}

}  // namespace
