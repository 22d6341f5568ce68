// What the two engines that run a compiled program, the interpreter
// (runner/) and the native engine (native/), read alike from its tables:
// how its variables lie in cells, which triples form each routine, where
// each operand lies, and the final values of the globals. Each fact is
// worked out here once (defined in runner/); the interpreter turns it into
// instructions, the native engine into C.
#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "unitc/unitc.h"

namespace unitc::engine {

// ---- Cells ----

// The cells M1..Mn that the global variables take.
std::int64_t global_cells(const Result &compiled);

// Why the variables that a program declares cannot be laid out in the
// cells a run can have (naming the array that does not fit); "" when they
// can. The compiler counts cells in 32 bits: an array of 2^31 elements or
// more, or the variables after one, get sizes and bases that wrapped.
std::string layout_problem(const Result &compiled);

// An array lies inside the `cells` of its area (the globals, or a frame),
// and its last index is a 32-bit integer.
inline bool array_fits(const Symbol &s, std::int64_t cells) {
  return s.base >= 1 && std::int64_t{s.base} - 1 + s.size <= cells &&
         std::int64_t{s.low} + s.size - 1 <= INT32_MAX;
}

// The global variables in declaration order, their values read from the
// global cells (`cells[0]` is M1), each unit as its declaration spells it:
// RunResult::globals of a run that left the cells so.
std::vector<Value> global_values(const Result &compiled, const std::int32_t *cells);

// ---- Triples ----

// A triple whose value other triples read and that needs a cell for it (a
// "CON" is folded into its readers instead).
inline bool keeps_value(Opcode op) { return opcode_info(op).yields && op != Opcode::con; }

// The triple that a value operand names (-t), or 0 when it names none.
inline int referenced(const Result &compiled, const Operand &o) {
  if (o.kind() != OperandKind::value || o.value >= 0 || -std::int64_t{o.value} > std::int64_t(compiled.code.size()))
    return 0;
  return -o.value;
}

// The triple that a jump or call operand names (-t), or 0: a number that is
// not negative, or the smallest integer, which has no negation.
inline int named_triple(const Operand &o) { return o.value < 0 && o.value != INT32_MIN ? -o.value : 0; }

// The constant that a value operand always reads, when it names a "CON".
inline bool constant(const Result &compiled, const Operand &o, std::int32_t &k) {
  int t = referenced(compiled, o);
  if (t == 0 || compiled.code[t - 1].opcode != Opcode::con) return false;
  k = compiled.code[t - 1].first.value;
  return true;
}

// The last triple of the routine that starts at `first`: its first "RET",
// or the table's length + 1 when it has none.
int routine_last(const Result &compiled, int first);

// The triple that control reaches first when it goes to t: the next one
// that is not a "CON", up to `last`.
inline int landing(const Result &compiled, int t, int last) {
  while (t <= last && compiled.code[t - 1].opcode == Opcode::con) ++t;
  return t;
}

// The triples of the routine first..last where control arrives other than
// from the triple before, each as the triple it lands on: the entry, the
// targets of jumps inside the routine, and the returns from calls (after
// the call's "_"). Indexed by triple, for the table's length + 2.
std::vector<bool> arrivals(const Result &compiled, int first, int last);

// ---- Operands of a routine ----

// The frame of the routine whose triples are read: none (procedure null)
// for the main program.
struct Frame {
  const Procedure *procedure = nullptr;
  int num_args = 0;
  std::int64_t local_space = 0;
};

enum class CellKind { none, global, formal, local };

// Where an "M" or "S" operand lies: a global cell (index 0 for M1), a formal
// or a local of the frame (index 0 for S1); none when it names no cell of
// the routine.
CellKind cell_of(const Operand &o, std::int64_t global_cells, const Frame &frame, std::int32_t &index);

// The local array of the frame whose first cell an "S" operand names, or
// null.
const Symbol *frame_array(const Operand &o, const Frame &frame);

// ---- How a run stops, in the words of RunResult::message ----

// "/" or "%" (the opcode `op`) by zero.
std::string zero_divisor_message(Opcode op);
// An index outside the array `name`[low .. low + size - 1].
std::string bounds_message(std::int32_t index, const std::string &name, std::int32_t low, std::uint32_t size);
// A call with `max_depth` calls active.
std::string depth_message(std::int64_t max_depth);
// A call whose frame would take the frames past the cell limit.
std::string cells_message();
// No memory for the frame of a call made with `depth` calls active.
std::string frame_memory_message(std::int64_t depth);
// A call of `procedure` with `given` arguments, not its number.
std::string arguments_message(const Procedure &procedure, int given);
// The step limit, after `steps` steps.
std::string step_limit_message(std::int64_t steps);
// A run that ended (or never started) because memory could not be had
// `while_doing` something ("during the run").
RunResult out_of_memory(const std::string &while_doing);

}  // namespace unitc::engine
