// A decoded program as text, one instruction a line, for reading what the
// decoder made of a code table.
#pragma once
#include <string>

#include "program.h"

namespace unitc::runner {

// Each routine's entries, then both streams. A line gives the pc, the member's
// name, the first triple it stands for, its weight (counted triples), and
// its operand fields a, b, d, x and, in the fused stream, alt:
//
//      3  arith_add_abs_acc_abs     t5    w2  a=0 b=7 d=1 x=0 alt=4
std::string dump_program(const Program &p);

}  // namespace unitc::runner
