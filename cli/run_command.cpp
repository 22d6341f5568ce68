#include "cli/run_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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

bool print_values(const unitc::RunResult &r) {
  std::string text = unitc::format_values(r);
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return true;
  std::fprintf(stderr, "unitc: cannot write to standard output: %s\n", std::strerror(errno));
  return false;
}

}  // namespace

ExitStatus run_command(const unitc::Result &compiled, std::string_view display_name, unitc::RunOptions options,
                       bool trace, const std::vector<int> &break_lines) {
  if (!compiled.runnable) {
    print_not_run(compiled, display_name);
    return compiled.status != 0 ? compile_status(compiled) : ExitStatus::syntax_error;
  }
  print_gnu_diagnostics(stderr, display_name, compiled.diagnostics);
  TraceWriter writer;
  if (trace) options.trace = [&writer](std::string_view line) { writer.add(line); };
  unitc::RunResult r = break_lines.empty() ? unitc::run(compiled, options)
                                           : run_with_breaks(compiled, display_name, options, break_lines,
                                                             [&writer] { writer.flush(); });
  writer.flush();

  using Outcome = unitc::RunResult::Outcome;
  if (r.outcome == Outcome::refused) {
    std::fprintf(stderr, "%.*s: run refused: %s (--max-cells)\n", static_cast<int>(display_name.size()),
                 display_name.data(), r.message.c_str());
    return ExitStatus::run_limit;
  }
  if (!print_values(r)) return ExitStatus::unwritable;
  switch (r.outcome) {
    case Outcome::runtime_error:
      print_stop(display_name, "runtime error", r);
      return ExitStatus::runtime_error;
    case Outcome::step_limit:
      print_stop(display_name, "stopped", r);
      return ExitStatus::run_limit;
    default:
      return ExitStatus::ok;
  }
}
