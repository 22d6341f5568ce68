// The native engine against the interpreter on thousands of generated
// programs: bounded loops of both kinds, recursion through reference
// parameters, local and global arrays indexed in and out of their bounds,
// division and remainder by values that may be 0 or -1, arithmetic that
// wraps. Each program runs under two sets of limits, so that runs end by
// finishing, by each runtime error, by the depth and cell limits and by the
// step limit; both engines must end alike in every field of the result.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/run/compile.h"
#include "tests/run/native_check.h"
#include "unitc/native.h"

namespace {

class SmallPrograms {
 public:
  explicit SmallPrograms(unsigned seed) : rng_(seed) {}

  std::string program() {
    int low = below(4);
    low_ = low;
    return "program s;\n"
           "var g1, g2, g3, i : number; a : array [" + std::to_string(low) + ".." + std::to_string(low + 4) +
           "] of number;\n"
           "procedure r(n, acc);\n"
           "var k : number; t : array [0..2] of number;\n"
           "begin\n"
           "  if n > 0 then begin k := n - 1; acc := acc + " + expression({"n", "k", "acc", "g1"}, 1) +
           "; t[k % 3] := acc; r(k, acc) end\n"
           "end;\n" +
           quick() +
           "begin\n"
           "  g1 := " + constant() + "; g2 := " + constant() + "; g3 := " + constant() + ";\n" +
           statements() + "end.\n";
  }

 private:
  int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  // The language has no negative literals.
  static std::string number(int v) { return v < 0 ? "(0 - " + std::to_string(-v) + ")" : std::to_string(v); }

  std::string constant() {
    static const char *const edges[] = {"2147483647", "1073741824", "65536", "46341"};
    int c = below(10);
    if (c == 0) return edges[below(4)];
    return number(below(9) - 2);
  }

  std::string expression(const std::vector<std::string> &vars, int depth) {
    if (depth <= 0 || below(3) == 0) {
      int c = below(6);
      if (c == 0) return constant();
      if (c == 1) return "a[" + number(low_ + below(7) - 1) + "]";
      return vars[below(static_cast<int>(vars.size()))];
    }
    static const char *const ops[] = {"+", "-", "*", "/", "%"};
    return "(" + expression(vars, depth - 1) + " " + ops[below(5)] + " " + expression(vars, depth - 1) + ")";
  }

  // A procedure with scalar locals only, whose first test may lead to RET
  // without a call on either side: the native engine's quick way, with
  // first blocks and leaves that write formals and globals, that may fail
  // (and so take the whole procedure) and that are reached with too few
  // steps left. And formals that the native engine passes by value only
  // where nothing can change them while they are read: q is called with
  // one variable for both, and reads n after writing acc or after a call.
  std::string quick() {
    const std::vector<std::string> vars = {"n", "acc", "m", "g1"};
    // A first statement that writes a formal keeps the test out of the first
    // block's quick copy: the whole procedure would write it twice.
    static const char *const firsts[] = {"", "  m := ", "  acc := acc + 1; m := "};
    std::string first = firsts[below(3)];
    if (!first.empty()) first += expression(vars, 1) + ";\n";
    static const char *const tests[] = {" > ", " < ", " = "};
    std::string test = "n" + std::string(tests[below(3)]) + std::to_string(below(4));
    std::string leaf;
    switch (below(4)) {
      case 0: leaf = "acc := " + expression(vars, 1); break;
      case 1: leaf = "g2 := " + expression(vars, 1); break;
      case 2: leaf = "begin acc := " + expression(vars, 1) + "; g1 := acc end"; break;
      default: leaf = "m := m + 1"; break;
    }
    // What follows the call may read n once the call, or a write to acc,
    // has changed the variable it is bound to (q(g1, g1)).
    static const char *const after[] = {"", "; acc := acc + m", "; acc := acc + n", "; acc := n; m := n + acc"};
    std::string recur =
        "begin k := n " + std::string(below(2) ? "-" : "+") + " 1; q(k, acc)" + after[below(4)] + " end";
    std::string statement = below(2) ? "if " + test + " then " + recur + " else " + leaf
                                     : "if " + test + " then " + leaf + " else " + recur;
    return "procedure q(n, acc);\nvar k, m : number;\nbegin\n" + first + "  " + statement + "\nend;\n";
  }

  std::string statement(int depth) {
    const std::vector<std::string> vars = {"g1", "g2", "g3"};
    std::string v = vars[below(3)];
    int c = depth <= 0 ? below(3) : below(9);
    switch (c) {
      case 0: return v + " := " + expression(vars, 1);
      case 1: return "a[" + expression(vars, 1) + "] := " + expression(vars, 1);
      case 2: return (below(2) ? "r(" : "q(") + v + ", " + vars[below(3)] + ")";
      case 3:
        return "for i := " + expression(vars, 1) + (below(2) ? " to " : " downto ") + expression(vars, 1) +
               " do " + statement(depth - 1);
      case 4:
        return "while " + v + " < " + std::to_string(below(20)) + " do begin " + v + " := " + v + " + 1; " +
               statement(depth - 1) + " end";
      case 5:
        return "if " + expression(vars, 1) + (below(2) ? " < " : " = ") + expression(vars, 1) + " then " +
               statement(depth - 1) + " else " + statement(depth - 1);
      default: return "begin " + statement(depth - 1) + "; " + statement(depth - 1) + " end";
    }
  }

