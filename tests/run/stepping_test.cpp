// The stepping run (unitc::Debugger): one triple at a time it visits what
// the trace lists, with the same values; it ends as unitc::run ends; line
// steps, step over, step out and breakpoints stop where they should; and
// each frame shows its procedure, formals, locals and computed values.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run/check.h"
#include "tests/run/compile.h"
#include "unitc/debug.h"

namespace {

using Reason = unitc::DebugState::Reason;

std::string read_example(const char *name) {
  std::ifstream in(std::filesystem::path(UNITC_EXAMPLES_DIR) / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The columns of a trace line that the stepping run must agree with.
struct TraceLine {
  long long step = 0;
  int triple = 0, line = 0;
  std::string effect;  // what the triple did: "= 61", "M1 = 2", ...
};

TraceLine parse(const std::string &text) {
  TraceLine t;
  std::istringstream in(text);
  in >> t.step >> t.triple >> t.line;
  // The effect begins after the opcode and the two operands (columns of
  // fixed width: 7 + 1 + 6 + 1 + 5 + 2 + 6 + 1 + 6 + 1 + 6 + 1).
  if (text.size() > 44) t.effect = text.substr(44);
  return t;
}

// The value that frame `f` shows for triple t, if it shows one.
bool value_of(const unitc::Frame &f, int t, std::int32_t &v) {
  for (const unitc::TripleValue &x : f.values)
    if (x.triple == t) {
      v = x.value;
      return true;
    }
  return false;
}

// Compares how a stepping run ended with how unitc::run ended.
void expect_same_end(const unitc::Debugger &d, const unitc::RunResult &run) {
  ASSERT_TRUE(d.ended());
  ASSERT_TRUE(d.result().has_value());
  const unitc::RunResult &r = *d.result();
  EXPECT_EQ(runtest::outcome_name(r.outcome), runtest::outcome_name(run.outcome));
  EXPECT_EQ(r.message, run.message);
  EXPECT_EQ(r.triple, run.triple);
  EXPECT_EQ(r.where, run.where);
  EXPECT_EQ(r.steps, run.steps);
  EXPECT_EQ(unitc::format_values(r), unitc::format_values(run));
  EXPECT_EQ(d.state().steps, run.steps);
  if (run.triple != 0) {
    EXPECT_EQ(d.state().triple, run.triple);
  }
}

struct Program {
  const char *why;
  std::string source;
  unitc::RunOptions options = {};
  bool runnable = true;
};

unitc::RunOptions limits(std::int64_t steps, int depth = 100000, std::int64_t cells = std::int64_t{64} << 20) {
  unitc::RunOptions o;
  o.max_steps = steps;
  o.max_depth = depth;
  o.max_cells = cells;
  return o;
}

const char *const recursion = R"(program r;
var n, f, depth : number;
    t : array [1..5] of number;
procedure fact(k, r);
var k1 : number; w : array [0..1] of number;
begin
  w[k % 2] := k;
  depth := depth + 1;
  if k <= 1 then r := 1
  else begin
    k1 := k - 1;
    fact(k1, r);
    r := r * k;
    t[k] := r
  end
end;
begin
  n := 5;
  fact(n, f)
end.)";

std::vector<Program> programs() {
  return {
      {"procedures, recursion and reference arguments", read_example("procedures.u")},
      {"global arrays and nested loops", read_example("arrays.u")},
      {"local arrays in a recursive procedure", recursion},
      {"a runtime error inside a call",
       "program e; var x, z : number;\n"
       "procedure p(a); var i : number; b : array [1..2] of number;\n"
       "begin for i := 1 to 3 do b[i] := a end;\n"
       "begin x := 4; p(x); z := x / z end."},
      {"division by zero in the main program", "program e; var x, z : number;\nbegin x := 4;\nz := x / z end."},
      {"the step limit", recursion, limits(37)},
      {"the depth limit", recursion, limits(0, 3)},
      {"the cell limit, met by a call", recursion, limits(0, 100000, 12)},
      {"the cell limit, met before the start", recursion, limits(0, 100000, 3)},
      {"a program with errors", "program e; var x : number;\nbegin y := 1 end.", {}, false},
  };
}

TEST(Stepping, OneTripleAtATimeVisitsWhatTheTraceLists) {
  for (const Program &prog : programs()) {
    SCOPED_TRACE(prog.why);
    unitc::Result compiled = runtest::compile(prog.source);
    ASSERT_EQ(compiled.runnable, prog.runnable);
    runtest::Checked run = runtest::run_both(compiled, prog.options);
    unitc::Debugger d(compiled, prog.options);
    std::size_t k = 0;
    while (!d.ended()) {
      ASSERT_LT(k, run.trace.size() + 1) << "more steps than the trace";
      if (k < run.trace.size()) {
        // Before the step: where the trace says the next triple is.
        TraceLine next = parse(run.trace[k]);
        EXPECT_EQ(d.state().triple, next.triple) << "step " << k + 1;
        EXPECT_EQ(d.state().line, next.line) << "step " << k + 1;
      }
      const unitc::DebugState &s = d.step_triple();
      if (k >= run.trace.size()) break;  // the step that ends on the error or limit
      EXPECT_EQ(s.last_step, run.trace[k]);
      EXPECT_EQ(s.steps, static_cast<std::int64_t>(k + 1));
      // A computed value is in the running frame, as the trace gives it.
      TraceLine line = parse(run.trace[k]);
      if (line.effect.rfind("= ", 0) == 0 && !s.frames.empty()) {
        std::int32_t v = 0;
        EXPECT_TRUE(value_of(s.frames.back(), line.triple, v)) << run.trace[k];
        EXPECT_EQ("= " + std::to_string(v), line.effect) << run.trace[k];
      }
      ++k;
    }
    EXPECT_EQ(k, run.trace.size());
    expect_same_end(d, run.result);
  }
}

TEST(Stepping, EveryWayOfMovingEndsAsTheRunEnds) {
  // However a run is moved along, it ends exactly where unitc::run ends.
  using Move = const unitc::DebugState &(unitc::Debugger::*)();
  const std::pair<const char *, Move> moves[] = {
      {"resume", &unitc::Debugger::resume},         {"step_line", &unitc::Debugger::step_line},
      {"step_over", &unitc::Debugger::step_over},   {"step_out", &unitc::Debugger::step_out},
      {"step_triple", &unitc::Debugger::step_triple},
  };
  for (const Program &prog : programs()) {
    unitc::Result compiled = runtest::compile(prog.source);
    unitc::RunResult run = unitc::run(compiled, prog.options);
    for (const auto &[name, move] : moves) {
      SCOPED_TRACE(std::string(prog.why) + ", " + name);
      unitc::Debugger d(compiled, prog.options);
      for (int k = 0; k < 100000 && !d.ended(); ++k) (d.*move)();
      expect_same_end(d, run);
    }
  }
}

// ---- Continuing a slice at a time ----

TEST(Stepping, ContinuingInSlicesPausesAfterEachSliceAndEndsAsTheRunEnds) {
  // 37 is the step limit's own count: the limit, not a pause, ends the run.
  for (const Program &prog : programs()) {
    unitc::Result compiled = runtest::compile(prog.source);
    unitc::RunResult run = unitc::run(compiled, prog.options);
    for (std::int64_t slice : {1, 3, 37}) {
      SCOPED_TRACE(std::string(prog.why) + ", slices of " + std::to_string(slice));
      unitc::Debugger d(compiled, prog.options);
      for (int k = 0; k < 100000 && !d.ended(); ++k) {
        const unitc::DebugState &s = d.resume_for(slice);
        if (d.ended()) break;
        EXPECT_EQ(s.reason, Reason::step);
        EXPECT_EQ(s.steps, (k + 1) * slice);
      }
      expect_same_end(d, run);
    }
  }
}

TEST(Stepping, SlicesStopAtTheBreakpointsThatResumeStopsAt) {
  unitc::Result compiled = runtest::compile(recursion);
  auto stops = [&](std::int64_t slice) {
    unitc::Debugger d(compiled);
    d.break_at_line(13);
    d.break_at_line(7);
    std::vector<std::pair<int, std::int64_t>> found;
    while (!d.ended()) {
      const unitc::DebugState &s = d.resume_for(slice);
      if (s.reason == Reason::breakpoint) found.emplace_back(s.line, s.steps);
    }
    return found;
  };
  std::vector<std::pair<int, std::int64_t>> whole = stops(0);
  ASSERT_EQ(whole.size(), 9u);  // line 7 in each of the five calls, line 13 on four returns
  for (std::int64_t slice : {1, 2, 5}) EXPECT_EQ(stops(slice), whole) << "slices of " << slice;
}

TEST(Stepping, StopBetweenSlicesSaysWhereTheRunIs) {
  unitc::Result compiled = runtest::compile("program e; var i : number;\nbegin\nwhile 0 < 1 do\ni := i + 1\nend.");
  unitc::Debugger d(compiled);
  EXPECT_EQ(d.resume_for(1000).reason, Reason::step);
  const unitc::DebugState &s = d.resume_for(1000);
  EXPECT_EQ(s.steps, 2000);
  const std::int32_t i = s.globals[0].cells[0];
  EXPECT_GT(i, 100);
  EXPECT_TRUE(s.line == 3 || s.line == 4);
  const unitc::DebugState &stopped = d.stop();
  EXPECT_EQ(stopped.reason, Reason::stopped);
  EXPECT_EQ(stopped.steps, 2000);
  EXPECT_EQ(stopped.globals[0].cells[0], i);
}

TEST(Stepping, TracedStepsGiveTheTraceLines) {
  // With a trace in the options, every triple run is traced, also at the
  // speed of resume and across a breakpoint.
  unitc::Result compiled = runtest::compile(recursion);
  runtest::Checked run = runtest::run_both(compiled);
  std::vector<std::string> lines;
  unitc::RunOptions options;
  options.trace = [&](std::string_view line) { lines.emplace_back(line); };
  unitc::Debugger d(compiled, options);
  d.break_at_line(13);
  while (!d.ended()) d.resume();
  EXPECT_EQ(lines, run.trace);
}

// ---- Line steps, step over, step out ----

// Source lines: 1 heading ... (see the numbers on the left).
const char *const calls = R"(program c;
var a, b, n, s : number;
procedure bump(x);
begin
  x := x + 1;
  b := b + x
end;
procedure twice(y);
begin
  bump(y);
  bump(y)
end;
begin
  a := 1;
  twice(a);
  n := 0; while n < 3 do n := n + 1;
  for n := 1 to 2 do s := s + n;
  a := a + 10
end.)";

std::vector<int> lines_of(unitc::Debugger &d, const unitc::DebugState &(unitc::Debugger::*move)(), int limit) {
  std::vector<int> lines{d.state().line};
  while (!d.ended() && static_cast<int>(lines.size()) < limit) {
    const unitc::DebugState &s = (d.*move)();
    if (!d.ended()) lines.push_back(s.line);
  }
  return lines;
}

TEST(Stepping, LineStepsEnterCallsAndStopOnEveryPassOfALoop) {
  unitc::Result compiled = runtest::compile(calls);
  ASSERT_TRUE(compiled.runnable);
  unitc::Debugger d(compiled);
  // Into twice and bump (each one's RET on its `end`); the while loop on
  // line 16 stops after `n := 0` and again on each of its 3 passes back to
  // its test, then once more when the test ends it; the for loop on 17
  // stops at its test on each pass. The main program's "RET" is on `end.`.
  std::vector<int> expected = {14, 15, 10, 5, 6, 7, 11, 5, 6, 7, 12, 16, 16, 16, 16, 17, 17, 17, 18, 19};
  EXPECT_EQ(lines_of(d, &unitc::Debugger::step_line, 100), expected);
  ASSERT_TRUE(d.ended());
  EXPECT_EQ(d.state().reason, Reason::finished);
}

TEST(Stepping, StepOverRunsCallsAndStaysInTheFrame) {
  unitc::Result compiled = runtest::compile(calls);
  unitc::Debugger d(compiled);
  // The same lines as line steps, without those of the procedures.
  std::vector<int> expected = {14, 15, 16, 16, 16, 16, 17, 17, 17, 18, 19};
  EXPECT_EQ(lines_of(d, &unitc::Debugger::step_over, 100), expected);

  // From inside twice, over the first bump: on to the second, same frame.
  unitc::Debugger in(compiled);
  in.break_at_line(10);
  const unitc::DebugState &at = in.resume();
  ASSERT_EQ(at.reason, Reason::breakpoint);
  ASSERT_EQ(at.frames.size(), 2u);
  const unitc::DebugState &over = in.step_over();
  EXPECT_EQ(over.reason, Reason::step);
  EXPECT_EQ(over.line, 11);
  ASSERT_EQ(over.frames.size(), 2u);
  EXPECT_EQ(over.frames.back().procedure, "twice");
  EXPECT_EQ(over.globals[0].cells[0], 2);  // a, through y and x
  EXPECT_EQ(over.globals[1].cells[0], 2);  // b
}

TEST(Stepping, StepOverARecursiveCallWaitsForItsOwnReturn) {
  // The triple after fact's recursive call is reached first in the deeper
  // activations, as each returns to its caller; only the return to the
  // activation that stepped ends the step.
  unitc::Result compiled = runtest::compile(recursion);
  unitc::Debugger d(compiled);
  d.break_at_line(12);
  ASSERT_EQ(d.resume().frames.size(), 2u);  // in fact(5), at its call of fact(4)
  d.break_at_line(12, false);
  const unitc::DebugState &s = d.step_over();
  EXPECT_EQ(s.reason, Reason::step);
  EXPECT_EQ(s.line, 13);
  ASSERT_EQ(s.frames.size(), 2u);
  EXPECT_EQ(s.frames.back().formals[0].value, 5);
  EXPECT_EQ(s.globals[1].cells[0], 24);  // f = 4!, not yet times 5
}

TEST(Stepping, StepOverStopsAtABreakpointInsideTheCall) {
  unitc::Result compiled = runtest::compile(calls);
  unitc::Debugger d(compiled);
  d.step_line();  // to line 15, the call of twice
  d.break_at_line(6);
  const unitc::DebugState &s = d.step_over();
  EXPECT_EQ(s.reason, Reason::breakpoint);
  EXPECT_EQ(s.line, 6);
  ASSERT_EQ(s.frames.size(), 3u);
  EXPECT_EQ(s.frames.back().procedure, "bump");
}

TEST(Stepping, StepOutReturnsToTheCallerAfterItsCall) {
  unitc::Result compiled = runtest::compile(recursion);
  unitc::Debugger d(compiled);
  d.break_at_line(9);  // `if k <= 1`: once per activation
  for (int k = 0; k < 3; ++k) d.resume();
  ASSERT_EQ(d.state().frames.size(), 4u);  // main, fact(5), fact(4), fact(3)
  d.break_at_line(9, false);
  const unitc::DebugState &out = d.step_out();
  EXPECT_EQ(out.reason, Reason::step);
  ASSERT_EQ(out.frames.size(), 3u);
  // Right after the recursive "CALL" (line 12): `r := r * k` on line 13.
  EXPECT_EQ(out.line, 13);
  EXPECT_EQ(out.frames.back().locals[0].cells[0], 3);  // k1 of fact(4)
  EXPECT_EQ(out.globals[1].cells[0], 6);               // f = 3!
  // Out of two more activations, then out of the main program: the end.
  d.step_out();
  EXPECT_EQ(d.step_out().frames.size(), 1u);
  EXPECT_EQ(d.state().line, 20);  // at the main program's "RET", on its `end.`
  EXPECT_EQ(d.step_out().reason, Reason::finished);
}

TEST(Stepping, StepOutStopsAtABreakpointOnTheWay) {
  unitc::Result compiled = runtest::compile(calls);
  unitc::Debugger d(compiled);
  d.break_at_line(5);  // in bump, called by twice
  ASSERT_EQ(d.resume().frames.size(), 3u);
  d.break_at_line(5, false);
  d.break_at_line(11);  // twice's second call of bump, before twice returns
  const unitc::DebugState &s = d.step_out();
  EXPECT_EQ(s.reason, Reason::breakpoint);
  EXPECT_EQ(s.line, 11);
  EXPECT_EQ(s.frames.size(), 2u);
}

TEST(Stepping, EveryCommandAfterTheEndLeavesTheStateAsItIs) {
  unitc::Result compiled = runtest::compile(calls);
  using Move = const unitc::DebugState &(unitc::Debugger::*)();
  for (Move end : {&unitc::Debugger::resume, &unitc::Debugger::stop}) {
    unitc::Debugger d(compiled);
    d.step_line();
    (d.*end)();
    ASSERT_TRUE(d.ended());
    Reason reason = d.state().reason;
    std::int64_t steps = d.state().steps;
    for (Move move : {&unitc::Debugger::step_triple, &unitc::Debugger::step_line, &unitc::Debugger::step_over,
                      &unitc::Debugger::step_out, &unitc::Debugger::resume, &unitc::Debugger::stop}) {
      const unitc::DebugState &s = (d.*move)();
      EXPECT_EQ(s.reason, reason);
      EXPECT_EQ(s.steps, steps);
    }
  }
}

// ---- Breakpoints ----

TEST(Stepping, BreakpointsStopWhereTheyShould) {
  unitc::Result compiled = runtest::compile(calls);
  struct Case {
    const char *why;
    std::vector<int> lines, triples;
    std::vector<int> stops;  // the line of each stop, until the end
  };
  const Case cases[] = {
      {"a line of a procedure called twice", {5}, {}, {5, 5}},
      {"the first line, where the run starts: the first resume moves on", {14}, {}, {}},
      {"a one-line while loop: its entry and each pass back", {16}, {}, {16, 16, 16, 16}},
      {"a one-line for loop: each pass back to its test", {17}, {}, {17, 17, 17}},
      {"two lines", {11, 18}, {}, {11, 18}},
      {"a line with no code: the next line with code", {2}, {}, {5, 5}},
      {"a procedure's heading: on entry, once per call", {8}, {}, {10}},
      {"a procedure's end: before its return", {7}, {}, {7, 7}},
      {"the program's end: before its return", {19}, {}, {19}},
      {"the program's heading: at the start", {1}, {}, {14}},
      {"a line past the end", {400}, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    unitc::Debugger d(compiled);
    for (int line : c.lines) d.break_at_line(line);
    std::vector<int> stops;
    while (d.resume().reason == Reason::breakpoint) stops.push_back(d.state().line);
    EXPECT_EQ(stops, c.stops);
    expect_same_end(d, unitc::run(compiled));
  }
}

// Where breakpoints stop, program by program: each line asked for, the
// line it takes effect on (0: refused), and the line of each stop.
TEST(Stepping, BreakpointLinesFollowTheLineOfEachTriple) {
  const char *const loops = R"(program a;
var i, s : number;
begin
  i := 0;
  while i < 2 do
  begin
    s := s + i;
    i := i + 1
  end;
  for i := 1 to 2 do
    s := s + i;
  s := s * 2
end.
)";
  const char *const procedures = R"(program b;
var i, s : number;
procedure p(k);
var t : number;
begin
  while t < k do t := t + 1;
  s := s + t
end;
begin
  for i := 1 to 2 do p(i);
  while i > 0 do i := i - 1
end.)";
  struct Case {
    const char *why;
    const char *source;
    int line, placed;
    std::vector<int> stops;
  };
  const Case cases[] = {
      {"a while line, its body below: once per test", loops, 5, 5, {5, 5, 5}},
      {"a body line of a while loop", loops, 8, 8, {8, 8}},
      {"the end of a while loop: its jump back, once per pass", loops, 9, 9, {9, 9}},
      {"a begin without code moves on", loops, 6, 7, {7, 7}},
      {"a for line, its body below: once per test", loops, 10, 10, {10, 10, 10}},
      {"the body line of a for loop, with its step", loops, 11, 11, {11, 11}},
      {"the program's end", loops, 13, 13, {13}},
      {"the program's heading", loops, 1, 1, {4}},
      {"one past the end", loops, 14, 0, {}},
      {"a one-line while loop in a procedure: each test", procedures, 6, 6, {6, 6, 6, 6, 6}},
      {"a procedure's heading: its entry", procedures, 3, 3, {6, 6}},
      {"a procedure's var line moves into its body", procedures, 4, 6, {6, 6, 6, 6, 6}},
      {"a procedure's end", procedures, 8, 8, {8, 8}},
      // Line 10 is where the run starts: the first resume moves on, so the
      // stops are the two passes back to the test.
      {"a one-line for loop calling: once per test, not on each return", procedures, 10, 10, {10, 10}},
      {"a one-line while loop: each test", procedures, 11, 11, {11, 11, 11, 11}},
      {"one past the end", procedures, 13, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.why) + ", line " + std::to_string(c.line));
    unitc::Result compiled = runtest::compile(c.source);
    ASSERT_TRUE(compiled.runnable);
    unitc::Debugger d(compiled);
    unitc::BreakpointPlace place = d.break_at_line(c.line);
    EXPECT_EQ(place.kind == unitc::BreakpointPlace::Kind::none ? 0 : place.line, c.placed);
    std::vector<int> stops;
    while (d.resume().reason == Reason::breakpoint) stops.push_back(d.state().line);
    EXPECT_EQ(stops, c.stops);
    expect_same_end(d, unitc::run(compiled));
  }
  // At the program's end the values are final.
  unitc::Result compiled = runtest::compile(loops);
  unitc::Debugger d(compiled);
  d.break_at_line(13);
  const unitc::DebugState &end = d.resume();
  ASSERT_EQ(end.reason, Reason::breakpoint);
  EXPECT_EQ(end.globals[1].cells[0], 8);  // s = (0 + 1 + 1 + 2) * 2
}

