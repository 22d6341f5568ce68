// The layout of the declared variables, recomputed in 64 bits.
#include <cstdint>

#include "memory.h"
#include "unitc/engine.h"

namespace unitc::runner {
namespace {

constexpr std::int64_t WRAP = std::int64_t{1} << 32;

bool is_variable(const Symbol &s) { return s.kind == SymbolKind::variable || s.kind == SymbolKind::formal; }

// An array's elements as its bounds give them (1 to 2^32), from the size the
// compiler kept modulo 2^32. A simple variable has size 0 and lower bound 0.
bool is_array(const Symbol &s) { return s.size != 0 || s.low != 0; }
std::int64_t elements(const Symbol &s) { return s.size > 0 ? s.size : s.size + WRAP; }

std::string array_text(const Symbol &s) {
  return s.name + "[" + std::to_string(s.low) + ".." + std::to_string(s.low + elements(s) - 1) + "]";
}

// Walks the variables of one area (the globals, or a frame) in declaration
// order, placing each as the compiler did but counting in 64 bits.
class AreaWalk {
 public:
  explicit AreaWalk(std::int64_t first) : next_(first) {}

  // Places `s`; false when it ends past the last cell a run can have.
  bool place(const Symbol &s) {
    // The compiler's base is this cell modulo 2^32. A base beyond it (a
    // table built by hand, with a gap) is taken as it is.
    std::int64_t at = next_;
    if (static_cast<std::int32_t>(next_) != s.base && s.base > next_) at = s.base;
    std::int64_t cells = is_array(s) ? elements(s) : 1;
    if (is_array(s)) last_array_ = &s;
    next_ = at + cells;
    return next_ - 1 <= CELL_INDEX_LIMIT;
  }

  std::int64_t cells() const { return next_ - 1; }
  // The array that took the room (or the last one before the variable that
  // did not fit).
  const Symbol *array() const { return last_array_; }

 private:
  std::int64_t next_;
  const Symbol *last_array_ = nullptr;
};

std::string does_not_fit(const AreaWalk &walk, const std::string &whose) {
  std::string text = walk.array() ? "the array " + array_text(*walk.array()) + " does not fit: "
                                  : std::string();
  return text + whose + " need " + std::to_string(walk.cells()) + " cells, more than the " +
         std::to_string(CELL_INDEX_LIMIT) + " a run can have";
}

std::string globals_problem(const Result &compiled) {
  AreaWalk walk(1);
  for (const Symbol &s : compiled.globals)
    if (s.kind == SymbolKind::variable && !walk.place(s)) return does_not_fit(walk, "the global variables");
  return "";
}

std::string frame_problem(const Procedure &proc) {
  AreaWalk walk(1);
  for (const Symbol &s : proc.frame)
    if (is_variable(s) && !walk.place(s))
      return does_not_fit(walk, "the variables of " + proc.name);
  return "";
}

}  // namespace

}  // namespace unitc::runner

namespace unitc {

std::string engine::layout_problem(const Result &compiled) {
  std::string why = runner::globals_problem(compiled);
  for (std::size_t k = 0; why.empty() && k < compiled.procedures.size(); ++k)
    why = runner::frame_problem(compiled.procedures[k]);
  return why;
}

}  // namespace unitc
