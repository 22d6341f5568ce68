// Runs that do not finish: runtime errors, the limits, and programs that
// are not run at all. Each stops at a known triple, at the start of the
// construct that emitted it, with the values of that moment.
#include <gtest/gtest.h>

#include "tests/run/check.h"
#include "tests/run/compile.h"

namespace {

// One expected run: outcome is compared as outcome_name() spells it, line and column are 0 for
// runs that did not stop at a triple (finished, refused, not_runnable), values of nullptr skips
// the values check, and options default to no limits set here.
struct Case {
  const char *why;
  const char *source;
  const char *outcome;
  const char *message;
  int line, column;    // where it stopped
  const char *values;  // at that moment
  unitc::RunOptions options = {};
};

// Options with only max_steps set, so a case can cut a run after exactly n executed triples.
unitc::RunOptions steps(std::int64_t n) {
  unitc::RunOptions o;
  o.max_steps = n;
  return o;
}

// Options with only max_cells set; global cells above it refuse the run, and call frames beyond it
// stop it with a runtime error.
unitc::RunOptions cells(std::int64_t n) {
  unitc::RunOptions o;
  o.max_cells = n;
  return o;
}

// The two global-cell cases sit on either side of the limit of 1000: 1000 array cells plus x make
// 1001 and are refused, while 999 plus x make exactly 1000 and run.
const Case cases[] = {
    {"division by zero",
     R"(program e;
        var x, y, z : number;
        begin
          x := 10;
          y := (x + 1) / z
        end.)",
     "runtime_error", "division by zero", 5, 16, "x = 10\ny = 0\nz = 0\n"},
    {"remainder by zero, in a procedure",
     R"(program e;
        var x : number;
        procedure p(a);
        var zero : number;
        begin a := a % zero end;
        begin
          x := 7; p(x)
        end.)",
     "runtime_error", "remainder of a division by zero", 5, 20, "x = 7\n"},
    {"an index above a global array",
     R"(program e;
        var i : number; a : array [1..3] of number;
        begin
          for i := 1 to 4 do a[i] := i
        end.)",
     "runtime_error", "index 4 is outside the array a[1..3]", 4, 30, "i = 4\na[1..3] = 1 2 3\n"},
    {"an index below a local array, read",
     R"(program e;
        var r : number;
        procedure p(out);
        var t : array [5..9] of number; k : number;
        begin k := 4; out := t[k] end;
        begin p(r) end.)",
     "runtime_error", "index 4 is outside the array t[5..9]", 5, 30, "r = 0\n"},
    {"a call with fewer arguments than the procedure's formals",
     R"(program e;
        var a : number;
        procedure two(x, y);
        begin x := y end;
        begin
          a := 5;
          two(a)
        end.)",
     "runtime_error", "two takes 2 arguments but is called with 1", 7, 11, "a = 5\n"},
    {"endless recursion meets the depth limit",
     R"(program e;
        var n : number;
        procedure down;
        begin n := n + 1; down end;
        begin down end.)",
     "runtime_error", "more than 100000 calls nested (the depth limit)", 4, 27, "n = 100000\n"},
    {"the frames of nested calls meet the cell limit",
     R"(program e;
        var n : number;
        procedure deep;
        var big : array [1..100] of number;
        begin n := n + 1; deep end;
        begin deep end.)",
     "runtime_error", "the frames of the calls need more cells than the limit allows", 5, 27, "n = 9\n",
     cells(1000)},
    {"the step limit stops between an operation and the assignment of its result",
     R"(program e;
        var n : number;
        begin
          while 1 = 1 do n := n + 1
        end.)",
     "step_limit", "step limit reached after 23 steps", 4, 26, "n = 4\n", steps(23)},
    {"a step limit the program stays within",
     R"(program e;
        var n : number;
        begin n := 1; n := n + 1 end.)",
     "finished", "", 0, 0, "n = 2\n", steps(4)},
    {"more global cells than the cell limit: nothing runs",
     R"(program e;
        var a : array [1..1000] of number; x : number;
        begin x := 1 end.)",
     "refused", "the program declares 1001 cells, more than the limit of 1000", 0, 0, "", cells(1000)},
    {"exactly as many global cells as the limit",
     R"(program e;
        var a : array [1..999] of number; x : number;
        begin x := 1 end.)",
     "finished", "", 0, 0, nullptr, cells(1000)},
    {"a program with a semantic error is not run",
     R"(program e;
        var x : number;
        begin x := y end.)",
     "not_runnable", "the program has errors, so it cannot run", 0, 0, ""},
    {"a program with a syntax error is not run",
     R"(program e;
        var x : number;
        begin x := := 1 end.)",
     "not_runnable", "the program has errors, so it cannot run", 0, 0, ""},
};

// run_both also checks that the traced and untraced runs agree, so each case covers both ways of
// running.
TEST(Errors, EachRunStopsWhereAndHowItShould) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    unitc::Result compiled = runtest::compile(c.source);
    runtest::Checked run = runtest::run_both(compiled, c.options);
    EXPECT_EQ(run.outcome(), c.outcome);
    EXPECT_EQ(run.result.message, c.message);
    EXPECT_EQ(run.result.where, (unitc::Position{c.line, c.column}));
    if (c.values) {
      EXPECT_EQ(run.values(), c.values);
    }
    // Only these outcomes stop at a triple; triple numbers start at 1, so the stopping triple is
    // code[triple - 1], and its span must begin where the run reports it stopped.
    if (run.result.outcome == unitc::RunResult::Outcome::runtime_error ||
        run.result.outcome == unitc::RunResult::Outcome::step_limit) {
      ASSERT_GT(run.result.triple, 0);
      EXPECT_EQ(compiled.code[run.result.triple - 1].span.begin, run.result.where);
    }
  }
}

// A step limit counts executed triples exactly, wherever it falls: in the
// middle of joined triples, a for loop's step and test, or a call.
TEST(Errors, EveryStepLimitStopsAtThatStep) {
  // Joined triples, a for loop's step and test, array store and load, and a call are all present,
  // so the cuts below fall inside each kind of joined instruction.
  unitc::Result compiled = runtest::compile(R"(program s;
    var i, s, t : number; a : array [1..3] of number;
    procedure add(x, y);
    begin x := x + y end;
    begin
      for i := 1 to 3 do begin a[i] := i * i; t := a[i]; add(s, t) end
    end.)");
  ASSERT_TRUE(compiled.runnable);
  // An untraced, unlimited run gives the total number of steps; requiring more than 20 keeps the
  // sweep below from testing only a few cut points.
  std::int64_t total = unitc::run(compiled).steps;
  ASSERT_GT(total, 20);
  // The triple each step runs, from the trace's second column.
  runtest::Checked whole = runtest::run_both(compiled);
  for (std::int64_t n = 1; n <= total; ++n) {
    SCOPED_TRACE(n);
    runtest::Checked run = runtest::run_both(compiled, steps(n));
    EXPECT_EQ(run.result.steps, n);
    // A limit equal to the total lets the run finish, and one step less stops it.
    EXPECT_EQ(run.outcome(), n == total ? "finished" : "step_limit");
    if (n < total) {
      // After n steps the run reports the triple it did not get to run, which is step n + 1 and so
      // trace[n]; characters 8 to 13 of that line hold its triple number.
      EXPECT_EQ(run.result.triple, std::stoi(whole.trace[n].substr(8, 6)));
    }
  }
}

}  // namespace
