// Programs whose variables cannot exist in a run: the compiler counts cells
// in 32 bits, so an array of 2^31 elements or more, or arrays that together
// pass 2^31 - 1 cells, compile with sizes and bases that wrapped. The run is
// refused before anything runs, naming the array; when the declared cells
// alone are too many, whatever the cell limit.
#include <gtest/gtest.h>

#include <string>

#include "tests/run/check.h"
#include "tests/run/compile.h"

namespace {

// Wraps declarations and a body into a program named p, with the body on its own lines between
// begin and end.
std::string program(const std::string &declarations, const std::string &body) {
  return "program p;\n" + declarations + "\nbegin\n" + body + "\nend.\n";
}

TEST(Limits, VariablesBeyondTheCellsOfARunAreRefusedByName) {
  // Each expected message ends with this text; 2147483647 is 2^31 - 1, the most cells a run can
  // have.
  const std::string beyond = " cells, more than the 2147483647 a run can have";
  // Each message names the first array whose cells pass 2^31 - 1. With four arrays of 1500000000
  // elements, a ends at cell 1500000000 and b at 3000000000, so b is named.
  struct {
    const char *why;
    std::string source;
    std::string message;
    // When false, the count also includes constants or the values of triples, so the case is
    // checked only under a cell limit of at least 2^31.
    bool declared = true;  // the declared cells alone: refused so under any limit
  } cases[] = {
      {"an array of 2^31 elements (its size wraps negative)",
       program("var a : array [0..2147483647] of number; b : number;", "  b := 1; a[5] := 2"),
       "the array a[0..2147483647] does not fit: the global variables need 2147483648" + beyond},
      {"an array of 2^32 elements (its size wraps to 0, as a simple variable's is)",
       program("var a : array [2147483648..2147483647] of number; b : number;", "  b := 1"),
       "the array a[-2147483648..2147483647] does not fit: the global variables need 4294967296" + beyond},
      {"arrays whose bases wrap, past 2^32 and back to positive",
       program("var a, b, c, d : array [1..1500000000] of number; e : number;", "  e := 1; d[2] := e"),
       "the array b[1..1500000000] does not fit: the global variables need 3000000000" + beyond},
      {"a simple variable after an array that takes every cell",
       program("var a : array [1..2147483647] of number; b : number;", "  b := 1"),
       "the array a[1..2147483647] does not fit: the global variables need 2147483648" + beyond},
      {"a constant after variables that take every cell",
       program("var a : array [1..2147483647] of number;", "  a[1] := 1"),
       "the global variables, the constants and the main program's values need 2147483648" + beyond, false},
      {"local arrays whose frame passes the limit (local_space wraps)",
       program("var b : number;\nprocedure q;\nvar a, c : array [1..1500000000] of number;\n"
               "begin a[1] := 2 end;",
               "  q"),
       "the array c[1..1500000000] does not fit: the variables of q need 3000000000" + beyond},
      {"a formal before a local array of 2^31 - 1 cells",
       program("var b : number;\nprocedure q(f);\nvar a : array [1..2147483647] of number;\n"
               "begin f := 1 end;",
               "  q(b)"),
       "the array a[1..2147483647] does not fit: the variables of q need 2147483648" + beyond},
      {"a frame that fits, but not with the values of its triples",
       program("var b : number;\nprocedure q;\nvar a : array [1..2147483647] of number;\n"
               "begin a[1] := a[2] + 1 end;",
               "  q"),
       "a call of q needs 2147483649" + beyond, false},
  };
  // The program compiles as runnable even though its sizes or bases wrapped; only the run refuses
  // it.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    unitc::Result compiled = runtest::compile(c.source);
    ASSERT_TRUE(compiled.runnable);
    // Two limits, 2^40 and 64 << 20 = 67108864 cells, show that a declared-only case is refused by
    // name whatever the cell limit.
    for (std::int64_t max_cells : {std::int64_t{1} << 40, std::int64_t{64} << 20}) {
      if (!c.declared && max_cells < (std::int64_t{1} << 31)) continue;
      unitc::RunOptions options;
      options.max_cells = max_cells;
      auto run = runtest::run_both(compiled, options);
      EXPECT_EQ(run.outcome(), "refused");
      EXPECT_EQ(run.result.message, c.message);
      // The refusal comes from the wrapped sizes, not from the cell limit, and nothing runs: no
      // steps are taken and no values are formatted.
      EXPECT_FALSE(run.result.over_max_cells);
      EXPECT_EQ(run.result.steps, 0);
      EXPECT_EQ(run.values(), "");
    }
  }
}

// 2000000000 cells fit in 32 bits, so no size wraps; the limit of 67108864 given in the expected
// message refuses the run instead and sets over_max_cells.
TEST(Limits, TheCellLimitRefusesWhatCouldRun) {
  unitc::Result compiled = runtest::compile(program("var a : array [1..2000000000] of number;", "  a[1] := 1"));
  auto run = runtest::run_both(compiled);
  EXPECT_EQ(run.outcome(), "refused");
  EXPECT_TRUE(run.result.over_max_cells);
  EXPECT_EQ(run.result.message, "the program declares 2000000000 cells, more than the limit of 67108864");
}

}  // namespace
