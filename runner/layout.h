// Whether the variables a program declares can be laid out in the cells a
// run can have. The compiler counts cells in 32-bit integers, as its listing
// shows them: an array of 2^31 elements or more gets a size that wrapped
// (negative, or 0 with a lower bound that is not), and the variables after
// an array that passes 2^31 - 1 cells get bases that wrapped. Such a program
// compiles, but it cannot run.
#pragma once
#include <string>

#include "unitc/unitc.h"

namespace unitc::runner {

// Why the global variables, or the frame of a procedure, cannot be laid out
// (naming the array that does not fit); "" when they can.
std::string layout_problem(const Result &compiled);

}  // namespace unitc::runner
