/*
 * Turns a debugger stop into text and drives a run that stops at chosen lines. run_with_breaks
 * sets a breakpoint on each line, resumes until a stop has another reason, and writes each stop's
 * report to standard error after before_report. format_stop writes a header, then frames from the
 * innermost call out to #0, then globals. Locals and globals share variable_line, so they look
 * like the final values.
 */
#include "cli/break_report.h"

#include <cstdio>

namespace {

// `name = v unit`, or `name[low..high] = v1 v2 ... unit` for an array, as
// the final values are printed.
std::string variable_line(const std::string &name, const std::string &unit, bool is_array, int low,
                          const std::vector<std::int32_t> &cells) {
  // Wrapping the one value in a RunResult lets format_values print it exactly as a final global
  // would be printed.
  unitc::RunResult one;
  unitc::Value v;
  v.name = name;
  v.unit = unit;
  v.is_array = is_array;
  v.low = low;
  v.cells = cells;
  one.globals.push_back(std::move(v));
  return unitc::format_values(one);
}

// `k = 2 (k1, S3 of #1)`: the value, the unit and the variable bound.
std::string formal_line(const unitc::FrameFormal &f) {
  std::string line = f.name;
  line += " = ";
  line += std::to_string(f.value);
  if (!f.unit.empty()) {
    line += ' ';
    line += f.unit;
  }
  line += " (";
  line += f.variable.empty() ? "?" : f.variable.c_str();
  // Frame 0 holds the main program's cells, shown as M; other frames show S and their number, so
  // frame 1 cell 3 gives "S3 of #1".
  line += f.frame == 0 ? ", M" : ", S";
  line += std::to_string(f.cell);
  if (f.frame != 0) {
    line += " of #";
    line += std::to_string(f.frame);
  }
  line += ")\n";
  return line;
}

// `  #2 fact, line 13` and its formals and locals below.
std::string frame_text(const unitc::Frame &f, std::size_t k) {
  std::string text = "  #";
  text += std::to_string(k);
  text += ' ';
  text += f.procedure.empty() ? "the main program" : f.procedure.c_str();
  text += ", line ";
  text += std::to_string(f.line);
  text += '\n';
  for (const unitc::FrameFormal &formal : f.formals) text += "    " + formal_line(formal);
  for (const unitc::FrameVariable &v : f.locals)
    text += "    " + variable_line(v.name, v.unit, v.is_array, v.low, v.cells);
  return text;
}

}  // namespace

std::string format_stop(std::string_view display_name, const unitc::DebugState &s) {
  std::string text(display_name);
  text += ':';
  text += std::to_string(s.line);
  text += ": in ";
  // With no frames, or an unnamed innermost procedure, the header names the main program.
  text += s.frames.empty() || s.frames.back().procedure.empty() ? "the main program"
                                                                : s.frames.back().procedure.c_str();
  text += ", at triple ";
  text += std::to_string(s.triple);
  text += " after ";
  text += std::to_string(s.steps);
  text += s.steps == 1 ? " step\n" : " steps\n";
  // k-- > 0 counts from size-1 down to 0 without the unsigned index wrapping, so the running call
  // comes first.
  for (std::size_t k = s.frames.size(); k-- > 0;) text += frame_text(s.frames[k], k);
  if (!s.globals.empty()) text += "  globals:\n";
  for (const unitc::Value &v : s.globals) text += "    " + variable_line(v.name, v.unit, v.is_array, v.low, v.cells);
  return text;
}

unitc::RunResult run_with_breaks(const unitc::Result &compiled, std::string_view display_name,
                                 const unitc::RunOptions &options, const std::vector<int> &lines,
                                 const std::function<void()> &before_report) {
  unitc::Debugger debugger(compiled, options);
  for (int line : lines) debugger.break_at_line(line);
  // The loop ends at the first stop that is not a breakpoint, and the run's result is then taken
  // from the debugger.
  while (debugger.resume().reason == unitc::DebugState::Reason::breakpoint) {
    before_report();
    std::string text = format_stop(display_name, debugger.state());
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  return *debugger.result();
}
