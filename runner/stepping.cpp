// The stepping run: moving it a triple, a line, a call or to a breakpoint at
// a time (see stepping.h for how).
#include "stepping.h"

#include <algorithm>
#include <limits>

#include "decoder.h"
#include "outcome.h"
#include "trace.h"

namespace unitc {

using runner::Fault;
using runner::Instr;
using Reason = DebugState::Reason;

// A refused or unrunnable program leaves a Run that has already ended, with the refusal as its
// result. Otherwise the machine starts on the plain stream at the main program's entry, with one
// empty seen set for the main frame.
Debugger::Run::Run(const Result &compiled_, const RunOptions &options_) : compiled(compiled_), options(options_) {
  RunResult refusal;
  program = runner::prepare_run(compiled, options, refusal);
  if (!program) {
    ended = true;
    result = refusal;
    describe(refusal.outcome == RunResult::Outcome::refused ? Reason::refused : Reason::not_runnable);
    return;
  }
  // The trace lines come from step(): the machine itself must not trace.
  RunOptions quiet = options;
  quiet.trace = nullptr;
  machine = std::make_unique<runner::Machine>(*program, quiet);
  machine->plain = true;
  machine->pc = program->routines[0].plain_entry;
  seen.resize(1);
  int n = static_cast<int>(compiled.code.size());
  for (const runner::Routine &u : program->routines) {
    std::vector<int> values;
    // A routine's value triples run from its first triple up to the next ret; the range test stops
    // the scan at the end of the code.
    for (int t = u.first; t >= 1 && t <= n && compiled.code[t - 1].opcode != Opcode::ret; ++t)
      if (runner::keeps_value(compiled.code[t - 1].opcode)) values.push_back(t);
    routine_values.push_back(std::move(values));
  }
  describe(Reason::start);
}

// At a patched pc the stream holds a fail; this gives the instruction the patch replaced.
const Instr &Debugger::Run::instr_at(std::int32_t pc) const {
  auto it = patched.find(pc);
  return it != patched.end() ? it->second : program->plain[pc];
}

void Debugger::Run::arm() {
  // Disarming first restores every earlier patch, so the patches follow the current breakpoint
  // sets and until_pc exactly; an ended run stays unpatched.
  disarm();
  if (ended) return;
  std::vector<Instr> &plain = program->plain;
  int n = static_cast<int>(compiled.code.size());
  for (std::int32_t pc = 0; pc < static_cast<std::int32_t>(plain.size()); ++pc) {
    int t = plain[pc].triple;
    bool wanted = pc == until_pc || triple_breaks.count(t) ||
                  (t >= 1 && t <= n && line_breaks.count(compiled.code[t - 1].line)) ||
                  enters_watched(plain[pc]);
    if (!wanted) continue;
    patched[pc] = plain[pc];
    // Only the op changes, so the triple and operands stay readable through plain[pc] while it is
    // patched.
    plain[pc].op = runner::fail;
  }
}

void Debugger::Run::disarm() {
  for (const auto &[pc, original] : patched) program->plain[pc] = original;
  patched.clear();
}

void Debugger::Run::end(Fault fault, const Instr &at) {
  disarm();
  ended = true;
  RunResult r;
  runner::conclude_run(*machine, runner::Stop{fault, &at}, steps, r);
  result = std::move(r);
  describe(fault == Fault::none         ? Reason::finished
           : fault == Fault::step_limit ? Reason::step_limit
                                        : Reason::runtime_error);
}

// Only a counted step records its value triple, in the frame that ran it. The resize then adds an
// empty set for a frame that a call entered, or drops the set of a frame that returned.
void Debugger::Run::track_frames(std::size_t depth_before, const Instr &ran, bool counted) {
  if (counted && ran.triple >= 1 && runner::keeps_value(compiled.code[ran.triple - 1].opcode))
    seen[depth_before].insert(ran.triple);
  seen.resize(machine->depth + 1);
}

bool Debugger::Run::step() {
  fresh = false;
  runner::Machine &m = *machine;
  std::vector<Instr> &plain = program->plain;
  const std::int32_t pc = m.pc;
  // This is a copy: the stream at pc is overwritten below, and `ran` must stay the original
  // instruction for the trace and for end().
  const Instr ran = instr_at(pc);
  // The limit is checked before running, so with max_steps 5 the run ends when a sixth step is
  // asked for; max_steps 0 means no limit.
  if (options.max_steps > 0 && steps >= options.max_steps) {
    end(Fault::step_limit, ran);
    return false;
  }
  // The original instruction runs; the patch goes back right after.
  const bool was_patched = patched.count(pc) != 0;
  if (was_patched) plain[pc] = ran;
  const std::size_t depth = m.depth;
  // A budget of one runs a single counted instruction; whether that budget was spent tells below
  // whether the step counts.
  m.budget = 1;
  runner::Stop stop = runner::execute(m);
  if (was_patched) plain[pc].op = runner::fail;
  // When a call made from a line with a breakpoint returns to that same line, (return pc, caller
  // depth) is remembered so the return is not taken for an arrival there.
  if (ran.op == runner::call && m.depth > depth) {
    const std::int32_t back = m.calls[depth].ret;
    int t = plain[back].triple;
    const int line = compiled.code[ran.triple - 1].line;
    if (line_breaks.count(line) && t >= 1 && compiled.code[t - 1].line == line)
      returns_within_line.insert({back, depth});
  }
  const bool counted = m.budget == 0;
  if (counted) ++steps;
  if (stop.fault != Fault::none && stop.fault != Fault::step_limit) {
    end(stop.fault, ran);
    return false;
  }
  const bool finished = stop.fault == Fault::none;
  const Instr *next = finished ? nullptr : &plain[m.pc];
  const std::int32_t *c = m.cells.data();
  state.last_step = runner::trace_line(
      m, ran, next, runner::TraceView{plain.data(), c, c + m.base, m.routine, m.depth, steps});
  if (options.trace) options.trace(state.last_step);
  previous = ran.triple;
  if (finished) {
    std::string last = std::move(state.last_step);
    end(Fault::none, ran);
    state.last_step = std::move(last);
    return false;
  }
  track_frames(depth, ran, counted);
  return true;
}

bool Debugger::Run::run_to_patch() {
  runner::Machine &m = *machine;
  if (options.trace) {
    // Traced, every triple runs alone, so that each has its line.
    while (!patched.count(m.pc) && !slice_reached())
      if (!step()) return false;
    return true;
  }
  // The budget is the number of steps left before the limit, cut to the slice when the slice ends
  // first. For example, max_steps 100 with 40 steps run and slice_end 50 gives a budget of 10.
  std::int64_t budget = std::numeric_limits<std::int64_t>::max();
  if (options.max_steps > 0) budget = options.max_steps - steps;
  // A slice that ends before the step limit ends with a pause, not the run.
  const bool sliced = slice_end >= 0 && slice_end - steps < budget;
  if (sliced) budget = slice_end - steps;
  m.budget = budget;
  runner::Stop stop = runner::execute(m);
  std::int64_t ran = budget - m.budget;
  steps += ran;
  if (ran > 0) {
    // What ran at full speed is not known triple by triple.
    previous = 0;
    state.last_step.clear();
    // Every frame's seen set is cleared, since which value triples ran one at a time is no longer
    // known.
    seen.assign(m.depth + 1, {});
  }
  // A fail at a patched pc is a breakpoint reached, not an error; the run pauses there with the
  // replaced instruction not yet run.
  if (stop.fault == Fault::fail && patched.count(m.pc)) return true;
  if (stop.fault == Fault::step_limit && sliced) return true;
  end(stop.fault, *stop.at);
  return false;
}

// Unknown triples end the line at once. Otherwise a jump back to the same or an earlier triple, as
// in a loop, ends it just as a change of line does.
bool Debugger::Run::ends_line(int from) const {
  int to = triple_at_pc();
  if (from < 1 || to < 1) return true;
  return to <= from || compiled.code[to - 1].line != compiled.code[from - 1].line;
}

bool Debugger::Run::breaks_here() {
  int t = triple_at_pc();
  if (triple_breaks.count(t)) return true;
  if (t < 1 || !line_breaks.count(compiled.code[t - 1].line)) return false;
  // A remembered return matches once: erase removes it and answers whether it was there.
  if (returns_within_line.erase({machine->pc, machine->depth})) return false;
  // Every triple of the line is patched, so a run at full speed came from
  // another line.
  return previous == 0 || ends_line(previous);
}

// entry_breaks holds the procedures' entry triples, matched against the callee of the call site
// that the instruction names.
bool Debugger::Run::enters_watched(const Instr &ins) const {
  if (ins.op != runner::call || entry_breaks.empty()) return false;
  const runner::Routine &callee = program->routines[program->calls[ins.x].callee];
  return callee.procedure && entry_breaks.count(callee.procedure->entry);
}

// A breakpoint at the start of the run (on the program's heading) stops
// the first command there. Any other breakpoint where the run stands stops
// it only once it has come back there: every command moves the run first.
Debugger::Run::Halt Debugger::Run::run_until_stop() {
  runner::Machine &m = *machine;
  if (fresh && break_at_start) {
    fresh = false;
    return Halt::breakpoint;
  }
  fresh = false;
  // `moved` keeps a breakpoint or until point at the pc where the command began from stopping it
  // before anything runs.
  bool moved = false;
  for (;;) {
    if (patched.count(m.pc)) {
      if (moved && breaks_here()) return Halt::breakpoint;
      if (moved && m.pc == until_pc && m.depth == until_depth) return Halt::until;
    }
    if (moved && slice_reached()) return Halt::slice;
    // A patched pc runs through step(), which lifts the patch for that one instruction; from any
    // other pc the run goes at full speed to the next patch.
    if (patched.count(m.pc)) {
      // A watched call stops right after it, at the procedure's entry.
      const bool entering = enters_watched(instr_at(m.pc));
      if (!step()) return Halt::ended;
      if (entering) return Halt::breakpoint;
    } else if (!run_to_patch()) {
      return Halt::ended;
    }
    moved = true;
  }
}

// ---- The commands ----

Debugger::Debugger(const Result &compiled, const RunOptions &options)
    : run_(std::make_unique<Run>(compiled, options)) {}
Debugger::~Debugger() = default;
Debugger::Debugger(Debugger &&) noexcept = default;
Debugger &Debugger::operator=(Debugger &&) noexcept = default;

const DebugState &Debugger::state() const { return run_->state; }
bool Debugger::ended() const { return run_->ended; }
const std::optional<RunResult> &Debugger::result() const { return run_->result; }

const DebugState &Debugger::step_triple() {
  Run &r = *run_;
  if (!r.ended && r.step()) r.describe(Reason::step);
  return r.state;
}

const DebugState &Debugger::step_line() {
  Run &r = *run_;
  if (r.ended) return r.state;
  // step() sets previous to the triple it ran, so the loop stops once the next triple would begin
  // another line or go back.
  do {
    if (!r.step()) return r.state;
  } while (!r.ends_line(r.previous));
  r.describe(Reason::step);
  return r.state;
}

const DebugState &Debugger::step_over() {
  Run &r = *run_;
  if (r.ended) return r.state;
  do {
    const Instr &ins = r.instr_at(r.machine->pc);
    if (ins.op != runner::call) {
      if (!r.step()) return r.state;
      continue;
    }
    // The call runs at full speed until it is back at the triple after it.
    int call = ins.triple;
    // A CALL returns to the pc right after it in the plain stream.
    r.until_pc = r.machine->pc + 1;
    r.until_depth = r.machine->depth;
    r.arm();
    Run::Halt halt = r.run_until_stop();
    // The until point is cleared and the patches rebuilt without it, whatever stopped the run.
    r.until_pc = -1;
    r.arm();
    if (halt == Run::Halt::ended) return r.state;
    if (halt == Run::Halt::breakpoint) {
      r.describe(Reason::breakpoint);
      return r.state;
    }
    // The call's triple stands as the last one run, so the line test compares the call's line with
    // the next triple's.
    r.previous = call;
  } while (!r.ends_line(r.previous));
  r.describe(Reason::step);
  return r.state;
}

const DebugState &Debugger::step_out() {
  Run &r = *run_;
  if (r.ended) return r.state;
  runner::Machine &m = *r.machine;
  // The main program has no caller to return to, so stepping out of it continues the run.
  if (m.depth == 0) return resume();
  r.until_pc = m.calls[m.depth - 1].ret;
  r.until_depth = m.depth - 1;
  r.arm();
  Run::Halt halt = r.run_until_stop();
  r.until_pc = -1;
  r.arm();
  if (halt != Run::Halt::ended) r.describe(halt == Run::Halt::breakpoint ? Reason::breakpoint : Reason::step);
  return r.state;
}

const DebugState &Debugger::resume() { return resume_for(0); }

const DebugState &Debugger::resume_for(std::int64_t steps) {
  Run &r = *run_;
  if (r.ended) return r.state;
  // With steps 0 there is no slice; otherwise the slice ends that many counted steps on, so 50
  // more from 200 pauses at 250.
  r.slice_end = steps > 0 ? r.steps + steps : -1;
  Run::Halt halt = r.run_until_stop();
  r.slice_end = -1;
  if (halt != Run::Halt::ended) r.describe(halt == Run::Halt::slice ? Reason::step : Reason::breakpoint);
  return r.state;
}

// A stop by command leaves `result` empty; only a run that ends by itself gets one.
const DebugState &Debugger::stop() {
  Run &r = *run_;
  if (r.ended) return r.state;
  r.disarm();
  r.ended = true;
  r.describe(Reason::stopped);
  return r.state;
}

BreakpointPlace place_breakpoint(const Result &compiled, int line) {
  BreakpointPlace place;
  place.asked = line;
  int next = 0;  // the first line with code from `line` on
  for (const Triple &k : compiled.code) {
    if (k.opcode == Opcode::con || k.opcode == Opcode::cont || k.line < 1) continue;
    place.last_line = std::max(place.last_line, k.line);
    if (k.line >= line && (next == 0 || k.line < next)) next = k.line;
  }
  if (next != line) {
    for (const Procedure &p : compiled.procedures)
      if (p.line == line) {
        place.kind = BreakpointPlace::Kind::entry;
        place.line = line;
        place.procedure = p.name;
        return place;
      }
    if (line == compiled.program_line && next != 0) {
      place.kind = BreakpointPlace::Kind::entry;
      place.line = line;
      return place;
    }
  }
  if (next == 0) return place;
  place.kind = BreakpointPlace::Kind::line;
  place.line = next;
  return place;
}

// A line place toggles a line breakpoint, and an entry without a procedure toggles the stop at the
// start. A procedure entry toggles the entry triple of each procedure headed on that line. The
// patches are then rebuilt.
BreakpointPlace Debugger::break_at_line(int line, bool on) {
  Run &r = *run_;
  BreakpointPlace place = place_breakpoint(r.compiled, line);
  if (place.kind == BreakpointPlace::Kind::line) {
    if (on) r.line_breaks.insert(place.line);
    else r.line_breaks.erase(place.line);
  } else if (place.kind == BreakpointPlace::Kind::entry && place.procedure.empty()) {
    r.break_at_start = on;
  } else if (place.kind == BreakpointPlace::Kind::entry) {
    for (const Procedure &p : r.compiled.procedures)
      if (p.line == line) {
        if (on) r.entry_breaks.insert(p.entry);
        else r.entry_breaks.erase(p.entry);
      }
  }
  r.arm();
  return place;
}

void Debugger::break_at_triple(int triple, bool on) {
  if (on) run_->triple_breaks.insert(triple);
  else run_->triple_breaks.erase(triple);
  run_->arm();
}

}  // namespace unitc
