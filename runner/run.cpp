// unitc::run(): decodes a compiled program, runs it, and reports how it
// ended with the final values of the global variables.
#include <algorithm>
#include <optional>
#include <string>

#include "runner/dump.h"
#include "runner/execute.h"
#include "runner/inspect.h"
#include "runner/memory.h"
#include "runner/outcome.h"
#include "runner/program.h"
#include "unitc/unitc.h"

namespace unitc {
namespace runner {

std::string unit_name(const Result &compiled, const Symbol &variable) {
  if (variable.unit == "number") return "";
  for (const Symbol &s : compiled.globals)
    if (s.kind == SymbolKind::unit && s.normalized == variable.unit) return s.name;
  return variable.unit;
}

void collect_globals(const Result &compiled, const std::vector<std::int32_t> &cells, RunResult &result) {
  for (const Symbol &s : compiled.globals) {
    if (s.kind != SymbolKind::variable || s.base < 1) continue;
    Value v;
    v.symbol = &s;
    v.name = s.name;
    v.unit = unit_name(compiled, s);
    v.is_array = s.size > 0;
    v.low = s.low;
    auto first = cells.begin() + (s.base - 1);
    v.cells.assign(first, first + std::max(s.size, 1));
    result.globals.push_back(std::move(v));
  }
}

namespace {

std::string plural(std::int64_t n, const char *word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// The runtime error of a fault at the plain instruction `ins`.
std::string fault_message(const runner::Machine &m, Fault fault, const runner::Instr &ins) {
  const Program &p = m.p;
  switch (fault) {
    case Fault::zero_divisor:
      return p.compiled->code[ins.triple - 1].opcode == Opcode::div ? "division by zero"
                                                                    : "remainder of a division by zero";
    case Fault::bounds: {
      const Triple &x = p.compiled->code[ins.triple - 1];
      const runner::ArrayInfo &array = p.arrays[ins.x];
      const std::int32_t *c = m.cells.data();
      std::int32_t index = runner::read_operand(p, c, c + m.base, m.unit, x.second);
      return "index " + std::to_string(index) + " is outside the array " + array.symbol->name + "[" +
             std::to_string(array.low) + ".." +
             std::to_string(std::int64_t{array.low} + array.size - 1) + "]";
    }
    case Fault::depth:
      return "more than " + plural(static_cast<std::int64_t>(m.max_depth), "call") +
             " nested (the depth limit)";
    case Fault::cells:
      return "the frames of the calls need more cells than the limit allows";
    case Fault::fail:
      return p.messages[ins.x];
    case Fault::none:
    case Fault::step_limit:
      break;
  }
  return "";
}

void stopped_at(const runner::Machine &m, const runner::Instr &ins, RunResult &result) {
  result.triple = ins.triple;
  if (ins.triple >= 1) result.where = m.p.compiled->code[ins.triple - 1].span.begin;
}

}  // namespace

std::optional<Program> prepare_run(const Result &compiled, const RunOptions &options, RunResult &result) {
  if (!compiled.runnable) {
    result.message = "the program has errors, so it cannot run";
    return std::nullopt;
  }
  std::int64_t limit = std::clamp<std::int64_t>(options.max_cells, 0, CELL_INDEX_LIMIT);
  std::int64_t declared = count_global_cells(compiled);
  if (declared > limit) {
    result.outcome = RunResult::Outcome::refused;
    result.message = "the program declares " + plural(declared, "cell") + ", more than the limit of " +
                     std::to_string(limit);
    return std::nullopt;
  }
  Program program = decode(compiled);
  if (program.fixed_cells > CELL_INDEX_LIMIT) {
    result.outcome = RunResult::Outcome::refused;
    result.message = "the program's cells do not fit in 2^31";
    return std::nullopt;
  }
  return program;
}

void conclude_run(const Machine &m, const Stop &stop, std::int64_t steps, RunResult &result) {
  result.steps = steps;
  switch (stop.fault) {
    case Fault::none:
      result.outcome = RunResult::Outcome::finished;
      break;
    case Fault::step_limit:
      result.outcome = RunResult::Outcome::step_limit;
      result.message = "step limit reached after " + plural(result.steps, "step");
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

RunResult run(const Result &compiled, const RunOptions &options) {
  RunResult result;
  std::optional<runner::Program> program = runner::prepare_run(compiled, options, result);
  if (!program) return result;
  runner::Machine m(*program, options);
  runner::Stop stop = runner::execute(m);
  runner::conclude_run(m, stop, m.steps(), result);
  return result;
}

std::string dump_decoded(const Result &compiled) { return runner::dump_program(runner::decode(compiled)); }

}  // namespace unitc
