// The code table, the constant pool, back-patching and the code listing,
// driven directly through emit, backpatch and dumpcode.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "codegen/code.h"
#include "codegen/listing.h"
#include "driver/output.h"
#include "tests/unit/fresh_tables.h"
#include "symbols/symtab.h"

namespace {

class CodeTable : public FreshTables {
 protected:
  // Emits "+" triples numbered from `triple` to `count`; the first operand
  // of triple t is t, so every entry is distinct.
  static void fill_to(int count) {
    for (int t = triple; t <= count; ++t) emit("+", ' ', t, ' ', 0);
  }

  static std::string line(int t, const char *op, char p1, int first, char p2, int second) {
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, "%4d: %-8s %c%-3d %c%-3d\n", t, op, p1, first, p2,
                          second);
    return std::string(buf, static_cast<size_t>(n));
  }

};

struct Snapshot {
  code_type table[CODE_SIZE];
  const_pool_type pool[CONST_POOL_SIZE];
  int next, pooled, listed;
  Snapshot() {
    std::memcpy(table, code, sizeof table);
    std::memcpy(pool, const_pool, sizeof pool);
    next = triple;
    pooled = constSize;
    listed = showStart;
  }
  bool unchanged() const {
    return std::memcmp(table, code, sizeof table) == 0 &&
           std::memcmp(pool, const_pool, sizeof pool) == 0 && next == triple &&
           pooled == constSize && listed == showStart;
  }
};

TEST_F(CodeTable, EmitFillsTheNextTripleAndReturnsItsNumber) {
  EXPECT_EQ(emit("CALL", ' ', 2, ' ', 3), 1);
  EXPECT_EQ(emit("[]=", 'S', 4, 'M', 9), 2);
  EXPECT_EQ(triple, 3);
  EXPECT_STREQ(code[2].opcode, "[]=");
  EXPECT_EQ(code[2].prefix1, 'S');
  EXPECT_EQ(code[2].first, 4);
  EXPECT_EQ(code[2].prefix2, 'M');
  EXPECT_EQ(code[2].second, 9);
  EXPECT_STREQ(code[1].opcode, "CALL");
  EXPECT_EQ(code[1].first, 2);
  EXPECT_EQ(code[1].second, 3);
}

TEST_F(CodeTable, OneConPerValueButEveryOtherRequestIsEmitted) {
  EXPECT_EQ(emit("CON", ' ', 5, ' ', 0), 1);
  EXPECT_EQ(emit("CON", ' ', 0, ' ', 0), 2);
  EXPECT_EQ(emit("+", ' ', -1, ' ', -2), 3);
  EXPECT_EQ(emit("+", ' ', -1, ' ', -2), 4);  // same operands, still a new triple
  // Later uses of 5 and of 0 return the first "CON" and emit nothing.
  EXPECT_EQ(emit("CON", ' ', 5, ' ', 0), 1);
  EXPECT_EQ(emit("CON", ' ', 0, ' ', 0), 2);
  EXPECT_EQ(triple, 5);
  EXPECT_EQ(constSize, 2);
  EXPECT_STREQ(code[4].opcode, "+");
}

TEST_F(CodeTable, OnlyTheOpcodeConIsPooled) {
  for (const char *op : {"CO", "CONS", "con", "JUMP"}) {
    EXPECT_EQ(redundant(op, 5, 0), 0) << op;
    EXPECT_EQ(constSize, 0) << op;
  }
  // A new value is pooled under the number the next triple will receive;
  // the second operand is not looked at.
  triple = 17;
  EXPECT_EQ(redundant("CON", 8, 0), 0);
  EXPECT_EQ(constSize, 1);
  EXPECT_EQ(const_pool[0].value, 8);
  EXPECT_EQ(const_pool[0].triple, 17);
  EXPECT_EQ(redundant("CON", 8, 99), 17);
}

TEST_F(CodeTable, FiftyValuesArePooledAndTheFiftyFirstIsNot) {
  for (int v = 0; v < 50; ++v) ASSERT_EQ(emit("CON", ' ', v * 3, ' ', 0), v + 1);
  EXPECT_EQ(constSize, 50);

  EXPECT_EQ(emit("CON", ' ', 1000, ' ', 0), 51);
  EXPECT_EQ(constSize, 50);
  EXPECT_EQ(emit("CON", ' ', 1000, ' ', 0), 52);  // not shared: a fresh "CON"
  EXPECT_EQ(code[52].first, 1000);

  for (int v = 0; v < 50; ++v) EXPECT_EQ(emit("CON", ' ', v * 3, ' ', 0), v + 1);
  EXPECT_EQ(triple, 53);
}

