// Code tables written by hand, for what no source program compiles to:
// array bounds at the ends of the integers, and tables that a compiler never
// makes, which must end in a runtime error rather than a crash.
#include <gtest/gtest.h>

#include "tests/run/check.h"
#include "tests/run/table.h"

namespace {

using runtest::run_both;
using runtest::Table;

// a[low..low+1] := 7 at index i, then x := a[i]: a two-element global array
// at M1, x at M3.
Table element_at(int low, int index) {
  // A negative operand such as -2 names triple 2's value. So '[]=' stores at the index from triple
  // 2, and its '_' supplies triple 1's 7. '=[]' then reads the element back at the same index, and
  // ':=' puts triple 5's value in x at M3.
  Table t;
  t.array("a", 1, low, 2).var("x", 3);
  // The index is spliced into triple 2 as text, so operand_at must parse numbers as wide as
  // -2147483648.
  t.code(R"(
   1: CON       7    0  
   2: CON       )" + std::to_string(index) + R"(    0  
   3: []=      M1    -2 
   4: _         -1   0  
   5: =[]      M1    -2 
   6: :=       M3    -5 
   7: RET       0    0  
)");
  return t;
}

// Each pair puts the array at an edge of the int range. In the last two outside cases the distance
// between index and low, such as 2147483647 - (-2147483648), does not fit in an int, yet the run
// must still report the index as outside. The smallest int is written -2147483647 - 1 so the
// expression stays an int, since the literal 2147483648 does not fit in one.
TEST(Tables, ArrayBoundsAtTheEndsOfTheIntegers) {
  struct {
    int low, index;
    const char *values;   // when the index is inside
    const char *message;  // when it is not
  } cases[] = {
      {-5, -4, "a[-5..-4] = 0 7\nx = 7\n", ""},
      {-5, -6, nullptr, "index -6 is outside the array a[-5..-4]"},
      {2147483646, 2147483647, "a[2147483646..2147483647] = 0 7\nx = 7\n", ""},
      {2147483646, -2147483648, nullptr, "index -2147483648 is outside the array a[2147483646..2147483647]"},
      {-2147483647 - 1, -2147483647 - 1, "a[-2147483648..-2147483647] = 7 0\nx = 7\n", ""},
      {-2147483647 - 1, 2147483647, nullptr, "index 2147483647 is outside the array a[-2147483648..-2147483647]"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.index);
    auto run = run_both(element_at(c.low, c.index));
    // A value string means the index is inside, so the run must finish and print the array, then
    // x. In "0 7" the 7 went to the second element because the index is low + 1.
    if (c.values) {
      EXPECT_EQ(run.outcome(), "finished") << run.result.message;
      EXPECT_EQ(run.values(), c.values);
    } else {
      EXPECT_EQ(run.outcome(), "runtime_error");
      EXPECT_EQ(run.result.message, c.message);
      // The error is charged to triple 3, the '[]=' that first uses the index.
      EXPECT_EQ(run.result.triple, 3);
    }
  }
}

// The messages show how jump operands read. JUMP -9 targets triple 9, and a JZ with target 0 has
// none. A '_' after CALL must name the entry triple of a declared procedure, and CALL must repeat
// that procedure's argument and local counts.
TEST(Tables, MalformedTablesStopWithARuntimeError) {
  struct {
    const char *why;
    Table table;
    // The triple the error is charged to. It is 0 where the fault belongs to no triple, as for a
    // main entry past the code.
    int triple;
    const char *message;
  } cases[] = {
      {"a jump out of its code", Table().var("x", 1).code(R"(
   1: JUMP      -9   0  
   2: RET       0    0  
)"),
       1, "triple 1 cannot run: it jumps to triple 9, outside its code"},
      {"a conditional jump never patched", Table().var("x", 1).code(R"(
   1: -        M1   M1  
   2: JZ        -1   0  
   3: RET       0    0  
)"),
       2, "triple 2 cannot run: its jump has no target"},
      {"a cell beyond the declared ones", Table().var("x", 1).code(R"(
   1: :=       M2   M1  
   2: RET       0    0  
)"),
       1, "triple 1 cannot run: an operand names no cell or value"},
      {"a frame cell in the main program", Table().var("x", 1).code(R"(
   1: ++       S1    0  
   2: RET       0    0  
)"),
       1, "triple 1 cannot run: its operand names no cell"},
      {"a reference to a triple that has no value", Table().var("x", 1).code(R"(
   1: ++       M1    0  
   2: +         -1  M1  
   3: RET       0    0  
)"),
       2, "triple 2 cannot run: an operand names no value"},
      {"an element of something that is not an array", Table().var("x", 1).code(R"(
   1: =[]      M1   M1  
   2: RET       0    0  
)"),
       1, "triple 1 cannot run: no array starts at M1"},
      {"a '_' on its own", Table().var("x", 1).code(R"(
   1: _         -1   0  
   2: RET       0    0  
)"),
       1, "triple 1 cannot run: '_' does not follow a '[]=' or 'CALL'"},
      {"a call of no procedure", Table().var("x", 1).code(R"(
   1: CALL      0    0  
   2: _         -1   0  
   3: RET       0    0  
)"),
       1, "triple 1 cannot run: 'CALL' is not followed by '_' naming a procedure's entry"},
      {"a call whose counts are not the procedure's",
       Table().var("x", 1).proc("p", 1, 0, 0).main_at(2).code(R"(
   1: RET       0    0  
   2: CALL      0    5  
   3: _         -1   0  
   4: RET       0    0  
)"),
       2, "triple 2 cannot run: 'CALL' does not match the frame of p"},
      {"an ERROR triple", Table().var("x", 1).code(R"(
   1: ERROR     0    0  
   2: RET       0    0  
)"),
       1, "reached a statement that did not compile (ERROR)"},
      {"code that ends without RET", Table().var("x", 1).code(R"(
   1: ++       M1    0  
)"),
       1, "the code ends without a RET"},
      {"a jump onto the '_' after a call, whose arguments the joined call would run again",
       Table().var("x", 1).proc("p", 1, 1, 0).main_at(2).code(R"(
   1: RET       0    0  
   2: ARG      M1    0  
   3: CALL      1    0  
   4: _         -1   0  
   5: ++       M1    0  
   6: CON       3    0  
   7: -        M1    -6 
   8: JM        -7   -4 
   9: RET       0    0  
)"),
       8, "triple 8 cannot run: it jumps to triple 4, a '_'"},
      {"a jump onto the '_' after a '[]='",
       Table().array("a", 1, 1, 2).code(R"(
   1: CON       1    0  
   2: CON       5    0  
   3: []=      M1    -1 
   4: _         -2   0  
   5: JUMP      -4   0  
   6: RET       0    0  
)"),
       5, "triple 5 cannot run: it jumps to triple 4, a '_'"},
      {"jumps to the smallest integer and to a positive number",
       Table().var("x", 1).code(R"(
   1: -        M1   M1  
   2: JZ        -1   -2147483648
   3: JNZ       -1   4  
   4: RET       0    0  
)"),
       2, "triple 2 cannot run: its jump has no target"},
      {"a call whose '_' names the smallest integer",
       Table().var("x", 1).proc("p", 1, 0, 0).main_at(2).code(R"(
   1: RET       0    0  
   2: CALL      0    0  
   3: _         -2147483648  0  
   4: RET       0    0  
)"),
       2, "triple 2 cannot run: 'CALL' is not followed by '_' naming a procedure's entry"},
      {"a triple without an opcode", Table().var("x", 1).code(R"(
   1:          M1    0  
   2: RET       0    0  
)"),
       1, "triple 1 cannot run: it has no opcode"},
      {"a '[]=' whose '_' is missing", Table().array("a", 1, 1, 2).code(R"(
   1: CON       1    0  
   2: []=      M1    -1 
   3: RET       0    0  
)"),
       2, "triple 2 cannot run: '[]=' is not followed by '_'"},
      {"an argument that names no cell", Table().var("x", 1).proc("p", 1, 1, 0).main_at(2).code(R"(
   1: RET       0    0  
   2: ARG      M9    0  
   3: CALL      1    0  
   4: _         -1   0  
   5: RET       0    0  
)"),
       2, "triple 2 cannot run: the argument names no cell"},
      {"a main program that starts past the code", Table().var("x", 1).main_at(3).code(R"(
   1: RET       0    0  
)"),
       0, "the main program's code starts at triple 3, which does not exist"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.why);
    auto run = run_both(c.table);
    EXPECT_EQ(run.outcome(), "runtime_error");
    EXPECT_EQ(run.result.message, c.message);
    EXPECT_EQ(run.result.triple, c.triple);
  }
}

// A result marked not runnable is refused before any step, even though its one RET triple could
// run, so there are no values and zero steps.
TEST(Tables, NotRunnableAndRefusedRunsReturnNoValues) {
  Table broken = Table().var("x", 1).code("   1: RET       0    0  \n").not_runnable();
  auto run = run_both(broken);
  EXPECT_EQ(run.outcome(), "not_runnable");
  EXPECT_EQ(run.values(), "");
  EXPECT_EQ(run.result.steps, 0);
}

}  // namespace

