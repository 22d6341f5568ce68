// Generated programs, run by the runner both ways (joined, and traced one
// triple at a time) and by the reference machine: all three must stop the
// same way, at the same triple and step, with the same global cells.
//
// The programs mix every kind of operand the decoder tells apart (globals
// and constants, locals, formals, values computed just before or earlier)
// in every place an instruction has one, in the main program and in
// procedures: arithmetic, division by constants and by variables, array
// loads and stores with constant, variable and computed indices, tests of
// each relation with either side computed, while and for loops both ways,
// and calls with their arguments. Runs end by finishing, by a runtime error
// (a zero divisor, an index outside, the depth limit) or by the step limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "report/json.h"
#include "tests/run/check.h"
#include "tests/run/compile.h"
#include "tests/run/reference.h"
#include "unitc/debug.h"

namespace {

// What a statement may name where it stands.
struct Array {
  std::string name;
  int low;  // each has four elements
};

struct Scope {
  std::vector<std::string> vars;
  std::vector<Array> arrays;
  std::vector<std::string> calls;  // whole call statements
};

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::string program() {
    // p calls itself only a few levels deep; the depth limit still ends
    // some runs, when a loop keeps the guard open.
    Scope p{{"f1", "f2", "l1", "l2", "g1", "g2"},
            {{"la", 0}, {"ga", 1}},
            {"if f1 < 3 then p(l1, f2)", "if l2 > 0 then p(f1, l2)", "if g1 < 2 then p(g1, l1)"}};
    Scope q{{"h", "k", "g2", "g3"}, {{"qa", 2}, {"ga", 1}}, {"p(h, k)", "p(k, g3)", "p(g1, h)"}};
    Scope m{{"g1", "g2", "g3"}, {{"ga", 1}}, {"p(g1, g2)", "p(g3, g1)", "q(g2)", "q(g3)"}};
    return "program gen;\n"
           "var g1, g2, g3 : number; ga : array [1..4] of number;\n"
           "procedure p(f1, f2);\n"
           "var l1, l2 : number; la : array [0..3] of number;\n"
           "begin\n  l1 := f1 + 1; l2 := f2 - 1;\n" +
           statements(p) +
           "  ; g2 := g2 + la[0] - la[1] + la[2] * la[3]\n"
           "end;\n"
           "procedure q(h);\n"
           "var k : number; qa : array [2..5] of number;\n"
           "begin\n  k := h * 2;\n" +
           statements(q) +
           "  ; g3 := qa[2] - qa[3] + qa[4] * qa[5] + k\n"
           "end;\n"
           "begin\n  g1 := " + small() + "; g2 := " + small() + "; g3 := " + small() + ";\n" +
           // Both procedures run before anything can stop the run.
           "  p(g1, g2); q(g3);\n" + statements(m) +
           "end.\n";
  }

 private:
  int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  std::string pick(const std::vector<std::string> &from) { return from[below(static_cast<int>(from.size()))]; }
  std::string small() { return std::to_string(below(10)); }

  std::string leaf(const Scope &s) {
    int c = below(20);
    if (c < 4) return small();
    if (c < 5) return std::to_string(2 + below(15));  // a divisor of 2 or more
    if (c < 7) return element(s);
    return pick(s.vars);
  }

  // An element of an array: at a constant index inside it, at a variable
  // or at a computed index.
  std::string element(const Scope &s) {
    const Array &a = s.arrays[below(static_cast<int>(s.arrays.size()))];
    int c = below(4);
    std::string index = c < 2 ? std::to_string(a.low + below(4)) : c == 2 ? pick(s.vars) : expression(s, 1);
    return a.name + "[" + index + "]";
  }

  std::string expression(const Scope &s, int depth) {
    if (depth <= 0 || below(10) < 3) return leaf(s);
    static const char *const ops[] = {"+", "-", "*", "/", "%"};
    int op = below(5);
    // Half the divisors are constants, which never divide by zero.
    std::string right = op >= 3 && below(2) ? std::to_string(2 + below(15)) : expression(s, depth - 1);
    return "(" + expression(s, depth - 1) + " " + ops[op] + " " + right + ")";
  }

