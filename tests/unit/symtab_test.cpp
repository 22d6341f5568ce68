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
#include "driver/output.h"
#include "tests/unit/fresh_tables.h"
#include "driver/session.h"
#include "symbols/symtab.h"

namespace {

class SymbolTable : public FreshTables {
 protected:
  // What the scanner leaves behind for a declared name.
  static void name(const char *s) {
    std::memset(idname, 0, sizeof idname);
    std::memcpy(idname, s, std::min(std::strlen(s), static_cast<size_t>(NAME_LENGTH)));
  }

  // Fills entry i with the leftovers of some discarded declaration.
  static void litter(int i) {
    std::memset(&symtab[i], 0x5a, sizeof symtab[i]);
    symtab[i].name[NAME_LENGTH] = '\0';
  }

  int compile_source(const char *text) {
    std::FILE *f = fmemopen(const_cast<char *>(text), std::strlen(text), "r");
    int status = compile(f);
    std::fclose(f);
    return status;
  }

};

struct Globals {
  symtab_type table[SYMTAB_SIZE];
  int size, level, cell, last_unit, last_proc, next_triple;
  Globals() {
    std::memcpy(table, symtab, sizeof table);
    size = symsize;
    level = nesting;
    cell = base;
    last_unit = unit;
    last_proc = proc;
    next_triple = triple;
  }
  bool unchanged() const {
    return std::memcmp(table, symtab, sizeof table) == 0 && size == symsize &&
           level == nesting && cell == base && last_unit == unit && last_proc == proc &&
           next_triple == triple;
  }
};

TEST_F(SymbolTable, BasicinitKeepsOnlyNumberAndResetsTheCounters) {
  emit("CON", ' ', 5, ' ', 0);
  emit("+", ' ', -1, ' ', -1);
  std::strcpy(code[0].opcode, "junk");
  litter(0);
  litter(1);
  litter(2);
  symsize = 7;
  nesting = 2;
  base = 9;
  unit = 3;
  proc = 4;

  basicinit();

  EXPECT_EQ(symtab[0].nesting, 0);
  EXPECT_STREQ(symtab[1].name, "number");
  EXPECT_EQ(symtab[1].nesting, 1);
  EXPECT_EQ(symtab[1].type, KIND_UNIT);
  EXPECT_EQ(symtab[1].unit, 1);
  EXPECT_EQ(symsize, 1);
  EXPECT_EQ(nesting, 1);
  EXPECT_EQ(base, 0);
  EXPECT_EQ(triple, 1);
  EXPECT_EQ(showStart, 1);
  EXPECT_EQ(constSize, 0);
  EXPECT_STREQ(code[0].opcode, "");
  // Left alone: the last unit and procedure.
  EXPECT_EQ(unit, 3);
  EXPECT_EQ(proc, 4);
  // The old pool is gone: 5 gets a new "CON".
  EXPECT_EQ(emit("CON", ' ', 5, ' ', 0), 1);
  EXPECT_EQ(triple, 2);
}

TEST_F(SymbolTable, StoreOperationsFillTheirKinds) {
  name("m");
  store_unit();
  name("metre");
  store_alias();
  name("c");
  store_cons();
  name("x");
  store_var();
  name("y");
  store_var();
  EXPECT_EQ(symsize, 6);
  EXPECT_EQ(unit, 2);

  const symtab_type &m = symtab[2], &metre = symtab[3], &c = symtab[4], &y = symtab[6];
  EXPECT_STREQ(m.name, "m");
  EXPECT_EQ(m.type, KIND_UNIT);
  EXPECT_EQ(m.unit, 2);
  EXPECT_EQ(m.nesting, 1);
  EXPECT_EQ(metre.type, KIND_UNIT);
  EXPECT_EQ(metre.unit, 2);
  EXPECT_EQ(c.type, KIND_CONST);
  EXPECT_EQ(c.unit, 1);
  EXPECT_EQ(symtab[5].sym.var.base, 1);
  EXPECT_EQ(y.type, KIND_VAR);
  EXPECT_EQ(y.unit, 1);
  EXPECT_EQ(y.sym.var.base, 2);
  EXPECT_EQ(y.sym.var.size, 0);
  EXPECT_EQ(y.sym.var.low, 0);
  EXPECT_EQ(base, 2);

  // A procedure: made at the current level, starts at the next triple and
  // opens a frame whose cells its formals, then its locals, take.
  triple = 7;
  nesting = 2;
  name("q");
  store_proc();
  EXPECT_EQ(proc, 7);
  EXPECT_EQ(base, 0);
  name("f");
  store_formal();
  name("g");
  store_formal();
  name("l");
  store_var();
  const symtab_type &q = symtab[7], &g = symtab[9], &l = symtab[10];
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
  EXPECT_EQ(base, 3);
  EXPECT_EQ(unit, 2);  // only store_unit moves it
}

// Every new entry starts without the data of whatever entry used its slot
// before: the three shared ints are cleared where the kind does not set them.
TEST_F(SymbolTable, NewEntriesCarryNothingOfADiscardedEntry) {
  struct Case {
    const char *what;
    void (*store)();
  };
  const Case cases[] = {{"unit", store_unit},  {"alias", store_alias}, {"const", store_cons},
                        {"proc", store_proc},  {"var", store_var},     {"formal", store_formal}};
  triple = 4;
  for (const Case &k : cases) {
    int i = symsize + 1;
    litter(i);
    name(k.what);
    k.store();
    ASSERT_EQ(symsize, i) << k.what;
    const symtab_type &e = symtab[i];
    EXPECT_STREQ(e.name, k.what);
    EXPECT_EQ(e.nesting, nesting) << k.what;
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
  EXPECT_EQ(symtab[4].unit, 1);  // the constant's unit until it is given one
}

TEST_F(SymbolTable, LookupFindsTheNewestEntryOfTheName) {
  name("x");
  store_var();  // 2
  name("xy");
  store_cons();  // 3
  nesting = 2;
  name("x");
  store_formal();  // 4, hides entry 2

  name("x");
  EXPECT_EQ(lookup_idname(), 4);
  EXPECT_STREQ(symtab[0].name, "x");
  name("xy");
  EXPECT_EQ(lookup_idname(), 3);
  name("xyz");
  EXPECT_EQ(lookup_idname(), 0);
  EXPECT_STREQ(symtab[0].name, "xyz");
  name("number");
  EXPECT_EQ(lookup_idname(), 1);

  // Cut back: the discarded entry is never found again.
  symsize = 3;
  name("x");
  EXPECT_EQ(lookup_idname(), 2);
}

TEST_F(SymbolTable, The249thDeclaredNameOverflowsAndChangesNothing) {
  name("p");
  store_proc();  // entry 2, 248 names fit in all
  for (int k = 3; k <= 249; ++k) {
    char n[NAME_LENGTH + 1];
    std::snprintf(n, sizeof n, "v%d", k);
    name(n);
    store_var();
  }
  ASSERT_EQ(symsize, 249);
  ASSERT_EQ(printed(), "");
  base = 40;
  unit = 7;

  void (*const stores[])() = {store_unit, store_alias, store_cons,
                              store_proc, store_var,   store_formal};
  for (auto store : stores) {
    Globals before;
    name("extra");
    store();
    EXPECT_EQ(printed(), "\nFatal Error: Symbol table overflow\n\n");
    EXPECT_TRUE(before.unchanged());
  }

  dump_sym();
  std::string listing = printed();
  EXPECT_NE(listing.find("\n249: \t    v249\tVAR   \tGLOBAL\tnumber\tBase=247, Size=0\n\n"),
            std::string::npos);
  EXPECT_EQ(listing.find("250: "), std::string::npos);
}

TEST_F(SymbolTable, ListingFormat) {
  dump_sym();
  EXPECT_EQ(printed(), "\n\nSYMBOL TABLE\n  1: \t  number\tUNIT  \tGLOBAL\tnumber\n\n");

  name("second");
  store_unit();  // 2
  name("abcdefgh");
  store_alias();  // 3
  name("k");
  store_cons();  // 4
  symtab[4].sym.cons.value = -12;
  symtab[4].unit = 3;
  nesting = 2;
  triple = 12;
  name("q");
  store_proc();  // 5
  symtab[5].sym.proc.local_space = 30;
  name("f");
  store_formal();  // 6
  name("a");
  store_var();  // 7
  symtab[7].unit = 2;
  symtab[7].sym.var.size = 30;
  symtab[7].sym.var.low = -4;
  name("z");
  store_var();  // 8
  dump_sym();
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
  ASSERT_EQ(compile_source(source), 0);
  printed();

  EXPECT_EQ(symtab[0].nesting, 0);
  EXPECT_EQ(symtab[0].type, KIND_NONE);
  EXPECT_EQ(symtab[0].unit, 0);
  EXPECT_EQ(symtab[0].sym.var.base, 0);
  EXPECT_EQ(symtab[0].sym.var.size, 0);
  EXPECT_EQ(symtab[0].sym.var.low, 0);

  ASSERT_EQ(symsize, 3);
  const symtab_type &ok = symtab[3];
  EXPECT_STREQ(ok.name, "ok");
  EXPECT_EQ(ok.nesting, 1);
  EXPECT_EQ(ok.sym.proc.base, 3);  // after the rejected procedure's 2 triples
  EXPECT_EQ(ok.sym.proc.num_args, 1);
  EXPECT_EQ(ok.sym.proc.local_space, 2);
  EXPECT_EQ(nesting, 1);
  EXPECT_EQ(proc, 3);
}

}  // namespace