TEST(Stepping, TripleBreakpointsStopEachTimeTheTripleIsAboutToRun) {
  unitc::Result compiled = runtest::compile(calls);
  runtest::Checked run = runtest::run_both(compiled);
  // Every step of the trace that runs triple `t`, as the stops must be.
  for (int t : {1, 5, 20}) {
    SCOPED_TRACE("triple " + std::to_string(t));
    std::vector<std::int64_t> expected;
    for (const std::string &line : run.trace)
      if (parse(line).triple == t) expected.push_back(parse(line).step - 1);
    unitc::Debugger d(compiled);
    d.break_at_triple(t);
    std::vector<std::int64_t> stops;
    while (d.resume().reason == Reason::breakpoint) {
      EXPECT_EQ(d.state().triple, t);
      stops.push_back(d.state().steps);
    }
    EXPECT_EQ(stops, expected);
  }
}

TEST(Stepping, ABreakpointRemovedNoLongerStops) {
  unitc::Result compiled = runtest::compile(calls);
  unitc::Debugger d(compiled);
  d.break_at_line(5);
  EXPECT_EQ(d.resume().reason, Reason::breakpoint);
  d.break_at_line(5, false);
  EXPECT_EQ(d.resume().reason, Reason::finished);
}

// ---- What a stop shows ----

