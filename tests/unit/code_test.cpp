// The code table, the constant pool, back-patching and the code listing,
// driven directly through emit, backpatch and dumpcode.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "codegen/code.h"
#include "codegen/listing.h"
#include "tests/unit/fresh_tables.h"

namespace {

class CodeTable : public FreshTables {
 protected:
  // Emits "+" triples numbered from `triple` to `count`; the first operand
  // of triple t is t, so every entry is distinct.
  void fill_to(int count) {
    for (int t = c.triple; t <= count; ++t) emit(c, Opcode::add, ' ', t, ' ', 0);
  }

  static std::string line(int t, const char *op, char p1, int first, char p2, int second) {
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, "%4d: %-8s %c%-3d %c%-3d\n", t, op, p1, first, p2,
                          second);
    return std::string(buf, static_cast<size_t>(n));
  }

};

bool same_triple(const code_type &a, const code_type &b) {
  return a.opcode == b.opcode && a.prefix1 == b.prefix1 && a.first == b.first &&
         a.prefix2 == b.prefix2 && a.second == b.second;
}

// The code table's whole state, to compare with later.
struct Snapshot {
  const Compilation &c;
  code_type table[CODE_SIZE];
  const_pool_type pool[CONST_POOL_SIZE];
  int next, pooled, listed;
  explicit Snapshot(const Compilation &of) : c(of) {
    std::memcpy(table, c.code, sizeof table);
    std::memcpy(pool, c.const_pool, sizeof pool);
    next = c.triple;
    pooled = c.constSize;
    listed = c.showStart;
  }
  bool unchanged() const {
    return std::memcmp(table, c.code, sizeof table) == 0 &&
           std::memcmp(pool, c.const_pool, sizeof pool) == 0 && next == c.triple &&
           pooled == c.constSize && listed == c.showStart;
  }
};

TEST_F(CodeTable, EmitFillsTheNextTripleAndReturnsItsNumber) {
  EXPECT_EQ(emit(c, Opcode::call, ' ', 2, ' ', 3), 1);
  EXPECT_EQ(emit(c, Opcode::store_elem, 'S', 4, 'M', 9), 2);
  EXPECT_EQ(c.triple, 3);
  EXPECT_EQ(c.code[2].opcode, Opcode::store_elem);
  EXPECT_EQ(c.code[2].prefix1, 'S');
  EXPECT_EQ(c.code[2].first, 4);
  EXPECT_EQ(c.code[2].prefix2, 'M');
  EXPECT_EQ(c.code[2].second, 9);
  EXPECT_EQ(c.code[1].opcode, Opcode::call);
  EXPECT_EQ(c.code[1].first, 2);
  EXPECT_EQ(c.code[1].second, 3);
}

TEST_F(CodeTable, OneConPerValueButEveryOtherRequestIsEmitted) {
  EXPECT_EQ(emit(c, Opcode::con, ' ', 5, ' ', 0), 1);
  EXPECT_EQ(emit(c, Opcode::con, ' ', 0, ' ', 0), 2);
  EXPECT_EQ(emit(c, Opcode::add, ' ', -1, ' ', -2), 3);
  EXPECT_EQ(emit(c, Opcode::add, ' ', -1, ' ', -2), 4);  // same operands, still a new triple
  // Later uses of 5 and of 0 return the first "CON" and emit nothing.
  EXPECT_EQ(emit(c, Opcode::con, ' ', 5, ' ', 0), 1);
  EXPECT_EQ(emit(c, Opcode::con, ' ', 0, ' ', 0), 2);
  EXPECT_EQ(c.triple, 5);
  EXPECT_EQ(c.constSize, 2);
  EXPECT_EQ(c.code[4].opcode, Opcode::add);
}

