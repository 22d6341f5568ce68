// A stepping run: a compiled program run a triple, a line or a call at a
// time, or on to a breakpoint, and inspected wherever it stops.
//
// It runs the same triples as unitc::run, with the same options, and ends
// the same way: the same step counts, the same runtime errors at the same
// triples, the same limits (max_steps, max_cells, max_depth). Stepping one
// triple at a time visits exactly the triples that the trace (RunOptions::
// trace) lists; a trace set in the options gets those lines here too.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "unitc/unitc.h"

namespace unitc {

// A variable of a frame: a local, or a global as unitc::run reports it.
struct FrameVariable {
  std::string name;                 // as spelled in its declaration
  std::string unit;                 // its unit as declared, "" for number
  int cell = 0;                     // its first cell: S1, S2, ... in its frame
  bool is_array = false;
  int low = 0;                      // an array's lower bound
  std::vector<std::int32_t> cells;  // one for a simple variable, else the array's elements
};

// A formal parameter and the variable it is bound to by its call.
struct FrameFormal {
  std::string name;      // the formal, as spelled
  // The variable bound: `frame` 0 for a global (its cell M`cell`), else the
  // frame of the call that owns it (its cell S`cell` there).
  int frame = 0;
  int cell = 0;
  std::string variable;  // its name, with `[i]` for an element of an array
  std::string unit;      // the unit of that variable ("" for number)
  std::int32_t value = 0;
};

// The value a triple computed.
struct TripleValue {
  int triple = 0;
  std::int32_t value = 0;
};

// One activation on the call stack.
struct Frame {
  std::string procedure;  // as spelled; "" for the main program
  // Where it stands: the triple about to run in the running frame, the
  // "CALL" it is waiting on in a caller.
  int triple = 0;
  Span span;              // that triple's construct
  int line = 0;           // its source line, as the trace gives it
  std::vector<FrameFormal> formals;
  std::vector<FrameVariable> locals;
  // The value triples of this activation that have run, with the value
  // each computed last, in triple order. Cells start at 0 in each
  // activation, so after a run at full speed (resume, over, out) a triple
  // that computed 0 there is not told from one that has not run, and is
  // left out; steps of one triple or one line see every triple.
  std::vector<TripleValue> values;
};

struct DebugState {
  enum class Reason {
    start,          // created: nothing has run yet
    step,           // a step ended
    breakpoint,     // a breakpoint was reached
    finished,       // the main program's "RET" ran
    runtime_error,  // `message` says what went wrong at `triple`
    step_limit,     // max_steps triples ran; `triple` is the next one
    refused,        // more cells declared than max_cells: nothing ran
    not_runnable,   // the compilation had errors: nothing ran
    stopped,        // stop() ended the run
  };
  Reason reason = Reason::not_runnable;
  std::string message;     // the runtime error, limit or refusal
  int triple = 0;          // the triple about to run (or the failing one, or the final "RET")
  Span span;               // its construct
  int line = 0;            // its source line, as the trace gives it
  std::int64_t steps = 0;  // steps run so far, counted as unitc::run counts them
  // The trace line of the triple that ran last, when the stop came one
  // triple at a time ("" after a run at full speed).
  std::string last_step;
  std::vector<Value> globals;  // every global variable, in declaration order
  std::vector<Frame> frames;   // the main program first, the running call last
};

// Where a breakpoint asked for at a source line takes effect. A line with
// code (a line that triples belong to, see triple_lines) is kept. A line
// without code moves to the next line with code, as gdb and VS Code move
// it, except two: a procedure's heading stops on entry to the procedure
// (once per call, before its first triple), and the PROGRAM line at the
// start of the run. After the last line with code there is no place.
struct BreakpointPlace {
  enum class Kind {
    line,   // stops on arriving at `line`
    entry,  // stops on entry to `procedure` ("" the main program)
    none,   // past the end: refused
  };
  Kind kind = Kind::none;
  int asked = 0;          // the line asked for
  int line = 0;           // the line with code, or the heading's line
  std::string procedure;  // for an entry: as spelled
  int last_line = 0;      // the program's last line with code (0: none)
  // A line breakpoint that moved to a later line.
  bool moved() const { return kind == Kind::line && line != asked; }
};

BreakpointPlace place_breakpoint(const Result &compiled, int line);

class Debugger {
 public:
  // A run of `compiled` (which must outlive it), stopped before its first
  // triple; or ended at once when it cannot run (not runnable, refused).
  explicit Debugger(const Result &compiled, const RunOptions &options = {});
  ~Debugger();
  Debugger(Debugger &&) noexcept;
  Debugger &operator=(Debugger &&) noexcept;

  // Each of these runs until the next stop and returns the state there;
  // once the run has ended they do nothing.
  //
  // One triple.
  const DebugState &step_triple();
  // On to a triple of another line, or to a jump back to a triple of the
  // same line (so a loop on one line stops on every pass). Calls are entered.
  const DebugState &step_line();
  // A line step that runs each call it meets to its return at full speed
  // (a breakpoint inside the call still stops it).
  const DebugState &step_over();
  // On until the running procedure has returned to its caller; in the main
  // program, on to the end. Breakpoints stop it.
  const DebugState &step_out();
  // On at full speed to a breakpoint or to the end.
  const DebugState &resume();

  // ---- Continuing a slice at a time ----
  // As resume(), but it also returns once `steps` more triples have run
  // (reason step), so that a caller can show the progress of a long run
  // and stop it between slices; `steps` 0 or less: no slice, as resume().
  const DebugState &resume_for(std::int64_t steps);
  // Ends the run where it stands.
  const DebugState &stop();

  // A line breakpoint stops a run that reaches a triple of that line from
  // another line, or by a jump back within it; an entry breakpoint stops it
  // right after each call of its procedure (see place_breakpoint, which
  // says where it went; nothing is set where it says none). A triple
  // breakpoint stops it each time the triple is about to run ("CON" and
  // "_" never run alone, so they never stop it). `on` false removes it.
  BreakpointPlace break_at_line(int line, bool on = true);
  void break_at_triple(int triple, bool on = true);

  const DebugState &state() const;
  bool ended() const;
  // How the run ended, as unitc::run reports it; none while it is running
  // or after stop().
  const std::optional<RunResult> &result() const;

 private:
  struct Run;
  std::unique_ptr<Run> run_;
};

}  // namespace unitc