  std::string condition(const Scope &s) {
    static const char *const relations[] = {"=", "<>", "<", "<=", ">", ">="};
    return expression(s, below(3)) + " " + relations[below(6)] + " " + expression(s, below(3));
  }

  // The relation that holds with its sides swapped.
  static std::string mirrored(const std::string &relation) {
    if (relation == "<") return ">";
    if (relation == "<=") return ">=";
    if (relation == ">") return "<";
    if (relation == ">=") return "<=";
    return relation;
  }

  std::string statement(const Scope &s, int depth) {
    int c = below(100);
    if (depth <= 0 || c < 35) {
      if (below(5) == 0)
        return element(s) + " := " + expression(s, below(3));
      return pick(s.vars) + " := " + expression(s, below(3));
    }
    if (c < 48) return "if " + condition(s) + " then " + statement(s, depth - 1);
    if (c < 58) return "if " + condition(s) + " then " + statement(s, depth - 1) + " else " + statement(s, depth - 1);
    if (c < 63) return "while " + condition(s) + " do " + statement(s, depth - 1);
    if (c < 68) {
      // A test of two variables or constants: the jump back runs it at once.
      std::string v = pick(s.vars);
      std::string bound = below(3) ? pick(s.vars) : small();
      bool up = below(2);
      static const char *const up_relations[] = {"<", "<=", "<>", "="};
      static const char *const down_relations[] = {">", ">=", "<>", "="};
      std::string relation = (up ? up_relations : down_relations)[below(4)];
      bool bound_left = below(2);
      if (bound_left) relation = mirrored(relation);
      std::string test = bound_left ? bound + " " + relation + " " + v : v + " " + relation + " " + bound;
      return "while " + test + " do begin " + statement(s, depth - 1) + "; " + v + " := " + v +
             (up ? " + 1" : " - 1") + " end";
    }
    if (c < 83)
      return "for " + pick(s.vars) + " := " + expression(s, below(3)) + (below(2) ? " to " : " downto ") +
             expression(s, below(3)) + " do " + statement(s, depth - 1);
    if (c < 90) return pick(s.calls);
    return "begin " + statement(s, depth - 1) + "; " + statement(s, depth - 1) + " end";
  }

  std::string statements(const Scope &s) {
    std::string text;
    int n = 1 + below(4);
    for (int k = 0; k < n; ++k) text += "  " + statement(s, 2) + (k + 1 < n ? ";\n" : "\n");
    return text;
  }

  std::mt19937 rng_;
};

// The global cells M1..Mn as the run left them.
std::vector<std::int32_t> global_cells(const unitc::RunResult &run) {
  std::vector<std::int32_t> cells;
  for (const unitc::Value &v : run.globals) {
    std::size_t first = static_cast<std::size_t>(v.symbol->base - 1);
    if (cells.size() < first + v.cells.size()) cells.resize(first + v.cells.size());
    std::copy(v.cells.begin(), v.cells.end(), cells.begin() + static_cast<std::ptrdiff_t>(first));
  }
  return cells;
}

unitc::RunOptions limits() {
  unitc::RunOptions options;
  options.max_steps = 3000;
  options.max_depth = 40;
  return options;
}

// Runs `compiled` both ways and on the reference machine; returns how the
// reference run ended.
std::string expect_same_run(const unitc::Result &compiled) {
  unitc::RunOptions options = limits();
  runtest::Checked run = runtest::run_both(compiled, options);
  runtest::ReferenceRun expected = runtest::reference_run(compiled, options.max_steps, options.max_depth);
  EXPECT_EQ(run.outcome(), expected.outcome) << run.result.message;
  EXPECT_EQ(run.result.steps, expected.steps);
  if (expected.outcome != "finished") {
    EXPECT_EQ(run.result.triple, expected.triple);
  }
  EXPECT_EQ(global_cells(run.result), expected.globals);
  return expected.outcome;
}

