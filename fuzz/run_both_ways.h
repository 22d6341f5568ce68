// What both fuzz targets check of a run: the program, compiled or changed,
// runs to the same end as it normally runs and one triple at a time.
#pragma once
#include <cstdint>
#include <string_view>

#include "unitc/debug.h"
#include "unitc/unitc.h"

// Runs are kept short and small: endless loops are common among fuzzed
// programs, and a run that reaches either limit has shown what it can.
constexpr std::int64_t FUZZ_MAX_STEPS = 20000;
constexpr std::int64_t FUZZ_MAX_CELLS = 1 << 16;
constexpr int FUZZ_MAX_DEPTH = 1000;
// The debugger's first steps, each with the whole state described.
constexpr int FUZZ_DEBUGGER_STEPS = 200;

// Runs the program as it normally runs, one triple at a time (as --trace
// does), and in the debugger (its first steps one triple at a time, each
// described, then on at full speed): all must end the same way, with the
// same values.
inline void run_both_ways(const unitc::Result &r) {
  unitc::RunOptions options;
  options.max_steps = FUZZ_MAX_STEPS;
  options.max_cells = FUZZ_MAX_CELLS;
  options.max_depth = FUZZ_MAX_DEPTH;
  unitc::RunResult fast = unitc::run(r, options);
  std::int64_t lines = 0;
  options.trace = [&lines](std::string_view) { ++lines; };
  unitc::RunResult slow = unitc::run(r, options);

  using Outcome = unitc::RunResult::Outcome;
  // The limits are small: memory never runs out honestly here.
  if (fast.outcome == Outcome::not_runnable || fast.outcome == Outcome::out_of_memory) __builtin_trap();
  if (fast.steps < 0 || fast.steps > FUZZ_MAX_STEPS) __builtin_trap();
  if (fast.triple < 0 || fast.triple > static_cast<int>(r.code.size())) __builtin_trap();
  // Only a finished run has nothing to say.
  if ((fast.outcome == Outcome::finished) != fast.message.empty()) __builtin_trap();
  if (slow.outcome != fast.outcome || slow.message != fast.message || slow.triple != fast.triple ||
      slow.where != fast.where || slow.steps != fast.steps || lines != fast.steps ||
      unitc::format_values(slow) != unitc::format_values(fast))
    __builtin_trap();

  options.trace = nullptr;
  unitc::Debugger debugger(r, options);
  for (int k = 0; k < FUZZ_DEBUGGER_STEPS && !debugger.ended(); ++k) debugger.step_triple();
  while (!debugger.ended()) debugger.resume();
  const auto &stepped = debugger.result();
  if (!stepped || stepped->outcome != fast.outcome || stepped->message != fast.message ||
      stepped->triple != fast.triple || stepped->steps != fast.steps ||
      unitc::format_values(*stepped) != unitc::format_values(fast))
    __builtin_trap();
}