TEST_F(CodeTable, FullTableReportsEveryRequestAndStoresNothing) {
  EXPECT_EQ(emit("CON", ' ', 7, ' ', 0), 1);
  fill_to(297);
  dumpcode();
  fill_to(299);  // 298 and 299 not listed yet
  EXPECT_EQ(triple, 300);
  EXPECT_STREQ(code[299].opcode, "+");
  EXPECT_EQ(code[299].first, 299);
  printed();

  Snapshot before;
  emit("-", ' ', 1, ' ', 2);
  // fatal's own newline, the message's, then the pending triples.
  EXPECT_EQ(printed(), "\nFatal Error: code table is too large\n\n\n" +
                           line(298, "+", ' ', 298, ' ', 0) + line(299, "+", ' ', 299, ' ', 0));
  EXPECT_EQ(triple, 300);
  EXPECT_EQ(std::memcmp(before.table, code, sizeof code), 0);

  emit("JUMP", ' ', 0, ' ', 0);
  EXPECT_EQ(printed(), "\nFatal Error: code table is too large\n\n\n");
  EXPECT_EQ(triple, 300);

  // A pooled constant is still returned, without a report.
  EXPECT_EQ(emit("CON", ' ', 7, ' ', 0), 1);
  EXPECT_EQ(printed(), "");

  // A value first met now is reported but pooled under 300, and later uses
  // of it refer to that number without a report.
  emit("CON", ' ', 8, ' ', 0);
  EXPECT_EQ(printed(), "\nFatal Error: code table is too large\n\n\n");
  EXPECT_EQ(const_pool[1].value, 8);
  EXPECT_EQ(const_pool[1].triple, 300);
  EXPECT_EQ(emit("CON", ' ', 8, ' ', 0), 300);
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(triple, 300);
  EXPECT_EQ(std::memcmp(before.table, code, sizeof code), 0);

  // The complete listing still shows triples 1 to 299.
  showStart = 1;
  dumpcode();
  std::string expected = "\n";
  expected += line(1, "CON", ' ', 7, ' ', 0);
  for (int t = 2; t <= 299; ++t) expected += line(t, "+", ' ', t, ' ', 0);
  EXPECT_EQ(printed(), expected);
}

TEST_F(CodeTable, BackpatchOfAListedJumpChangesOnlyItsTarget) {
  emit("CON", ' ', 3, ' ', 0);
  emit("-", 'M', 1, ' ', -1);
  int jz = emit("JZ", ' ', -2, ' ', 0);
  int jump = emit("JUMP", ' ', 0, ' ', 0);
  dumpcode();
  printed();
  code_type jz_before = code[jz], jump_before = code[jump];

  backpatch(jz, -5);
  backpatch1(jump, -1);
  EXPECT_EQ(code[jz].second, -5);
  EXPECT_EQ(code[jump].first, -1);
  code[jz].second = jz_before.second;
  code[jump].first = jump_before.first;
  EXPECT_EQ(std::memcmp(&code[jz], &jz_before, sizeof(code_type)), 0);
  EXPECT_EQ(std::memcmp(&code[jump], &jump_before, sizeof(code_type)), 0);
  backpatch(jz, -5);
  backpatch1(jump, -1);

  EXPECT_EQ(triple, 5);
  dumpcode();  // nothing new: the patched triples are not listed again
  EXPECT_EQ(printed(), "\n");
  showStart = 1;
  dumpcode();
  std::string full = "\n";
  full += line(1, "CON", ' ', 3, ' ', 0) + line(2, "-", 'M', 1, ' ', -1);
  full += "   3: JZ        -2   -5 \n   4: JUMP      -1   0  \n";
  EXPECT_EQ(printed(), full);
}

TEST_F(CodeTable, BackpatchReachesBothEndsOfTheTable) {
  fill_to(299);
  backpatch(1, -42);
  backpatch1(299, -43);
  EXPECT_EQ(code[1].second, -42);
  EXPECT_EQ(code[299].first, -43);
}

TEST_F(CodeTable, BackpatchOutsideOneTo299ChangesNothing) {
  fill_to(299);
  Snapshot before;
  for (int trip : {0, -1, 300, 301, INT_MIN, INT_MAX}) {
    backpatch(trip, -7);
    backpatch1(trip, -7);
    EXPECT_TRUE(before.unchanged()) << "triple number " << trip;
  }
}

TEST_F(CodeTable, ListingFormat) {
  emit("CON", ' ', 5, ' ', 0);
  emit(":=", 'M', 1, ' ', -1);
  emit("-", 'M', 1, ' ', -1);
  emit("JNZ", ' ', -3, ' ', 0);
  dumpcode();
  EXPECT_EQ(printed(),
            "\n"
            "   1: CON       5    0  \n"
            "   2: :=       M1    -1 \n"
            "   3: -        M1    -1 \n"
            "   4: JNZ       -3   0  \n");
  EXPECT_EQ(showStart, 5);

  dumpcode();  // nothing new
  EXPECT_EQ(printed(), "\n");

  // Wide operands widen their columns; a prefix of code 0 is written as
  // that byte.
  emit("CON", ' ', 1000, ' ', 0);
  emit("-", ' ', -100, 'S', 12345);
  emit(":=", 'M', 2, 0, 7);
  dumpcode();
  EXPECT_EQ(printed(), std::string("\n"
                                   "   5: CON       1000  0  \n"
                                   "   6: -         -100 S12345\n"
                                   "   7: :=       M2   ") +
                           '\0' + "7  \n");
}

}  // namespace
