// The dispatch loop: runs decoded instructions until the program ends, a
// runtime error stops it or its steps run out.
#pragma once
#include "memory.h"

namespace unitc::runner {

// Why a run stopped at an instruction.
enum class Fault {
  none,          // it finished
  step_limit,    // the next triple would exceed the steps allowed
  zero_divisor,  // "/" or "%" by zero
  bounds,        // an array index outside the array
  depth,         // calls nested beyond the depth limit
  cells,         // the frames of the calls would exceed the cell limit
  memory,        // the memory for a call's frame could not be had
  fail,          // a "fail" instruction (its message says why)
};

struct Stop {
  Fault fault = Fault::none;
  const Instr *at = nullptr;  // the instruction it stopped at (in the plain stream)
};

// Runs from the machine's pc. With a trace, runs the plain stream and
// reports every executed triple.
Stop execute(Machine &m);

}  // namespace unitc::runner