TEST(Stepping, FramesShowFormalsBoundToTheirVariables) {
  unitc::Result compiled = runtest::compile(recursion);
  unitc::Debugger d(compiled);
  d.break_at_line(13);  // `r := r * k`, first reached in fact(2)
  const unitc::DebugState &s = d.resume();
  ASSERT_EQ(s.frames.size(), 5u);  // main, fact(5) .. fact(2)
  EXPECT_EQ(s.frames[0].procedure, "");
  EXPECT_TRUE(s.frames[0].formals.empty());
  const unitc::Frame &top = s.frames.back();
  EXPECT_EQ(top.procedure, "fact");
  EXPECT_EQ(top.span.begin.line, 13);
  ASSERT_EQ(top.formals.size(), 2u);
  // k of fact(2) is k1 of fact(3): the caller's local, its third cell.
  EXPECT_EQ(top.formals[0].name, "k");
  EXPECT_EQ(top.formals[0].frame, 3);
  EXPECT_EQ(top.formals[0].cell, 3);
  EXPECT_EQ(top.formals[0].variable, "k1");
  EXPECT_EQ(top.formals[0].value, 2);
  // r is the global f all the way down.
  EXPECT_EQ(top.formals[1].name, "r");
  EXPECT_EQ(top.formals[1].frame, 0);
  EXPECT_EQ(top.formals[1].cell, 2);
  EXPECT_EQ(top.formals[1].variable, "f");
  EXPECT_EQ(top.formals[1].value, 1);
  // The outermost call's k is the global n.
  EXPECT_EQ(s.frames[1].formals[0].variable, "n");
  EXPECT_EQ(s.frames[1].formals[0].value, 5);
  // Locals: k1 and the array w, whose element k % 2 holds k.
  ASSERT_EQ(top.locals.size(), 2u);
  EXPECT_EQ(top.locals[0].name, "k1");
  EXPECT_EQ(top.locals[0].cells, std::vector<std::int32_t>{1});
  EXPECT_EQ(top.locals[1].name, "w");
  EXPECT_TRUE(top.locals[1].is_array);
  EXPECT_EQ(top.locals[1].low, 0);
  EXPECT_EQ(top.locals[1].cells, (std::vector<std::int32_t>{2, 0}));
  EXPECT_EQ(s.frames[1].locals[1].cells, (std::vector<std::int32_t>{0, 5}));
  // Callers stand at their recursive "CALL" on line 12.
  for (std::size_t k = 1; k + 1 < s.frames.size(); ++k) EXPECT_EQ(s.frames[k].span.begin.line, 12);
  EXPECT_EQ(s.frames[0].span.begin.line, 19);
}

