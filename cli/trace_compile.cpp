/*
 * Each parser event starts a new line and writes out the previous one; other events join the
 * current line after a comma; finish writes what remains.
 */
#include "cli/trace_compile.h"

void TraceWriter::event(const unitc::CompileEvent &e) {
  if (unitc::is_parser_event(e.kind)) {
    finish();
    line_ = unitc::describe_event(e);
    return;
  }
  if (!line_.empty()) line_ += ", ";
  line_ += unitc::describe_event(e);
}

void TraceWriter::finish() {
  if (line_.empty()) return;
  line_ += '\n';
  std::fputs(line_.c_str(), to_);
  line_.clear();
}
