// unitc::run(): decodes a compiled program, runs it, and reports how it
// ended with the final values of the global variables.
#include <algorithm>
#include <iterator>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "dump.h"
#include "execute.h"
#include "inspect.h"
#include "memory.h"
#include "outcome.h"
#include "program.h"
#include "unitc/engine.h"
#include "unitc/unitc.h"

namespace unitc {
namespace runner {

// Gives the unit as written for the user: empty for plain numbers, else the spelling kept on the
// symbol, else the name of a global unit whose normalized form matches, else the normalized form
// itself.
std::string unit_name(const Result &compiled, const Symbol &variable) {
  if (variable.unit == "number") return "";
  // The unit's own spelling, from the table that held the variable (a
  // procedure's unit may hide the program's of the same name); tables built
  // by a caller may leave it out.
  if (!variable.unit_spelling.empty()) return variable.unit_spelling;
  for (const Symbol &s : compiled.globals)
    if (s.kind == SymbolKind::unit && s.normalized == variable.unit) return s.name;
  return variable.unit;
}

// Appends to result.globals rather than replacing them; `cells` must reach the last cell of every
// global variable, since global_values reads them by index.
void collect_globals(const Result &compiled, const std::vector<std::int32_t> &cells, RunResult &result) {
  std::vector<Value> values = engine::global_values(compiled, cells.data());
  result.globals.insert(result.globals.end(), std::make_move_iterator(values.begin()),
                        std::make_move_iterator(values.end()));
}

namespace {

// For example plural(1, "step") gives "1 step" and plural(3, "step") gives "3 steps"; zero takes
// the plural.
std::string plural(std::int64_t n, const char *word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// The runtime error of a fault at the plain instruction `ins`.
std::string fault_message(const runner::Machine &m, Fault fault, const runner::Instr &ins) {
  const Program &p = m.p;
  switch (fault) {
    case Fault::zero_divisor:
      // Triples are numbered from 1, so triple t sits at code[t - 1]; its opcode picks between the
      // division and the remainder wording.
      return engine::zero_divisor_message(p.compiled->code[ins.triple - 1].opcode);
    case Fault::bounds: {
      const Triple &x = p.compiled->code[ins.triple - 1];
      const runner::ArrayInfo &array = p.arrays[ins.x];
      const std::int32_t *c = m.cells.data();
      // The index is read again from its operand as the cells stand at the stop, so the message
      // shows the value that failed the check.
      std::int32_t index = runner::read_operand(p, c, c + m.base, m.routine, x.second);
      return engine::bounds_message(index, array.symbol->name, array.low, array.size);
    }
    case Fault::depth:
      return engine::depth_message(static_cast<std::int64_t>(m.max_depth));
    case Fault::cells:
      return engine::cells_message();
    case Fault::memory:
      return engine::frame_memory_message(static_cast<std::int64_t>(m.depth));
    case Fault::fail:
      return p.messages[ins.x];
    // These two get no message here: a finished run has none, and conclude_run words the step
    // limit itself.
    case Fault::none:
    case Fault::step_limit:
      break;
  }
  return "";
}

void stopped_at(const runner::Machine &m, const runner::Instr &ins, RunResult &result) {
  result.triple = ins.triple;
  // Triple 0 belongs to no code line, so `where` is left as it was.
  if (ins.triple >= 1) result.where = m.p.compiled->code[ins.triple - 1].span.begin;
}

// by_max_cells is true only when the declared cells went over options.max_cells.
void refuse(RunResult &result, std::string why, bool by_max_cells) {
  result.outcome = RunResult::Outcome::refused;
  result.message = std::move(why);
  result.over_max_cells = by_max_cells;
}

// Besides the variables, the fixed cells hold the constants and the main
// program's values, and a frame the values of its procedure.
std::string too_many_cells(const Program &p) {
  auto beyond = [](std::int64_t n) {
    return std::to_string(n) + " cells, more than the " + std::to_string(CELL_INDEX_LIMIT) + " a run can have";
  };
  if (p.fixed_cells > CELL_INDEX_LIMIT)
    return "the global variables, the constants and the main program's values need " + beyond(p.fixed_cells);
  // Routine 0 has no procedure and is skipped, since its values already count in fixed_cells; the
  // first procedure over the limit gives the message.
  for (const Routine &u : p.routines)
    if (u.procedure && u.frame_size > CELL_INDEX_LIMIT)
      return "a call of " + u.procedure->name + " needs " + beyond(u.frame_size);
  return "";
}

}  // namespace

// Checks in order: runnability, the layout, the declared cells against the limit, then decodes and
// checks the decoded frames. The first failure fills `result` and yields no program; a program
// that is not runnable gets only a message, not Outcome::refused.
std::optional<Program> prepare_run(const Result &compiled, const RunOptions &options, RunResult &result) {
  if (!compiled.runnable) {
    result.message = "the program has errors, so it cannot run";
    return std::nullopt;
  }
  std::string why = engine::layout_problem(compiled);
  if (!why.empty()) {
    refuse(result, std::move(why), false);
    return std::nullopt;
  }
  // A negative max_cells clamps to 0, so any program that declares a cell is refused, and a limit
  // above CELL_INDEX_LIMIT is lowered to it. For example, max_cells 1000 with 1200 declared cells
  // refuses the run with over_max_cells set.
  std::int64_t limit = std::clamp<std::int64_t>(options.max_cells, 0, CELL_INDEX_LIMIT);
  std::int64_t declared = engine::global_cells(compiled);
  if (declared > limit) {
    refuse(result,
           "the program declares " + plural(declared, "cell") + ", more than the limit of " + std::to_string(limit),
           true);
    return std::nullopt;
  }
  Program program = decode(compiled);
  why = too_many_cells(program);
  if (!why.empty()) {
    refuse(result, std::move(why), false);
    return std::nullopt;
  }
  return program;
}

// Every outcome but a finished run needs stop.at to point at the instruction that stopped. Zero
// divisors, bounds, depth, cells and fail all fall to the runtime error case. The globals are
// collected whatever the outcome.
void conclude_run(const Machine &m, const Stop &stop, std::int64_t steps, RunResult &result) {
  result.steps = steps;
  switch (stop.fault) {
    case Fault::none:
      result.outcome = RunResult::Outcome::finished;
      break;
    case Fault::step_limit:
      result.outcome = RunResult::Outcome::step_limit;
      result.message = engine::step_limit_message(result.steps);
      stopped_at(m, *stop.at, result);
      break;
    case Fault::memory:
      result.outcome = RunResult::Outcome::out_of_memory;
      result.message = fault_message(m, stop.fault, *stop.at);
      stopped_at(m, *stop.at, result);
      break;
    default:
      result.outcome = RunResult::Outcome::runtime_error;
      result.message = fault_message(m, stop.fault, *stop.at);
      stopped_at(m, *stop.at, result);
      break;
  }
  collect_globals(*m.p.compiled, m.cells, result);
}

}  // namespace runner

std::string engine::zero_divisor_message(Opcode op) {
  return op == Opcode::div ? "division by zero" : "remainder of a division by zero";
}

std::string engine::bounds_message(std::int32_t index, const std::string &name, std::int32_t low,
                                   std::uint32_t size) {
  // The upper bound is summed in 64 bits, so low + size - 1 cannot overflow; low 1 and size 10
  // read as [1..10].
  return "index " + std::to_string(index) + " is outside the array " + name + "[" + std::to_string(low) + ".." +
         std::to_string(std::int64_t{low} + size - 1) + "]";
}

std::string engine::depth_message(std::int64_t max_depth) {
  return "more than " + runner::plural(max_depth, "call") + " nested (the depth limit)";
}

std::string engine::cells_message() { return "the frames of the calls need more cells than the limit allows"; }

std::string engine::frame_memory_message(std::int64_t depth) {
  // The message counts the frame that could not be made, one deeper than the current depth, so
  // depth 0 reads as depth 1.
  return "memory ran out for the frame of a call at depth " + std::to_string(depth + 1);
}

std::string engine::arguments_message(const Procedure &procedure, int given) {
  auto count = [](int k) { return std::to_string(k) + (k == 1 ? " argument" : " arguments"); };
  return procedure.name + " takes " + count(procedure.num_args) + " but is called with " + std::to_string(given);
}

std::string engine::step_limit_message(std::int64_t steps) {
  return "step limit reached after " + runner::plural(steps, "step");
}

// Memory that cannot be had ends the run with a result that says so; the
// frames of calls are grown inside the loop, which stops at the call.
RunResult engine::out_of_memory(const std::string &while_doing) {
  RunResult result;
  result.outcome = RunResult::Outcome::out_of_memory;
  result.message = "memory ran out " + while_doing;
  return result;
}

namespace {

// `stage` is set before each phase, so an allocation failure thrown from that phase is reported by
// run() with the phase it hit.
RunResult run_checked(const Result &compiled, const RunOptions &options, std::string &stage) {
  RunResult result;
  stage = "while decoding the program";
  std::optional<runner::Program> program = runner::prepare_run(compiled, options, result);
  if (!program) return result;
  stage = "before the run could start: its " + std::to_string(program->fixed_cells) +
          " cells could not be allocated";
  runner::Machine m(*program, options);
  stage = "during the run";
  runner::Stop stop = runner::execute(m);
  stage = "while collecting the final values";
  runner::conclude_run(m, stop, m.steps(), result);
  return result;
}

}  // namespace

// Symbols with a base below 1 hold no cell and are skipped. Because base counts from 1, a variable
// at base b starts at cells[b - 1]. A scalar (size 0) takes one cell, while an array with base 3
// and size 4 takes cells[2] to cells[5].
std::vector<Value> engine::global_values(const Result &compiled, const std::int32_t *cells) {
  std::vector<Value> values;
  for (const Symbol &s : compiled.globals) {
    if (s.kind != SymbolKind::variable || s.base < 1) continue;
    Value v;
    v.symbol = &s;
    v.name = s.name;
    v.unit = runner::unit_name(compiled, s);
    v.is_array = s.size > 0;
    v.low = s.low;
    const std::int32_t *first = cells + (s.base - 1);
    v.cells.assign(first, first + std::max(s.size, 1));
    values.push_back(std::move(v));
  }
  return values;
}

// Both bad_alloc and length_error (a container asked to grow past its maximum) end the run as out
// of memory, worded by the stage reached.
RunResult run(const Result &compiled, const RunOptions &options) {
  std::string stage = "before the run could start";
  try {
    return run_checked(compiled, options, stage);
  } catch (const std::bad_alloc &) {
    return engine::out_of_memory(stage);
  } catch (const std::length_error &) {
    return engine::out_of_memory(stage);
  }
}

std::string dump_decoded(const Result &compiled) { return runner::dump_program(runner::decode(compiled)); }

}  // namespace unitc
