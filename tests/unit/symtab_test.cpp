// The symbol table alone: its reset, the store operations, lookup,
// overflow and the listing; and, through a whole compilation, what a
// rejected procedure may and may not touch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compilation.h"
#include "parser/actions.h"
#include "listing/listing.h"
#include "symbols/symtab.h"

namespace {

// Records each full-table report.
struct RecordingReporter final : TableFullReporter {
  std::vector<std::string> messages;
  void table_full(std::string_view message) override { messages.emplace_back(message); }
};

// The symbol table alone, as a new program finds it, with a listing of its
// own and a reporter that records what it is told.
class SymbolTableAlone : public ::testing::Test {
 protected:
  SymbolTableAlone() {
    out.to_string(&out_);
    t.full = &reporter;
    symbols_reset(t);
  }

  // A declared name, placed on line 1 after the ones before it.
  DeclaredName n(const char *spelling) {
    unitc::Span place{{1, column}, {1, column + static_cast<int>(std::strlen(spelling))}};
    column = place.end.column + 1;
    return DeclaredName{spelling, place};
  }

  int lookup(const char *spelling) { return lookup_name(t, name_key(spelling)); }

  // Fills entry i with the leftovers of some discarded declaration.
  void litter(int i) {
    std::memset(&t.symtab[i], 0x5a, sizeof t.symtab[i]);
    t.symtab[i].name[NAME_LENGTH] = '\0';
  }

  // Everything listed since the last call.
  std::string printed() {
    out.flush();
    std::string s;
    s.swap(out_);
    return s;
  }

  // The full-table reports since the last call.
  std::vector<std::string> reported() {
    std::vector<std::string> m;
    m.swap(reporter.messages);
    return m;
  }