namespace {

// A call with more arguments than one joined instruction can count steps
// for: both runs count every "ARG".
TEST(Tables, ACallWithSeventyThousandArguments) {
  // The code is 70000 ARG triples, then CALL, its '_', and a RET for the main program. Triple 1 is
  // p's body, a lone RET.
  constexpr int ARGS = 70000;
  Table t;
  t.var("x", 1).proc("p", 1, ARGS, 0).main_at(2);
  auto triple = [](unitc::Opcode op, unitc::Operand first, unitc::Operand second) {
    unitc::Triple x;
    x.opcode = op;
    x.first = first;
    x.second = second;
    return x;
  };
  // The triples go straight into the result rather than through code(). So they get no spans, and
  // main_entry keeps the 2 that main_at() set.
  std::vector<unitc::Triple> &code = t.result.code;
  code.push_back(triple(unitc::Opcode::ret, {}, {}));
  for (int k = 0; k < ARGS; ++k) code.push_back(triple(unitc::Opcode::arg, {'M', 1}, {}));
  // CALL's operands are the argument and local counts. They must equal p's 70000 and 0, or the run
  // stops with "does not match the frame".
  code.push_back(triple(unitc::Opcode::call, {' ', ARGS}, {' ', 0}));
  // '_' with -1 names triple 1, p's entry.
  code.push_back(triple(unitc::Opcode::cont, {' ', -1}, {}));
  code.push_back(triple(unitc::Opcode::ret, {}, {}));
  auto run = run_both(t);
  EXPECT_EQ(run.outcome(), "finished") << run.result.message;
  // Each ARG counts one step, and three more steps finish the run: 70000 + 3 = 70003.
  EXPECT_EQ(run.result.steps, ARGS + 3);
}

}  // namespace

