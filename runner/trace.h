// The --trace output: one line per executed triple.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "memory.h"

namespace unitc::runner {

// The state of the dispatch loop as the trace sees it after a triple ran.
struct TraceView {
  const Instr *code;        // the running stream
  const std::int32_t *c;    // the cells
  const std::int32_t *fp;   // the running call's frame
  int routine;                 // the running routine
  std::size_t depth;        // calls active
  std::int64_t step;        // steps executed, this one included
};

// The trace line of the plain instruction `ins`, which has just run; `next`
// is the instruction that runs after it (none when the program ended).
std::string trace_line(const Machine &m, const Instr &ins, const Instr *next, const TraceView &view);

// Hands the trace line to the run's trace callback.
void trace_step(const Machine &m, const Instr &ins, const Instr *next, const TraceView &view);

}  // namespace unitc::runner