  std::string out_;
  Listing out;
  RecordingReporter reporter;
  SymbolTable t;
  int triple = 1;  // where a procedure's code would start
  int column = 1;
};

// The symbol table's whole state, to compare with later.
struct Globals {
  const SymbolTable &c;
  symtab_type table[SYMTAB_SIZE];
  int size, level, cell, last_unit, last_proc;
  explicit Globals(const SymbolTable &of) : c(of) {
    std::memcpy(table, c.symtab, sizeof table);
    size = c.symsize;
    level = c.nesting;
    cell = c.base;
    last_unit = c.unit;
    last_proc = c.proc;
  }
  bool unchanged() const {
    return std::memcmp(table, c.symtab, sizeof table) == 0 && size == c.symsize &&
           level == c.nesting && cell == c.base && last_unit == c.unit && last_proc == c.proc;
  }
};

TEST_F(SymbolTableAlone, ResetKeepsOnlyNumber) {
  litter(0);
  litter(1);
  litter(2);
  t.symsize = 7;
  t.nesting = 2;
  t.base = 9;
  t.unit = 3;
  t.proc = 4;

  symbols_reset(t);

  EXPECT_EQ(t.symtab[0].nesting, 0);
  EXPECT_STREQ(t.symtab[1].name, "number");
  EXPECT_EQ(t.symtab[1].nesting, 1);
  EXPECT_EQ(t.symtab[1].type, KIND_UNIT);
  EXPECT_EQ(t.symtab[1].unit, 1);
  EXPECT_EQ(t.spelling[1], "number");
  EXPECT_EQ(t.symsize, 1);
  EXPECT_EQ(t.nesting, 1);
  EXPECT_EQ(t.base, 0);
  // Left alone: the last unit and procedure.
  EXPECT_EQ(t.unit, 3);
  EXPECT_EQ(t.proc, 4);
}

TEST_F(SymbolTableAlone, StoreOperationsFillTheirKinds) {
  store_unit(t, n("m"));
  store_alias(t, n("Me_tre"));
  store_cons(t, n("c"));
  store_var(t, n("x"));
  store_var(t, n("y"));
  EXPECT_EQ(t.symsize, 6);
  EXPECT_EQ(t.unit, 2);

  const symtab_type &m = t.symtab[2], &metre = t.symtab[3], &cons = t.symtab[4], &y = t.symtab[6];
  EXPECT_STREQ(m.name, "m");
  EXPECT_EQ(m.type, KIND_UNIT);
  EXPECT_EQ(m.unit, 2);
  EXPECT_EQ(m.nesting, 1);
  EXPECT_EQ(metre.type, KIND_UNIT);
  EXPECT_EQ(metre.unit, 2);
  // The entry is named as the table keeps names, and keeps the spelling and
  // the place it was given.
  EXPECT_STREQ(metre.name, "metre");
  EXPECT_EQ(t.spelling[3], "Me_tre");
  EXPECT_EQ(t.declared[3], (unitc::Span{{1, 3}, {1, 9}}));
  EXPECT_EQ(cons.type, KIND_CONST);
  EXPECT_EQ(cons.unit, 1);
  EXPECT_EQ(t.symtab[5].sym.var.base, 1);
  EXPECT_EQ(y.type, KIND_VAR);
  EXPECT_EQ(y.unit, 1);
  EXPECT_EQ(y.sym.var.base, 2);
  EXPECT_EQ(y.sym.var.size, 0);
  EXPECT_EQ(y.sym.var.low, 0);
  EXPECT_EQ(t.base, 2);

  // A procedure: made at the current level, starts at the next triple and
  // opens a frame whose cells its formals, then its locals, take.
  triple = 7;
  t.nesting = 2;
  store_proc(t, n("q"), triple);
  EXPECT_EQ(t.proc, 7);
  EXPECT_EQ(t.base, 0);
  store_formal(t, n("f"));
  store_formal(t, n("g"));
  store_var(t, n("l"));
  const symtab_type &q = t.symtab[7], &g = t.symtab[9], &l = t.symtab[10];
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
  EXPECT_EQ(t.base, 3);
  EXPECT_EQ(t.unit, 2);  // only store_unit moves it
}

// Every new entry starts without the data of whatever entry used its slot
// before: the three shared ints are cleared where the kind does not set them.
TEST_F(SymbolTableAlone, NewEntriesCarryNothingOfADiscardedEntry) {
  struct Case {
    const char *what;
    void (*store)(SymbolTable &, const DeclaredName &);
  };
  const Case cases[] = {{"unit", store_unit},
                        {"alias", store_alias},
                        {"const", store_cons},
                        {"proc", [](SymbolTable &t, const DeclaredName &n) { store_proc(t, n, 4); }},
                        {"var", store_var},
                        {"formal", store_formal}};
  triple = 4;
  for (const Case &k : cases) {
    int i = t.symsize + 1;
    litter(i);
    k.store(t, n(k.what));
    ASSERT_EQ(t.symsize, i) << k.what;
    const symtab_type &e = t.symtab[i];
    EXPECT_STREQ(e.name, k.what);
    EXPECT_EQ(e.nesting, t.nesting) << k.what;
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
  EXPECT_EQ(t.symtab[4].unit, 1);  // the constant's unit until it is given one
}

TEST_F(SymbolTableAlone, LookupFindsTheNewestEntryOfTheName) {
  store_var(t, n("x"));  // 2
  store_cons(t, n("xy"));  // 3
  t.nesting = 2;
  store_formal(t, n("x"));  // 4, hides entry 2

  EXPECT_EQ(lookup("x"), 4);
  EXPECT_STREQ(t.symtab[0].name, "x");
  EXPECT_EQ(lookup("xy"), 3);
  EXPECT_EQ(lookup("xyz"), 0);
  EXPECT_STREQ(t.symtab[0].name, "xyz");
  EXPECT_EQ(lookup("number"), 1);

  // Cut back: the discarded entry is never found again.
  t.symsize = 3;
  EXPECT_EQ(lookup("x"), 2);
}

TEST_F(SymbolTableAlone, The249thDeclaredNameOverflowsAndChangesNothing) {
  store_proc(t, n("p"), triple);  // entry 2, 248 names fit in all
  for (int k = 3; k <= 249; ++k) {
    char label[NAME_LENGTH + 1];
    std::snprintf(label, sizeof label, "v%d", k);
    store_var(t, n(label));
  }
  ASSERT_EQ(t.symsize, 249);
  ASSERT_EQ(printed(), "");
  t.base = 40;
  t.unit = 7;

  void (*const stores[])(SymbolTable &, const DeclaredName &) = {
      store_unit, store_alias, store_cons,
      [](SymbolTable &t, const DeclaredName &n) { store_proc(t, n, 1); }, store_var, store_formal};
  for (auto store : stores) {
    Globals before(t);
    store(t, n("extra"));
    EXPECT_EQ(reported(), std::vector<std::string>{"Symbol table overflow"});
    EXPECT_EQ(printed(), "");
    EXPECT_TRUE(before.unchanged());
  }

  dump_sym(t, out);
  std::string listing = printed();
  EXPECT_NE(listing.find("\n249: \t    v249\tVAR   \tGLOBAL\tnumber\tBase=247, Size=0\n\n"),
            std::string::npos);
  EXPECT_EQ(listing.find("250: "), std::string::npos);
}

TEST_F(SymbolTableAlone, ListingFormat) {
  dump_sym(t, out);
  EXPECT_EQ(printed(), "\n\nSYMBOL TABLE\n  1: \t  number\tUNIT  \tGLOBAL\tnumber\n\n");

  store_unit(t, n("second"));  // 2
  store_alias(t, n("abcdefgh"));  // 3
  store_cons(t, n("k"));  // 4
  t.symtab[4].sym.cons.value = -12;
  t.symtab[4].unit = 3;
  t.nesting = 2;
  triple = 12;
  store_proc(t, n("q"), triple);  // 5
  t.symtab[5].sym.proc.local_space = 30;
  store_formal(t, n("f"));  // 6
  store_var(t, n("a"));  // 7
  t.symtab[7].unit = 2;
  t.symtab[7].sym.var.size = 30;
  t.symtab[7].sym.var.low = -4;
  store_var(t, n("z"));  // 8
  dump_sym(t, out);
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
TEST(SymbolTableInACompilation, RejectedProcedureTouchesNoEarlierEntry) {
  const char *source =
      "program p;\n"
      "var g : number;\n"
      "procedure g(a, b); var l : number; begin l := a end;\n"
      "procedure ok(c); var m, n : number; begin end;\n"
      "procedure ok(d, e, f); var o : array [1..4] of number; begin end;\n"
      "begin ok(g) end.\n";
  Compilation c;
  BytesReader reader(source);
  c.scan.reader = &reader;
  scanner_open(c.scan);
  basicinit(c);
  ASSERT_EQ(yyparse(c, c.scan.flex), 0);
  scanner_close(c.scan);
  const SymbolTable &t = c.symbols;

  EXPECT_EQ(t.symtab[0].nesting, 0);
  EXPECT_EQ(t.symtab[0].type, KIND_NONE);
  EXPECT_EQ(t.symtab[0].unit, 0);
  EXPECT_EQ(t.symtab[0].sym.var.base, 0);
  EXPECT_EQ(t.symtab[0].sym.var.size, 0);
  EXPECT_EQ(t.symtab[0].sym.var.low, 0);

  ASSERT_EQ(t.symsize, 3);
  const symtab_type &ok = t.symtab[3];
  EXPECT_STREQ(ok.name, "ok");
  EXPECT_EQ(ok.nesting, 1);
  EXPECT_EQ(ok.sym.proc.base, 3);  // after the rejected procedure's 2 triples
  EXPECT_EQ(ok.sym.proc.num_args, 1);
  EXPECT_EQ(ok.sym.proc.local_space, 2);
  EXPECT_EQ(t.nesting, 1);
  EXPECT_EQ(t.proc, 3);
}

}  // namespace
