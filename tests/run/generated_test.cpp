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
#include "tests/run/generator.h"
#include "tests/run/reference.h"
#include "unitc/debug.h"

namespace {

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
    std::string source = runtest::Generator(static_cast<unsigned>(seed)).program();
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
      // The first resume moves on from where the run starts: a breakpoint
      // there stops it only if the run comes back, or not at all.
      if (line == at.state().line) continue;
      EXPECT_EQ(at.resume().line, line) << "breakpoint on line " << line;
    }
  }
}

TEST(Generated, RunnerAndReferenceMachineAgree) {
  constexpr int programs = 4000;
  // The native engine runs one in twenty of these (the native tests run
  // thousands of smaller programs of their own).
  runtest::native_every() = 20;
  int outcomes[3] = {};  // finished, runtime error, step limit: the mix stays broad
  int too_large = 0;
  for (int seed = 1; seed <= programs; ++seed) {
    std::string source = runtest::Generator(static_cast<unsigned>(seed)).program();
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