  std::string statements() {
    // Small programs: the C compiler's time is what this test costs.
    return "  " + statement(1) + ";\n  " + statement(0) + "\n";
  }

  std::mt19937 rng_;
  int low_ = 0;
};

TEST(Engines, GeneratedProgramsEndAlike) {
  constexpr unsigned programs = 4000;
  std::deque<runtest::NativeCase> cases;
  int outcomes[6] = {};
  std::map<std::string, int> messages;
  for (unsigned seed = 1; seed <= programs; ++seed) {
    unitc::Result compiled = runtest::compile(SmallPrograms(seed).program());
    ASSERT_TRUE(compiled.runnable) << SmallPrograms(seed).program();
    // Generous limits, then tight ones: a step limit that falls anywhere,
    // and few cells for the frames of the recursion.
    unitc::RunOptions wide;
    wide.max_steps = 20000;
    wide.max_depth = 60;
    unitc::RunOptions tight;
    tight.max_steps = 1 + seed % 300;
    tight.max_depth = 1 + static_cast<int>(seed % 30);
    tight.max_cells = 9 + seed % 40;
    for (const unitc::RunOptions &options : {wide, tight}) {
      unitc::RunResult expected = unitc::run(compiled, options);
      ++outcomes[static_cast<int>(expected.outcome)];
      ++messages[expected.message.substr(0, expected.message.find(' ', 6))];
      cases.push_back({compiled, options, expected, &options == &tight});
    }
  }
  // The mix covers every way a run can end here.
  for (unitc::RunResult::Outcome o : {unitc::RunResult::Outcome::finished, unitc::RunResult::Outcome::runtime_error,
                                      unitc::RunResult::Outcome::step_limit})
    EXPECT_GT(outcomes[static_cast<int>(o)], static_cast<int>(programs) / 50);
  for (const auto &[message, count] : messages) std::printf("%6d %s\n", count, message.c_str());
  runtest::compare_native(cases);
}

}  // namespace

namespace {

// Arithmetic at the ends of the integers, where C would have undefined
// behaviour if the translation let it.
const char *const edges[] = {
    R"(program e; var m, d, q, r, p : number;
       begin m := 0 - 2147483647 - 1; d := 0 - 1; q := m / d; r := m % d; p := m * d end.)",
    R"(program e; var x, y : number;
       begin x := 2147483647; y := x + x; y := y * 65536 * 65536; x := 0 - x - 2 end.)",
    R"(program e; var i, n : number;
       begin for i := 2147483640 to 2147483647 do n := n + 1 end.)",
    R"(program e; var i, n : number;
       begin i := 0 - 2147483647 - 1; while i < 0 - 2147483640 do i := i + 1; n := 0 - i end.)",
    R"(program e; var a : array [3..5] of number; i : number;
       begin i := 0 - 2147483647 - 1; a[i] := 1 end.)",
    R"(program e; var a : array [3..5] of number; i : number;
       begin i := 2147483647; i := a[i] end.)",
    R"(program e; var x, y : number; begin x := 7; y := x % (x - x) end.)",
    // Remainders by constants, which the translation takes without dividing:
    // every one of them goes into the checksums, near both ends and around 0.
    R"(program e; var i, s, t, u : number;
       begin
         for i := 0 - 2147483647 - 1 to 0 - 2147483647 + 30 do s := s * 31 + i % 1000003 + i % 3 + i % 2147483647;
         for i := 2147483617 to 2147483647 do t := t * 31 + i % 1000003 + i % 6 + i % 46341;
         for i := 0 - 30 to 30 do u := u * 31 + i % 7 + i % 5 + i % 1000003
       end.)",
};

// The translation compiled with the undefined-behaviour sanitizer, which
// ends the process on any report: the edge cases and three hundred of the
// generated programs.
TEST(Engines, TranslationHasNoUndefinedBehaviour) {
  std::deque<runtest::NativeCase> cases;
  unitc::RunOptions options;
  options.max_steps = 20000;
  options.max_depth = 60;
  for (const char *source : edges) {
    unitc::Result compiled = runtest::compile(source);
    ASSERT_TRUE(compiled.runnable) << source;
    cases.push_back({compiled, options, unitc::run(compiled, options)});
  }
  for (unsigned seed = 5001; seed <= 5300; ++seed) {
    unitc::Result compiled = runtest::compile(SmallPrograms(seed).program());
    cases.push_back({compiled, options, unitc::run(compiled, options)});
  }
  std::vector<const unitc::Result *> programs;
  for (const runtest::NativeCase &c : cases) programs.push_back(&c.compiled);
  unitc::NativeOptions native = runtest::native_test_options();
  native.flags = {"-fsanitize=undefined", "-fno-sanitize-recover=all"};
  try {
    unitc::NativeModule module(programs, native);
    for (std::size_t k = 0; k < cases.size(); ++k) {
      SCOPED_TRACE("program " + std::to_string(k));
      ASSERT_TRUE(module.translated(k));
      runtest::expect_same_result(module.run(k, cases[k].options), cases[k].expected);
    }
  } catch (const unitc::NativeError &e) {
    if (e.kind != unitc::NativeError::Kind::no_compiler) FAIL() << e.what();
    GTEST_SKIP() << e.what();
  }
}

}  // namespace