namespace {

// The main program's code and a procedure's share triples (the procedure
// starts inside the main program): each triple belongs to the unit decoded
// first, so the trace reads its value where that unit keeps it, and the
// procedure cannot run.
TEST(Tables, OverlappingCodeBelongsToTheFirstUnit) {
  // p's entry, triple 2, lies inside the main program, which starts at 1 and runs through the
  // shared triples itself. ++ makes x 1, triple 2 adds x to x giving 2, and := stores that. So x
  // ends at 2, and the four executed triples give four trace lines.
  Table shared = Table().var("x", 1).proc("p", 2, 0, 0).main_at(1);
  shared.code(R"(
   1: ++       M1    0  
   2: +        M1   M1  
   3: :=       M1    -2 
   4: RET       0    0  
)");
  auto run = run_both(shared);
  EXPECT_EQ(run.outcome(), "finished") << run.result.message;
  EXPECT_EQ(run.values(), "x = 2\n");
  ASSERT_EQ(run.trace.size(), 4u);
  // The second trace line belongs to triple 2 and must show its value 2, read where the main
  // program keeps it.
  EXPECT_TRUE(run.trace[1].ends_with("= 2")) << run.trace[1];

  // Called, it binds its formal, then stops.
  Table called = Table().var("x", 1).proc("p", 3, 1, 0).main_at(1);
  called.code(R"(
   1: ARG      M1    0  
   2: CALL      1    0  
   3: _         -3   0  
   4: RET       0    0  
)");
  auto call = run_both(called);
  EXPECT_EQ(call.outcome(), "runtime_error");
  EXPECT_EQ(call.result.message, "the procedure's code overlaps that of the main program at triple 3");
  // The error is charged to p's entry triple.
  EXPECT_EQ(call.result.triple, 3);
}

}  // namespace