// Every triple has one line: the JSON gives the library's, each trace line
// and each stop of the debugger stepping one triple at a time the same,
// and a breakpoint on each line that ran stops first on that line.
TEST(Generated, OneLinePerTripleInTheTraceTheJsonAndTheDebugger) {
  for (int seed = 1; seed <= 150; ++seed) {
    std::string source = Generator(static_cast<unsigned>(seed)).program();
    SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + source);
    unitc::Result compiled = runtest::compile(source);
    if (!compiled.runnable) continue;
    nlohmann::json doc = nlohmann::json::parse(unitc::compile_json(compiled));
    for (std::size_t k = 0; k < compiled.code.size(); ++k) {
      ASSERT_GT(compiled.code[k].line, 0) << "triple " << k + 1;
      ASSERT_EQ(doc["code"][k]["line"].get<int>(), compiled.code[k].line) << "triple " << k + 1;
    }
    runtest::Checked run = runtest::run_both(compiled, limits());
    unitc::Debugger d(compiled, limits());
    std::set<int> ran;
    for (const std::string &text : run.trace) {
      std::istringstream in(text);
      long long step = 0;
      int triple = 0, line = 0;
      in >> step >> triple >> line;
      ASSERT_EQ(line, compiled.code[triple - 1].line) << text;
      ASSERT_EQ(d.state().triple, triple) << text;
      ASSERT_EQ(d.state().line, line) << text;
      ran.insert(line);
      d.step_triple();
    }
    for (int line : ran) {
      unitc::Debugger at(compiled, limits());
      EXPECT_EQ(at.break_at_line(line).line, line);
      EXPECT_EQ(at.resume().line, line) << "breakpoint on line " << line;
    }
  }
}

TEST(Generated, RunnerAndReferenceMachineAgree) {
  constexpr int programs = 4000;
  int outcomes[3] = {};  // finished, runtime error, step limit: the mix stays broad
  int too_large = 0;
  for (int seed = 1; seed <= programs; ++seed) {
    std::string source = Generator(static_cast<unsigned>(seed)).program();
    SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + source);
    unitc::Result compiled = runtest::compile(source);
    // The few programs too large for the code table are left out.
    if (!compiled.runnable && compiled.diagnostics.size() == 1 &&
        compiled.diagnostics[0].kind == unitc::DiagnosticKind::table_overflow) {
      ++too_large;
      continue;
    }
    ASSERT_TRUE(compiled.runnable);
    std::string outcome = expect_same_run(compiled);
    if (HasFailure()) return;
    ++outcomes[outcome == "finished" ? 0 : outcome == "runtime_error" ? 1 : 2];
  }
  std::printf("finished %d, runtime error %d, step limit %d, too large %d\n", outcomes[0], outcomes[1],
              outcomes[2], too_large);
  EXPECT_LT(too_large, programs / 20);
  for (int count : outcomes) EXPECT_GT(count, programs / 20);
}

}  // namespace

namespace {

// Forms that the generated programs reach too rarely to be sure of.
const struct {
  const char *why;
  const char *source;
} rare[] = {
    {"a remainder of a local by a formal, into a formal",
     R"(program r;
        var a, b : number;
        procedure p(f1, f2);
        var l : number;
        begin l := 23; f1 := l % f2 end;
        begin b := 5; p(a, b) end.)"},
    {"a while test of a formal against a local, whose jump back runs it",
     R"(program r;
        var a, n : number;
        procedure p(f);
        var l : number;
        begin l := 7; while f >= l do begin n := n + f; f := f - 1 end end;
        begin a := 9; p(a) end.)"},
};

TEST(Generated, RareForms) {
  for (const auto &c : rare) {
    SCOPED_TRACE(c.why);
    unitc::Result compiled = runtest::compile(c.source);
    ASSERT_TRUE(compiled.runnable);
    EXPECT_EQ(expect_same_run(compiled), "finished");
  }
}

}  // namespace
