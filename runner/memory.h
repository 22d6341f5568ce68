// The memory of a running program and the state of its calls.
#pragma once
#include <cstdint>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

#include "program.h"
#include "unitc/unitc.h"

namespace unitc::runner {

// Cells are indexed by 32-bit integers (a formal holds the index of its
// variable in one cell), so at most this many exist; a larger --max-cells
// counts as this.
constexpr std::int64_t CELL_INDEX_LIMIT = INT32_MAX;
// Cells above the fixed ones allocated at the start for frames; the array
// grows by doubling, up to the cell limit, as calls need more.
constexpr std::int64_t INITIAL_FRAME_CELLS = std::int64_t{1} << 14;
// Room for calls made at the start; it doubles, up to the depth limit.
constexpr std::size_t INITIAL_CALLS = 256;

// One active call: where its caller goes on, and the caller's frame.
struct CallInfo {
  std::int32_t ret = 0;   // pc in the running stream
  std::int32_t routine = 0;  // the caller's routine
  std::int64_t base = 0;  // the caller's frame
  std::int64_t top = 0;   // the first cell above the caller's frame
};

struct Machine {
  Machine(const Program &program, const RunOptions &options);

  const Program &p;
  std::vector<std::int32_t> cells;
  // The active calls are calls[0 .. depth); the vector grows by doubling.
  std::vector<CallInfo> calls;
  std::size_t depth = 0;
  std::int64_t limit_top = 0;  // the cells a call may not go beyond
  std::size_t max_depth = 0;
  const std::function<void(std::string_view)> *trace = nullptr;
  std::int64_t initial_budget = 0;

  // Where the run stands when the dispatch loop is not running.
  bool plain = false;  // running the plain stream
  std::int32_t pc = 0;
  int routine = 0;
  std::int64_t base = 0;
  std::int64_t top = 0;
  std::int64_t budget = 0;  // steps left
  // The value the last instruction computed, which the next may read from
  // its register: a run resumed between two instructions needs it back.
  std::int32_t acc = 0;

  // Makes room for cells up to `top` (not beyond limit_top), or returns
  // false when the memory cannot be had (the cells stay as they were).
  bool grow(std::int64_t top) noexcept;
  // Makes room for one more call (not beyond max_depth), or returns false.
  bool grow_calls() noexcept;
  // Leaves the fused stream for the plain one: the return pcs of the
  // active calls are moved to the same triples in the plain stream.
  void switch_to_plain();
  std::int64_t steps() const { return initial_budget - budget; }
};

}  // namespace unitc::runner
