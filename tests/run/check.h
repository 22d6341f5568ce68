// Running a program in both ways the runner can: as it normally runs (the
// fused stream) and traced (one triple at a time). Both must end the same
// way, with the same values and step count, and the trace must have one
// line per step. Each program is also run by the native engine, all of a
// test program's at once when it ends (see native_check.h).
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/run/native_check.h"
#include "unitc/unitc.h"

namespace unitc {
inline void PrintTo(const Position &p, std::ostream *out) { *out << p.line << ":" << p.column; }
}  // namespace unitc

namespace runtest {

inline const char *outcome_name(unitc::RunResult::Outcome o) {
  using O = unitc::RunResult::Outcome;
  switch (o) {
    case O::finished: return "finished";
    case O::runtime_error: return "runtime_error";
    case O::step_limit: return "step_limit";
    case O::refused: return "refused";
    case O::not_runnable: return "not_runnable";
    case O::out_of_memory: return "out_of_memory";
  }
  return "?";
}

struct Checked {
  unitc::RunResult result;
  std::vector<std::string> trace;
  std::string values() const { return unitc::format_values(result); }
  std::string outcome() const { return outcome_name(result.outcome); }
};

inline Checked run_both(const unitc::Result &compiled, unitc::RunOptions options = {}) {
  Checked c;
  options.trace = nullptr;
  c.result = unitc::run(compiled, options);
  options.trace = [&](std::string_view line) { c.trace.emplace_back(line); };
  unitc::RunResult traced = unitc::run(compiled, options);
  EXPECT_EQ(outcome_name(traced.outcome), c.outcome());
  EXPECT_EQ(traced.message, c.result.message);
  EXPECT_EQ(traced.triple, c.result.triple);
  EXPECT_EQ(traced.where, c.result.where);
  EXPECT_EQ(traced.steps, c.result.steps);
  EXPECT_EQ(unitc::format_values(traced), c.values());
  EXPECT_EQ(static_cast<std::int64_t>(c.trace.size()), c.result.steps);
  options.trace = nullptr;
  native_later(compiled, options, c.result);
  return c;
}

}  // namespace runtest