TEST(Stepping, LocalsThatATableSetsBeyondTheirFrameAreLeftOut) {
  // A caller may change the tables it hands over: a local whose cells lie
  // outside its procedure's frame is not read, and the run goes on as
  // unitc::run runs it.
  struct Case {
    const char *why;
    const char *name;
    int base, size;
  };
  const Case cases[] = {
      {"an array longer than the frame", "w", 4, 100000},
      {"a variable placed far beyond the frame", "k1", 1 << 20, 0},
      {"an array one cell longer than the frame holds", "w", 4, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    unitc::Result compiled = runtest::compile(recursion);
    for (unitc::Symbol &s : compiled.procedures[0].frame)
      if (s.name == c.name) {
        s.base = c.base;
        s.size = c.size;
      }
    // Every stop inside fact describes its frame.
    unitc::Debugger d(compiled);
    int inside = 0;
    while (!d.ended()) {
      const unitc::DebugState &s = d.step_triple();
      inside += s.frames.size() > 1;
      for (const unitc::Frame &f : s.frames)
        for (const unitc::FrameVariable &v : f.locals) EXPECT_NE(v.name, c.name);
    }
    EXPECT_GT(inside, 0);
    expect_same_end(d, unitc::run(compiled));
  }
}

TEST(Stepping, TheFirstCommandMovesEvenFromABreakpointWhereTheRunStarts) {
  unitc::Result compiled = runtest::compile(calls);
  using Move = const unitc::DebugState &(unitc::Debugger::*)();
  for (Move move : {&unitc::Debugger::step_over, &unitc::Debugger::step_out, &unitc::Debugger::resume}) {
    unitc::Debugger d(compiled);
    d.break_at_line(14);  // `a := 1`, the first line that runs, and only once
    const unitc::DebugState &s = (d.*move)();
    EXPECT_GT(s.steps, 0);
    EXPECT_NE(s.reason, Reason::breakpoint);
  }
}

TEST(Stepping, ValuesAreThoseComputedInTheActivation) {
  unitc::Result compiled = runtest::compile(calls);
  unitc::Debugger d(compiled);
  d.break_at_line(6);  // in bump, after `x := x + 1`
  const unitc::DebugState &s = d.resume();
  ASSERT_EQ(s.frames.size(), 3u);
  // bump's own "+" has run (a became 2); its `b + x` has not yet.
  ASSERT_EQ(s.frames.back().values.size(), 1u);
  EXPECT_EQ(s.frames.back().values[0].value, 2);
  EXPECT_TRUE(s.frames[1].values.empty());  // twice computes nothing
  // The next call of bump starts with nothing computed.
  d.step_line();  // to bump's "RET"
  d.step_line();  // back in twice, at its second call
  d.step_line();  // into bump again
  ASSERT_EQ(d.state().line, 5);
  EXPECT_TRUE(d.state().frames.back().values.empty());
  d.step_triple();
  EXPECT_EQ(d.state().frames.back().values.size(), 1u);
}

TEST(Stepping, StopEndsAnEndlessLoop) {
  unitc::Result compiled = runtest::compile("program e; var i : number;\nbegin\nwhile 0 < 1 do\ni := i + 1\nend.");
  ASSERT_TRUE(compiled.runnable);
  unitc::Debugger d(compiled);
  d.break_at_line(4);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(d.resume().reason, Reason::breakpoint);
  EXPECT_EQ(d.state().globals[0].cells[0], 4);
  EXPECT_EQ(d.stop().reason, Reason::stopped);
  EXPECT_TRUE(d.ended());
  EXPECT_FALSE(d.result().has_value());
  EXPECT_EQ(d.resume().reason, Reason::stopped);  // nothing runs after a stop
}

TEST(Stepping, ARunThatCannotStartHasEndedAtOnce) {
  unitc::Result broken = runtest::compile("program e;\nbegin y := 1 end.");
  unitc::Debugger d(broken);
  EXPECT_TRUE(d.ended());
  EXPECT_EQ(d.state().reason, Reason::not_runnable);
  EXPECT_TRUE(d.state().frames.empty());
  unitc::Result big = runtest::compile("program e; var a : array [1..10] of number;\nbegin end.");
  unitc::Debugger refused(big, limits(0, 100000, 5));
  EXPECT_EQ(refused.state().reason, Reason::refused);
  EXPECT_EQ(refused.state().message, unitc::run(big, limits(0, 100000, 5)).message);
}

}  // namespace

// A local's unit is spelled as its declaration spells it, also where the
// unit is the procedure's own (the table of the program has no such unit).
TEST(Stepping, LocalsSpellTheirUnitsAsDeclared) {
  unitc::Result compiled = runtest::compile(
      "program p;\nunits m;\nvar g : m;\nprocedure q;\nunits kilometres;\nvar l : kilometres;\nbegin\n"
      "  l := {kilometres} 3\nend;\nbegin\n  q\nend.\n");
  unitc::Debugger d(compiled);
  d.break_at_line(8);
  const unitc::DebugState &s = d.resume();
  ASSERT_EQ(s.frames.size(), 2u);
  ASSERT_EQ(s.frames[1].locals.size(), 1u);
  EXPECT_EQ(s.frames[1].locals[0].unit, "kilometres");
}
