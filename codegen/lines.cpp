// The line of each triple (unitc::triple_lines): the one rule that the
// trace, breakpoints, the debugger, the JSON and the code view read.
#include "unitc/unitc.h"

namespace unitc {

namespace {

// Whether the triple closes its construct: a loop's step and its jump back,
// a procedure's or the program's return.
bool closes_construct(const std::vector<Triple> &code, int t) {
  const Triple &k = code[t - 1];
  switch (k.opcode) {
    case Opcode::ret:
    case Opcode::inc:
    case Opcode::dec: return true;
    case Opcode::jump: {
      int target = jump_target(k);
      return target >= 1 && target <= t;
    }
    default: return false;
  }
}

}  // namespace

void triple_lines(std::vector<Triple> &code) {
  const int n = static_cast<int>(code.size());
  for (int t = 1; t <= n; ++t) {
    Triple &k = code[t - 1];
    if (k.span.begin.line == 0) k.line = k.listed_line;
    else k.line = closes_construct(code, t) ? k.span.end.line : k.span.begin.line;
  }
  // A "CON" goes with the triple after it; a run of them with the first
  // triple after the run.
  for (int t = n - 1; t >= 1; --t)
    if (code[t - 1].opcode == Opcode::con && code[t].line != 0) code[t - 1].line = code[t].line;
}

}  // namespace unitc