TEST_F(CodeTable, OnlyTheOpcodeConIsPooled) {
  for (int k = 0; k < unitc::OPCODE_COUNT; ++k) {
    Opcode op = static_cast<Opcode>(k);
    if (op == Opcode::con) continue;
    EXPECT_EQ(redundant(c, op, 5, 0), 0) << unitc::opcode_name(op);
    EXPECT_EQ(c.constSize, 0) << unitc::opcode_name(op);
  }
  // A new value is pooled under the number the next triple will receive;
  // the second operand is not looked at.
  c.triple = 17;
  EXPECT_EQ(redundant(c, Opcode::con, 8, 0), 0);
  EXPECT_EQ(c.constSize, 1);
  EXPECT_EQ(c.const_pool[0].value, 8);
  EXPECT_EQ(c.const_pool[0].triple, 17);
  EXPECT_EQ(redundant(c, Opcode::con, 8, 99), 17);
}

TEST_F(CodeTable, FiftyValuesArePooledAndTheFiftyFirstIsNot) {
  for (int v = 0; v < 50; ++v) ASSERT_EQ(emit(c, Opcode::con, ' ', v * 3, ' ', 0), v + 1);
  EXPECT_EQ(c.constSize, 50);

  EXPECT_EQ(emit(c, Opcode::con, ' ', 1000, ' ', 0), 51);
  EXPECT_EQ(c.constSize, 50);
  EXPECT_EQ(emit(c, Opcode::con, ' ', 1000, ' ', 0), 52);  // not shared: a fresh "CON"
  EXPECT_EQ(c.code[52].first, 1000);

  for (int v = 0; v < 50; ++v) EXPECT_EQ(emit(c, Opcode::con, ' ', v * 3, ' ', 0), v + 1);
  EXPECT_EQ(c.triple, 53);
}

TEST_F(CodeTable, FullTableReportsEveryRequestAndStoresNothing) {
  EXPECT_EQ(emit(c, Opcode::con, ' ', 7, ' ', 0), 1);
  fill_to(297);
  dumpcode(c);
  fill_to(299);  // 298 and 299 not listed yet
  EXPECT_EQ(c.triple, 300);
  EXPECT_EQ(c.code[299].opcode, Opcode::add);
  EXPECT_EQ(c.code[299].first, 299);
  printed();

  Snapshot before(c);
  emit(c, Opcode::sub, ' ', 1, ' ', 2);
  // fatal's own newline, the message's, then the pending triples.
  EXPECT_EQ(printed(), "\nFatal Error: code table is too large\n\n\n" +
                           line(298, "+", ' ', 298, ' ', 0) + line(299, "+", ' ', 299, ' ', 0));
  EXPECT_EQ(c.triple, 300);
  EXPECT_EQ(std::memcmp(before.table, c.code, sizeof c.code), 0);

  emit(c, Opcode::jump, ' ', 0, ' ', 0);
  EXPECT_EQ(printed(), "\nFatal Error: code table is too large\n\n\n");
  EXPECT_EQ(c.triple, 300);

  // A pooled constant is still returned, without a report.
  EXPECT_EQ(emit(c, Opcode::con, ' ', 7, ' ', 0), 1);
  EXPECT_EQ(printed(), "");

  // A value first met now is reported but pooled under 300, and later uses
  // of it refer to that number without a report.
  emit(c, Opcode::con, ' ', 8, ' ', 0);
  EXPECT_EQ(printed(), "\nFatal Error: code table is too large\n\n\n");
  EXPECT_EQ(c.const_pool[1].value, 8);
  EXPECT_EQ(c.const_pool[1].triple, 300);
  EXPECT_EQ(emit(c, Opcode::con, ' ', 8, ' ', 0), 300);
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(c.triple, 300);
  EXPECT_EQ(std::memcmp(before.table, c.code, sizeof c.code), 0);

  // The complete listing still shows triples 1 to 299.
  c.showStart = 1;
  dumpcode(c);
  std::string expected = "\n";
  expected += line(1, "CON", ' ', 7, ' ', 0);
  for (int t = 2; t <= 299; ++t) expected += line(t, "+", ' ', t, ' ', 0);
  EXPECT_EQ(printed(), expected);
}

