// The code table, the constant pool, back-patching and the code listing,
// driven directly through emit, backpatch and dumpcode: the table alone,
// with a listing of its own and a reporter that records what it is told.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "codegen/code.h"
#include "codegen/listing.h"
#include "listing/listing.h"

namespace {

// Records each full-table report.
struct RecordingReporter final : TableFullReporter {
  std::vector<std::string> messages;
  void table_full(std::string_view message) override { messages.emplace_back(message); }
};

class CodeTableAlone : public ::testing::Test {
 protected:
  CodeTableAlone() {
    out.to_string(&out_);
    t.full = &reporter;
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

  void list() { dumpcode(t, out, source_line); }

  // Emits "+" triples numbered from `triple` to `count`; the first operand
  // of triple t is t, so every entry is distinct.
  void fill_to(int count) {
    for (int k = t.triple; k <= count; ++k) emit(t, {}, Opcode::add, ' ', k, ' ', 0);
  }

  static std::string line(int t, const char *op, char p1, int first, char p2, int second) {
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, "%4d: %-8s %c%-3d %c%-3d\n", t, op, p1, first, p2,
                          second);
    return std::string(buf, static_cast<size_t>(n));
  }

  std::string out_;
  Listing out;
  RecordingReporter reporter;
  CodeTable t;
  int source_line = 1;  // the line the scanner would be on
};

bool same_triple(const code_type &a, const code_type &b) {
  return a.opcode == b.opcode && a.prefix1 == b.prefix1 && a.first == b.first &&
         a.prefix2 == b.prefix2 && a.second == b.second;
}

// The code table's whole state, to compare with later.
struct Snapshot {
  const CodeTable &c;
  code_type table[CODE_SIZE];
  const_pool_type pool[CONST_POOL_SIZE];
  int next, pooled, listed;
  explicit Snapshot(const CodeTable &of) : c(of) {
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

TEST_F(CodeTableAlone, EmitFillsTheNextTripleAndReturnsItsNumber) {
  EXPECT_EQ(emit(t, {}, Opcode::call, ' ', 2, ' ', 3), 1);
  EXPECT_EQ(emit(t, {}, Opcode::store_elem, 'S', 4, 'M', 9), 2);
  EXPECT_EQ(t.triple, 3);
  EXPECT_EQ(t.code[2].opcode, Opcode::store_elem);
  EXPECT_EQ(t.code[2].prefix1, 'S');
  EXPECT_EQ(t.code[2].first, 4);
  EXPECT_EQ(t.code[2].prefix2, 'M');
  EXPECT_EQ(t.code[2].second, 9);
  EXPECT_EQ(t.code[1].opcode, Opcode::call);
  EXPECT_EQ(t.code[1].first, 2);
  EXPECT_EQ(t.code[1].second, 3);
}

TEST_F(CodeTableAlone, ResetEmptiesTheTableAndThePool) {
  emit(t, {}, Opcode::con, ' ', 5, ' ', 0);
  emit(t, {}, Opcode::add, ' ', -1, ' ', -1);
  list();
  t.code[0].opcode = Opcode::error;

  code_reset(t);

  EXPECT_EQ(t.triple, 1);
  EXPECT_EQ(t.showStart, 1);
  EXPECT_EQ(t.constSize, 0);
  EXPECT_EQ(t.code[0].opcode, Opcode::none);
  // The old pool is gone: 5 gets a new "CON".
  EXPECT_EQ(emit(t, {}, Opcode::con, ' ', 5, ' ', 0), 1);
  EXPECT_EQ(t.triple, 2);
}

TEST_F(CodeTableAlone, OneConPerValueButEveryOtherRequestIsEmitted) {
  EXPECT_EQ(emit(t, {}, Opcode::con, ' ', 5, ' ', 0), 1);
  EXPECT_EQ(emit(t, {}, Opcode::con, ' ', 0, ' ', 0), 2);
  EXPECT_EQ(emit(t, {}, Opcode::add, ' ', -1, ' ', -2), 3);
  EXPECT_EQ(emit(t, {}, Opcode::add, ' ', -1, ' ', -2), 4);  // same operands, still a new triple
  // Later uses of 5 and of 0 return the first "CON" and emit nothing.
  EXPECT_EQ(emit(t, {}, Opcode::con, ' ', 5, ' ', 0), 1);
  EXPECT_EQ(emit(t, {}, Opcode::con, ' ', 0, ' ', 0), 2);
  EXPECT_EQ(t.triple, 5);
  EXPECT_EQ(t.constSize, 2);
  EXPECT_EQ(t.code[4].opcode, Opcode::add);
}

TEST_F(CodeTableAlone, OnlyTheOpcodeConIsPooled) {
  for (int k = 0; k < unitc::OPCODE_COUNT; ++k) {
    Opcode op = static_cast<Opcode>(k);
    if (op == Opcode::con) continue;
    EXPECT_EQ(redundant(t, op, 5, 0), 0) << unitc::opcode_name(op);
    EXPECT_EQ(t.constSize, 0) << unitc::opcode_name(op);
  }
  // A new value is pooled under the number the next triple will receive;
  // the second operand is not looked at.
  t.triple = 17;
  EXPECT_EQ(redundant(t, Opcode::con, 8, 0), 0);
  EXPECT_EQ(t.constSize, 1);
  EXPECT_EQ(t.const_pool[0].value, 8);
  EXPECT_EQ(t.const_pool[0].triple, 17);
  EXPECT_EQ(redundant(t, Opcode::con, 8, 99), 17);
}

TEST_F(CodeTableAlone, FiftyValuesArePooledAndTheFiftyFirstIsNot) {
  for (int v = 0; v < 50; ++v) ASSERT_EQ(emit(t, {}, Opcode::con, ' ', v * 3, ' ', 0), v + 1);
  EXPECT_EQ(t.constSize, 50);

  EXPECT_EQ(emit(t, {}, Opcode::con, ' ', 1000, ' ', 0), 51);
  EXPECT_EQ(t.constSize, 50);
  EXPECT_EQ(emit(t, {}, Opcode::con, ' ', 1000, ' ', 0), 52);  // not shared: a fresh "CON"
  EXPECT_EQ(t.code[52].first, 1000);

  for (int v = 0; v < 50; ++v) EXPECT_EQ(emit(t, {}, Opcode::con, ' ', v * 3, ' ', 0), v + 1);
  EXPECT_EQ(t.triple, 53);
}

TEST_F(CodeTableAlone, FullTableReportsEveryRequestAndStoresNothing) {
  EXPECT_EQ(emit(t, {}, Opcode::con, ' ', 7, ' ', 0), 1);
  fill_to(297);
  list();
  fill_to(299);  // 298 and 299 not listed yet
  EXPECT_EQ(t.triple, 300);
  EXPECT_EQ(t.code[299].opcode, Opcode::add);
  EXPECT_EQ(t.code[299].first, 299);
  printed();

  Snapshot before(t);
  emit(t, {}, Opcode::sub, ' ', 1, ' ', 2);
  // The reporter is told (the compilation then lists the pending triples);
  // the table itself prints nothing.
  const std::vector<std::string> full{"code table is too large\n"};
  EXPECT_EQ(reported(), full);
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(t.triple, 300);
  EXPECT_EQ(std::memcmp(before.table, t.code, sizeof t.code), 0);

  emit(t, {}, Opcode::jump, ' ', 0, ' ', 0);
  EXPECT_EQ(reported(), full);
  EXPECT_EQ(t.triple, 300);

  // A pooled constant is still returned, without a report.
  EXPECT_EQ(emit(t, {}, Opcode::con, ' ', 7, ' ', 0), 1);
  EXPECT_TRUE(reported().empty());

  // A value first met now is reported but pooled under 300, and later uses
  // of it refer to that number without a report.
  emit(t, {}, Opcode::con, ' ', 8, ' ', 0);
  EXPECT_EQ(reported(), full);
  EXPECT_EQ(t.const_pool[1].value, 8);
  EXPECT_EQ(t.const_pool[1].triple, 300);
  EXPECT_EQ(emit(t, {}, Opcode::con, ' ', 8, ' ', 0), 300);
  EXPECT_TRUE(reported().empty());
  EXPECT_EQ(t.triple, 300);
  EXPECT_EQ(std::memcmp(before.table, t.code, sizeof t.code), 0);
  EXPECT_EQ(printed(), "");
  list();
  std::string pending = "\n";
  pending += line(298, "+", ' ', 298, ' ', 0) + line(299, "+", ' ', 299, ' ', 0);
  EXPECT_EQ(printed(), pending);

  // The complete listing still shows triples 1 to 299.
  t.showStart = 1;
  list();
  std::string expected = "\n";
  expected += line(1, "CON", ' ', 7, ' ', 0);
  for (int t = 2; t <= 299; ++t) expected += line(t, "+", ' ', t, ' ', 0);
  EXPECT_EQ(printed(), expected);
}

TEST_F(CodeTableAlone, BackpatchOfAListedJumpChangesOnlyItsTarget) {
  emit(t, {}, Opcode::con, ' ', 3, ' ', 0);
  emit(t, {}, Opcode::sub, 'M', 1, ' ', -1);
  int jz = emit(t, {}, Opcode::jz, ' ', -2, ' ', 0);
  int jump = emit(t, {}, Opcode::jump, ' ', 0, ' ', 0);
  list();
  printed();
  code_type jz_expected = t.code[jz], jump_expected = t.code[jump];
  jz_expected.second = -5;
  jump_expected.first = -1;

  backpatch(t, jz, -5);
  backpatch1(t, jump, -1);
  EXPECT_TRUE(same_triple(t.code[jz], jz_expected));
  EXPECT_TRUE(same_triple(t.code[jump], jump_expected));

  EXPECT_EQ(t.triple, 5);
  list();  // nothing new: the patched triples are not listed again
  EXPECT_EQ(printed(), "\n");
  t.showStart = 1;
  list();
  std::string full = "\n";
  full += line(1, "CON", ' ', 3, ' ', 0) + line(2, "-", 'M', 1, ' ', -1);
  full += "   3: JZ        -2   -5 \n   4: JUMP      -1   0  \n";
  EXPECT_EQ(printed(), full);
}

TEST_F(CodeTableAlone, BackpatchReachesBothEndsOfTheTable) {
  fill_to(299);
  backpatch(t, 1, -42);
  backpatch1(t, 299, -43);
  EXPECT_EQ(t.code[1].second, -42);
  EXPECT_EQ(t.code[299].first, -43);
}

TEST_F(CodeTableAlone, BackpatchOutsideOneTo299ChangesNothing) {
  fill_to(299);
  Snapshot before(t);
  for (int trip : {0, -1, 300, 301, INT_MIN, INT_MAX}) {
    backpatch(t, trip, -7);
    backpatch1(t, trip, -7);
    EXPECT_TRUE(before.unchanged()) << "triple number " << trip;
  }
}

TEST_F(CodeTableAlone, ListingFormat) {
  source_line = 4;  // the source line the scanner is on
  emit(t, {}, Opcode::con, ' ', 5, ' ', 0);
  emit(t, {}, Opcode::assign, 'M', 1, ' ', -1);
  emit(t, {}, Opcode::sub, 'M', 1, ' ', -1);
  emit(t, {}, Opcode::jnz, ' ', -3, ' ', 0);
  list();
  EXPECT_EQ(printed(),
            "\n"
            "   1: CON       5    0  \n"
            "   2: :=       M1    -1 \n"
            "   3: -        M1    -1 \n"
            "   4: JNZ       -3   0  \n");
  EXPECT_EQ(t.showStart, 5);

  list();  // nothing new
  EXPECT_EQ(printed(), "\n");

  // Wide operands widen their columns; a prefix of code 0 is written as
  // that byte.
  source_line = 9;
  emit(t, {}, Opcode::con, ' ', 1000, ' ', 0);
  emit(t, {}, Opcode::sub, ' ', -100, 'S', 12345);
  emit(t, {}, Opcode::assign, 'M', 2, 0, 7);
  list();
  EXPECT_EQ(printed(), std::string("\n"
                                   "   5: CON       1000  0  \n"
                                   "   6: -         -100 S12345\n"
                                   "   7: :=       M2   ") +
                           '\0' + "7  \n");

  // Each triple keeps the line under which it was listed first; the
  // closing listing of the whole table does not move it.
  source_line = 12;
  t.showStart = 1;
  list();
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(t.listed_line[k], k <= 4 ? 4 : 9) << "triple " << k;
  EXPECT_EQ(t.listed_line[8], 0);
}

}  // namespace
