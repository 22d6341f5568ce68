#include "cli/run_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "cli/break_report.h"
#include "cli/gnu_diagnostics.h"

namespace {

// Trace lines are gathered and written in blocks: standard error is not
// buffered, and a line per write would make tracing far slower.
constexpr std::size_t TRACE_BLOCK = 64 * 1024;

class TraceWriter {
 public:
  void add(std::string_view line) {
    text_.append(line);
    text_ += '\n';
    if (text_.size() >= TRACE_BLOCK) flush();
  }
  void flush() {
    std::fwrite(text_.data(), 1, text_.size(), stderr);
    text_.clear();
  }

 private:
  std::string text_;
};

void print_not_run(const unitc::Result &compiled, std::string_view name) {
  print_gnu_diagnostics(stderr, name, compiled.diagnostics);
  int n = static_cast<int>(name.size());
  if (compiled.diagnostics_omitted > 0)
    std::fprintf(stderr, "%.*s: note: %zu more diagnostics are in the listing\n", n, name.data(),
                 compiled.diagnostics_omitted);
  if (!compiled.failure.empty()) std::fprintf(stderr, "%s\n", compiled.failure.c_str());
}

// FILE:LINE:COLUMN: LABEL: MESSAGE (triple N), for a run that stopped at a triple.
void print_stop(std::string_view name, const char *label, const unitc::RunResult &r) {
  std::fprintf(stderr, "%.*s:%d:%d: %s: %s (triple %d)\n", static_cast<int>(name.size()), name.data(),
               r.where.line, r.where.column, label, r.message.c_str(), r.triple);
}

// A run that memory stopped at a call says where; one that could not start
// has no triple.
void print_out_of_memory(std::string_view name, const unitc::RunResult &r) {
  if (r.triple > 0)
    print_stop(name, "stopped", r);
  else
    std::fprintf(stderr, "%.*s: run stopped: %s\n", static_cast<int>(name.size()), name.data(),
                 r.message.c_str());
}

// The values are written one variable at a time: an array of many cells
// would need its whole text in memory at once otherwise.
bool write_values(const unitc::RunResult &r) {
  for (const unitc::Value &v : r.globals) {
    std::string text = unitc::format_value(v);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return false;
  }
  return std::fflush(stdout) == 0;
}

// 0 when the values were written; 3 when standard output did not take
// them; 5 when memory ran out for their text.
ExitStatus print_values(const unitc::RunResult &r) {
  try {
    if (write_values(r)) return ExitStatus::ok;
  } catch (const std::bad_alloc &) {
    std::fprintf(stderr, "unitc: memory ran out while writing the final values\n");
    return ExitStatus::run_limit;
  }
  std::fprintf(stderr, "unitc: cannot write to standard output: %s\n", std::strerror(errno));
  return ExitStatus::unwritable;
}

// Where each --break line takes effect: a note for a line that moved to
// the next line with code; false (after a message) when one lies past the
// end of the program.
bool place_breaks(const unitc::Result &compiled, std::string_view name, const std::vector<int> &lines) {
  int n = static_cast<int>(name.size());
  for (int line : lines) {
    unitc::BreakpointPlace place = unitc::place_breakpoint(compiled, line);
    if (place.kind == unitc::BreakpointPlace::Kind::none) {
      std::fprintf(stderr, "%.*s:%d: --break: past the end of the program (its last line with code is %d)\n", n,
                   name.data(), line, place.last_line);
      return false;
    }
    if (place.moved())
      std::fprintf(stderr, "%.*s:%d: note: no code on this line; the breakpoint is at line %d\n", n, name.data(),
                   line, place.line);
  }
  return true;
}

}  // namespace

ExitStatus run_command(const unitc::Result &compiled, std::string_view display_name, unitc::RunOptions options,
                       bool trace, const std::vector<int> &break_lines) {
  if (!compiled.runnable) {
    print_not_run(compiled, display_name);
    return compiled.status != 0 ? compile_status(compiled) : ExitStatus::syntax_error;
  }
  print_gnu_diagnostics(stderr, display_name, compiled.diagnostics);
  if (!place_breaks(compiled, display_name, break_lines)) return ExitStatus::usage;
  TraceWriter writer;
  if (trace) options.trace = [&writer](std::string_view line) { writer.add(line); };
  unitc::RunResult r = break_lines.empty() ? unitc::run(compiled, options)
                                           : run_with_breaks(compiled, display_name, options, break_lines,
                                                             [&writer] { writer.flush(); });
  writer.flush();

  using Outcome = unitc::RunResult::Outcome;
  if (r.outcome == Outcome::refused) {
    std::fprintf(stderr, "%.*s: run refused: %s%s\n", static_cast<int>(display_name.size()),
                 display_name.data(), r.message.c_str(), r.over_max_cells ? " (--max-cells)" : "");
    return ExitStatus::run_limit;
  }
  // How the run ended is said on standard error even when the values
  // could not be written; the status then says that they were not.
  ExitStatus status = print_values(r);
  switch (r.outcome) {
    case Outcome::runtime_error:
      print_stop(display_name, "runtime error", r);
      return status != ExitStatus::ok ? status : ExitStatus::runtime_error;
    case Outcome::step_limit:
      print_stop(display_name, "stopped", r);
      return status != ExitStatus::ok ? status : ExitStatus::run_limit;
    case Outcome::out_of_memory:
      print_out_of_memory(display_name, r);
      return status != ExitStatus::ok ? status : ExitStatus::run_limit;
    default:
      return status;
  }
}