TEST_F(CodeTable, BackpatchOfAListedJumpChangesOnlyItsTarget) {
  emit(c, Opcode::con, ' ', 3, ' ', 0);
  emit(c, Opcode::sub, 'M', 1, ' ', -1);
  int jz = emit(c, Opcode::jz, ' ', -2, ' ', 0);
  int jump = emit(c, Opcode::jump, ' ', 0, ' ', 0);
  dumpcode(c);
  printed();
  code_type jz_expected = c.code[jz], jump_expected = c.code[jump];
  jz_expected.second = -5;
  jump_expected.first = -1;

  backpatch(c, jz, -5);
  backpatch1(c, jump, -1);
  EXPECT_TRUE(same_triple(c.code[jz], jz_expected));
  EXPECT_TRUE(same_triple(c.code[jump], jump_expected));

  EXPECT_EQ(c.triple, 5);
  dumpcode(c);  // nothing new: the patched triples are not listed again
  EXPECT_EQ(printed(), "\n");
  c.showStart = 1;
  dumpcode(c);
  std::string full = "\n";
  full += line(1, "CON", ' ', 3, ' ', 0) + line(2, "-", 'M', 1, ' ', -1);
  full += "   3: JZ        -2   -5 \n   4: JUMP      -1   0  \n";
  EXPECT_EQ(printed(), full);
}

TEST_F(CodeTable, BackpatchReachesBothEndsOfTheTable) {
  fill_to(299);
  backpatch(c, 1, -42);
  backpatch1(c, 299, -43);
  EXPECT_EQ(c.code[1].second, -42);
  EXPECT_EQ(c.code[299].first, -43);
}

TEST_F(CodeTable, BackpatchOutsideOneTo299ChangesNothing) {
  fill_to(299);
  Snapshot before(c);
  for (int trip : {0, -1, 300, 301, INT_MIN, INT_MAX}) {
    backpatch(c, trip, -7);
    backpatch1(c, trip, -7);
    EXPECT_TRUE(before.unchanged()) << "triple number " << trip;
  }
}

TEST_F(CodeTable, ListingFormat) {
  c.line = 4;  // the source line the scanner is on
  emit(c, Opcode::con, ' ', 5, ' ', 0);
  emit(c, Opcode::assign, 'M', 1, ' ', -1);
  emit(c, Opcode::sub, 'M', 1, ' ', -1);
  emit(c, Opcode::jnz, ' ', -3, ' ', 0);
  dumpcode(c);
  EXPECT_EQ(printed(),
            "\n"
            "   1: CON       5    0  \n"
            "   2: :=       M1    -1 \n"
            "   3: -        M1    -1 \n"
            "   4: JNZ       -3   0  \n");
  EXPECT_EQ(c.showStart, 5);

  dumpcode(c);  // nothing new
  EXPECT_EQ(printed(), "\n");

  // Wide operands widen their columns; a prefix of code 0 is written as
  // that byte.
  c.line = 9;
  emit(c, Opcode::con, ' ', 1000, ' ', 0);
  emit(c, Opcode::sub, ' ', -100, 'S', 12345);
  emit(c, Opcode::assign, 'M', 2, 0, 7);
  dumpcode(c);
  EXPECT_EQ(printed(), std::string("\n"
                                   "   5: CON       1000  0  \n"
                                   "   6: -         -100 S12345\n"
                                   "   7: :=       M2   ") +
                           '\0' + "7  \n");

  // Each triple keeps the line under which it was listed first; the
  // closing listing of the whole table does not move it.
  c.line = 12;
  c.showStart = 1;
  dumpcode(c);
  for (int t = 1; t <= 7; ++t) EXPECT_EQ(c.listed_line[t], t <= 4 ? 4 : 9) << "triple " << t;
  EXPECT_EQ(c.listed_line[8], 0);
}

}  // namespace
