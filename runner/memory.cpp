// The memory of a running program: the fixed cells, the frames above them,
// and the growth of the cell array as calls nest.
#include "memory.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "unitc/engine.h"

namespace unitc {

std::int64_t engine::global_cells(const Result &compiled) {
  std::int64_t cells = 0;
  for (const Symbol &s : compiled.globals) {
    if (s.kind != SymbolKind::variable || s.base < 1) continue;
    cells = std::max(cells, std::int64_t{s.base} - 1 + std::max(s.size, 1));
  }
  return cells;
}

}  // namespace unitc

namespace unitc::runner {

Machine::Machine(const Program &program, const RunOptions &options) : p(program) {
  std::int64_t limit = std::clamp<std::int64_t>(options.max_cells, 0, CELL_INDEX_LIMIT);
  // Constants and the main program's values are not declared cells, so
  // they come on top of the limit.
  limit_top = std::min(p.fixed_cells + (limit - p.global_cells), CELL_INDEX_LIMIT);
  max_depth = static_cast<std::size_t>(std::max(options.max_depth, 0));
  if (options.trace) trace = &options.trace;
  initial_budget = options.max_steps > 0 ? options.max_steps : std::numeric_limits<std::int64_t>::max();
  budget = initial_budget;

  std::int64_t size = std::max(p.fixed_cells, std::min(p.fixed_cells + INITIAL_FRAME_CELLS, limit_top));
  cells.assign(static_cast<std::size_t>(size), 0);
  std::copy(p.constants.begin(), p.constants.end(), cells.begin() + p.global_cells);

  plain = trace != nullptr;
  const Routine &main = p.routines[0];
  pc = plain ? main.plain_entry : main.fused_entry;
  top = p.fixed_cells;
}

// A failed resize leaves a vector as it was. When doubling cannot be had,
// just the room needed is tried.
bool Machine::grow(std::int64_t needed) noexcept {
  std::int64_t size = static_cast<std::int64_t>(cells.size());
  std::int64_t wanted = std::min(std::max(needed, 2 * size), limit_top);
  try {
    cells.resize(static_cast<std::size_t>(wanted), 0);
    return true;
  } catch (const std::exception &) {
  }
  try {
    cells.resize(static_cast<std::size_t>(needed), 0);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool Machine::grow_calls() noexcept {
  std::size_t wanted = std::min(std::max<std::size_t>(2 * calls.size(), INITIAL_CALLS), max_depth);
  try {
    calls.resize(std::max(wanted, depth + 1));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

void Machine::switch_to_plain() {
  for (std::size_t k = 0; k < depth; ++k) calls[k].ret = p.fused[calls[k].ret].alt;
  plain = true;
}

}  // namespace unitc::runner
