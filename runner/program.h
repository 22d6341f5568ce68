// A compiled program decoded for running: its code in two instruction
// streams, and the layout of its memory.
//
// Memory is one array of cells. The fixed cells come first: the global
// variables (M1 is cell 0), then one cell per distinct constant, then one per
// value triple of the main program. Each call then gets a frame above the
// caller's: its formals (each holding the index of the cell it is bound to),
// its locals, and one cell per value triple of the procedure.
//
// The plain stream has one instruction per counted triple, for the trace and
// for stopping exactly at a step limit or an error. The fused stream joins
// triples that always run together (an operation and the assignment of its
// result, a subtraction and the jump that tests it, a for loop's step and its
// test, the arguments of a call and the call) and is what normally runs. Both
// streams use the same memory layout, so a run can leave the fused stream
// for the plain one at any instruction.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "arith.h"
#include "instructions.h"
#include "unitc/unitc.h"

namespace unitc::runner {

// A decoded operand: where its cell lies.
struct Place {
  Mode mode = Mode::abs;
  std::int32_t at = 0;
  bool operator==(const Place &) const = default;
};

// An array that "=[]" and "[]=" index, with what its bounds check needs.
struct ArrayInfo {
  Mode mode = Mode::abs;  // abs: a global array; frame: a local one
  std::int32_t first = 0;  // its first cell (place offset)
  std::int32_t low = 0;
  std::uint32_t size = 0;
  const Symbol *symbol = nullptr;
};

// A "CALL": the procedure it runs and the places of the "ARG"s before it.
struct CallSite {
  int callee = 0;  // a routine
  int num_args = 0;
  std::int64_t frame_size = 0;  // the callee's
  std::vector<Place> args;
};

// The code of the main program (routine 0) or of one procedure.
struct Routine {
  const Procedure *procedure = nullptr;  // none for the main program
  int first = 0;                         // its first triple
  int num_args = 0;
  std::int64_t local_space = 0;
  int values = 0;               // value triples, each with a cell per call
  std::int64_t frame_size = 0;  // cells per call: formals, locals, values
  std::int32_t plain_entry = 0;  // pc of its first instruction in each stream
  std::int32_t fused_entry = 0;
};

struct Program {
  const Result *compiled = nullptr;
  std::vector<Instr> plain;
  std::vector<Instr> fused;
  std::vector<Routine> routines;
  std::vector<ArrayInfo> arrays;
  std::vector<CallSite> calls;
  std::vector<Divisor> divisors;  // of the "divk" instructions
  std::vector<std::string> messages;  // of the "fail" instructions

  std::int64_t global_cells = 0;   // M1..Mn
  std::vector<std::int32_t> constants;  // the constant cells' values, in order
  std::int64_t fixed_cells = 0;    // globals, constants and the main program's values

  // For the trace: the place of each triple's value, when it keeps one.
  std::vector<Place> value_place;
};

// Decodes a compiled program. Problems that a compiler-made table never has
// (an operand that names no cell, a jump out of its procedure, an "ERROR")
// become "fail" instructions: they are runtime errors when reached.
Program decode(const Result &compiled);

// Where an operand of a triple in `routine` lies; false when it names no cell
// of that routine (a value operand is resolved through value_place).
bool place_of_cell(const Program &p, int routine, const Operand &operand, Place &out);

}  // namespace unitc::runner
