// The stepping run where it stopped: the triple, the globals and the call
// stack with each frame's formals, locals and computed values.
#include <algorithm>

#include "outcome.h"
#include "stepping.h"

namespace unitc {
namespace {

// Where one activation's state lies.
struct Activation {
  int routine = 0;
  std::int64_t base = 0;  // its frame's first cell
  std::int32_t pc = 0;    // where it stands in the plain stream
};

Activation activation(const runner::Machine &m, std::size_t k) {
  if (k == m.depth) return {m.routine, m.base, m.pc};
  const runner::CallInfo &call = m.calls[k];
  return {call.routine, call.base, call.ret - 1};  // the "CALL" it waits on
}

// The variable of `symbols` (of kind variable) whose cells hold the cell
// `at`, counted from the start of their area.
const Symbol *variable_at(const std::vector<Symbol> &symbols, std::int64_t at) {
  for (const Symbol &s : symbols) {
    if (s.kind != SymbolKind::variable || s.base < 1) continue;
    if (at >= s.base - 1 && at < s.base - 1 + std::max(s.size, 1)) return &s;
  }
  return nullptr;
}

std::string element_name(const Symbol &s, std::int64_t offset) {
  if (s.size <= 0) return s.name;
  return s.name + "[" + std::to_string(s.low + offset) + "]";
}

class Describer {
 public:
  Describer(const Result &compiled, const runner::Program &p, const runner::Machine &m)
      : compiled_(compiled), p_(p), m_(m) {}

  Frame frame(std::size_t k, const std::set<int> &seen, const std::vector<int> &values) const {
    Activation a = activation(m_, k);
    Frame f;
    f.triple = p_.plain[a.pc].triple;
    if (f.triple >= 1) {
      f.span = compiled_.code[f.triple - 1].span;
      f.line = compiled_.code[f.triple - 1].line;
    }
    const std::int32_t *c = m_.cells.data();
    for (int t : values) {
      runner::Place place = p_.value_place[t];
      std::int64_t at = place.mode == runner::Mode::abs ? place.at : a.base + place.at;
      if (at < 0 || at >= static_cast<std::int64_t>(m_.cells.size())) continue;
      std::int32_t v = c[at];
      // Cells start at 0 in every activation: one that is not 0 has been written.
      if (v != 0 || seen.count(t)) f.values.push_back({t, v});
    }
    const Procedure *proc = p_.routines[a.routine].procedure;
    if (!proc) return f;
    f.procedure = proc->name;
    for (const Symbol &s : proc->frame) {
      if (s.kind == SymbolKind::formal && s.base >= 1 && s.base <= proc->num_args)
        f.formals.push_back(formal(s, c[a.base + s.base - 1]));
      else if (s.kind == SymbolKind::variable && s.base > proc->num_args)
        f.locals.push_back(local(s, c + a.base));
    }
    return f;
  }

 private:
  FrameFormal formal(const Symbol &s, std::int32_t bound) const {
    FrameFormal f;
    f.name = s.name;
    if (bound < 0 || static_cast<std::size_t>(bound) >= m_.cells.size()) return f;
    f.value = m_.cells[static_cast<std::size_t>(bound)];
    if (bound < p_.global_cells) {
      f.cell = bound + 1;
      if (const Symbol *v = variable_at(compiled_.globals, bound)) name_bound(f, *v, bound - (v->base - 1));
      return f;
    }
    // A local of an active call: the one whose frame holds the cell.
    for (std::size_t k = 1; k <= m_.depth; ++k) {
      Activation a = activation(m_, k);
      const Procedure *proc = p_.routines[a.routine].procedure;
      std::int64_t at = bound - a.base;
      if (!proc || at < 0 || at >= proc->num_args + proc->local_space) continue;
      f.frame = static_cast<int>(k);
      f.cell = static_cast<int>(at + 1);
      if (const Symbol *v = variable_at(proc->frame, at)) name_bound(f, *v, at - (v->base - 1));
      break;
    }
    return f;
  }

  void name_bound(FrameFormal &f, const Symbol &variable, std::int64_t offset) const {
    f.variable = element_name(variable, offset);
    f.unit = runner::unit_name(compiled_, variable);
  }

  FrameVariable local(const Symbol &s, const std::int32_t *fp) const {
    FrameVariable v;
    v.name = s.name;
    v.unit = runner::unit_name(compiled_, s);
    v.cell = s.base;
    v.is_array = s.size > 0;
    v.low = s.low;
    v.cells.assign(fp + s.base - 1, fp + s.base - 1 + std::max(s.size, 1));
    return v;
  }

  const Result &compiled_;
  const runner::Program &p_;
  const runner::Machine &m_;
};

}  // namespace

void Debugger::Run::describe(DebugState::Reason reason) {
  DebugState &s = state;
  s.reason = reason;
  s.steps = steps;
  s.message = result ? result->message : "";
  s.globals.clear();
  s.frames.clear();
  s.triple = 0;
  s.span = {};
  s.line = 0;
  if (!machine) return;
  const runner::Machine &m = *machine;
  s.triple = program->plain[m.pc].triple;
  if (s.triple >= 1) {
    s.span = compiled.code[s.triple - 1].span;
    s.line = compiled.code[s.triple - 1].line;
  }
  RunResult values;
  runner::collect_globals(compiled, m.cells, values);
  s.globals = std::move(values.globals);
  Describer describer(compiled, *program, m);
  static const std::set<int> none;
  for (std::size_t k = 0; k <= m.depth; ++k) {
    int routine = activation(m, k).routine;
    s.frames.push_back(describer.frame(k, k < seen.size() ? seen[k] : none, routine_values[routine]));
  }
}

}  // namespace unitc
