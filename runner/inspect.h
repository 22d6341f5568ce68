// Reading a stopped or traced run: operands as text and as values.
#pragma once
#include <cstdint>
#include <string>

#include "program.h"

namespace unitc::runner {

// An operand as the listing writes it, without the space of a plain number.
std::string operand_text(const Operand &o);

// The value that operand `o` of a triple of `routine` reads, with the cells
// `c` and the frame `fp` of that routine's running call.
std::int32_t read_operand(const Program &p, const std::int32_t *c, const std::int32_t *fp, int routine,
                          const Operand &o);

}  // namespace unitc::runner
