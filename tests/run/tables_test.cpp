// Hand-made code tables, run to their final values.
#include <gtest/gtest.h>

#include "tests/run/check.h"
#include "tests/run/table.h"

namespace {

using runtest::run_both;
using runtest::Table;

// The example program of the README (examples/speed.u) as compiled.
Table speed() {
  Table t;
  t.unit("m").unit("s").var("dist", 1, "m").var("time", 2, "s").array("t", 3, 1, 4, "s").var("i", 7);
  t.proc("total", 1, 1, 1).main_at(13);
  t.code(R"(
   1: CON       0    0  
   2: :=       M2    -1 
   3: CON       1    0  
   4: :=       S2    -3 
   5: -        S1   S2  
   6: JM        -5   -12
   7: =[]      M3   S2  
   8: +        M2    -7 
   9: :=       M2    -8 
  10: ++       S2    0  
  11: JUMP      -5   0  
  12: RET       0    0  
  13: CON       400  0  
  14: CON       4    0  
  15: *         -13  -14
  16: :=       M1    -15
  17: :=       M7    -3 
  18: -         -14 M7  
  19: JM        -18  -26
  20: CON       60   0  
  21: +         -20 M7  
  22: []=      M3   M7  
  23: _         -21  0  
  24: ++       M7    0  
  25: JUMP      -18  0  
  26: ARG      M7    0  
  27: CALL      1    1  
  28: _         -1   0  
  29: -        M2    -1 
  30: JNP       -29  -33
  31: /        M1   M2  
  32: :=       M1    -31
  33: RET       0    0  
)");
  return t;
}

TEST(Tables, ExampleProgramRunsToItsValues) {
  auto c = run_both(speed());
  EXPECT_EQ(c.outcome(), "finished") << c.result.message;
  EXPECT_EQ(c.values(), "dist = 6 m\ntime = 250 s\nt[1..4] = 61 62 63 64 s\ni = 5\n");
}

}  // namespace
