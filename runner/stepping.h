// The stepping run's machinery, shared by stepping.cpp (moving the run) and
// stepping_view.cpp (reading it where it stopped). Private to the runner.
//
// A stepping run executes the plain stream, whose value triples all keep
// their values in their cells, with the same dispatch loop as unitc::run:
// a budget of one step runs one triple; a larger one runs at full speed.
// Breakpoints are patched into the run's own copy of the plain stream as
// "fail" instructions, so a run at full speed pays nothing for them until
// one is reached; the original instruction is put back for the one step
// that runs it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "execute.h"
#include "memory.h"
#include "program.h"
#include "unitc/debug.h"

namespace unitc {

struct Debugger::Run {
  Run(const Result &compiled, const RunOptions &options);

  const Result &compiled;
  RunOptions options;
  std::optional<runner::Program> program;
  std::unique_ptr<runner::Machine> machine;
  std::int64_t steps = 0;
  std::optional<RunResult> result;  // once the run has ended by itself
  bool ended = false;
  DebugState state;

  std::set<int> line_breaks, triple_breaks;
  // Entry breakpoints: the first triples of the procedures they watch, and
  // the main program's (a stop at the start of the run).
  std::set<int> entry_breaks;
  bool break_at_start = false;
  // Calls stepped from a line with a breakpoint that return to that same
  // line: (return pc, depth). Coming back there continues the line; it is
  // no arrival.
  std::set<std::pair<std::int32_t, std::size_t>> returns_within_line;
  // The step count at which a continue in slices pauses (-1: none).
  std::int64_t slice_end = -1;
  bool slice_reached() const { return slice_end >= 0 && steps >= slice_end; }
  // A pc where a step out or over waits for the call stack to come back to
  // `until_depth` (-1: none).
  std::int32_t until_pc = -1;
  std::size_t until_depth = 0;
  // The instructions that patches have replaced, by pc.
  std::map<std::int32_t, runner::Instr> patched;
  // The triple that ran last, when known: after a run at full speed it is
  // unknown (0), but it was no patched triple.
  int previous = 0;
  // Nothing has moved the run yet: a breakpoint at the start of the run
  // stops the first command there.
  bool fresh = true;
  // For each active frame (0: the main program), the value triples seen to
  // run in it one at a time.
  std::vector<std::set<int>> seen;
  // Each routine's value triples, in order.
  std::vector<std::vector<int>> routine_values;

  // ---- Moving the run (stepping.cpp) ----

  // Runs one triple; false when the run has ended.
  bool step();
  // Runs at full speed until the run ends (false), reaches a patched pc or
  // the end of a slice.
  bool run_to_patch();
  // Runs on until a breakpoint or the `until` point stops it, or the run ends.
  enum class Halt { ended, breakpoint, until, slice };
  Halt run_until_stop();
  // Whether the triple about to run ends a line step that ran `from` last.
  bool ends_line(int from) const;
  // Whether a breakpoint stops the run at its pc, `previous` having run last.
  // A return into the line that made the call is no arrival.
  bool breaks_here();
  // Whether the instruction is a "CALL" of a procedure with an entry
  // breakpoint.
  bool enters_watched(const runner::Instr &ins) const;

  const runner::Instr &instr_at(std::int32_t pc) const;
  int triple_at_pc() const { return program->plain[machine->pc].triple; }
  // Puts the patches for the breakpoints and the `until` point in place.
  void arm();
  void disarm();
  void end(runner::Fault fault, const runner::Instr &at);
  void track_frames(std::size_t depth_before, const runner::Instr &ran, bool counted);

  // ---- Reading the stopped run (stepping_view.cpp) ----

  // Fills `state` for a stop for `reason`.
  void describe(DebugState::Reason reason);
};

}  // namespace unitc
