#include "listing/diagnostics.h"

#include <string>

using unitc::DiagnosticKind;

namespace {

std::string_view label(DiagnosticKind kind) {
  switch (kind) {
    case DiagnosticKind::error: return "\nError: ";
    case DiagnosticKind::warning: return "\nWarning: ";
    case DiagnosticKind::table_overflow: return "\nFatal Error: ";
    case DiagnosticKind::syntax_error: break;  // the parser's: report_from_parser
  }
  return "";
}

void print(Listing &out, std::string_view text) { out.bytes(text.data(), text.size()); }

// Keeps a diagnostic that the log has room for: its message as the listing
// shows it, without the line ends some callers pass along ("code table is
// too large\n").
[[gnu::noinline]] void keep(DiagnosticLog &log, DiagnosticKind kind, std::string_view message,
                            const unitc::Span &where, std::string_view detail) {
  while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  std::string text(message);
  std::string detailed = detail.empty() ? text : std::string(detail);
  log.items.push_back(unitc::Diagnostic{kind, std::move(text), std::move(detailed), where});
}

// Counts the diagnostic and keeps it while the log has room; those beyond
// the limit are only counted, without building a string.
inline void record(DiagnosticLog &log, DiagnosticKind kind, std::string_view message,
                   const unitc::Span &where, std::string_view detail) {
  if (log.count(kind)) keep(log, kind, message, where, detail);
}

}  // namespace

// The message is printed as text, never as a format.
void report(Listing &out, DiagnosticLog &log, DiagnosticKind kind, std::string_view message,
            unitc::Span where, std::string_view detail) {
  print(out, label(kind));
  print(out, message);
  out.chr('\n');
  record(log, kind, message, where, detail);
}

void report_from_parser(Listing &out, DiagnosticLog &log, DiagnosticKind kind,
                        std::string_view message, unitc::Span where, std::string_view detail) {
  print(out, message);
  out.chr('\n');
  record(log, kind, message, where, detail);
}

void report_null_declaration(Listing &out, DiagnosticLog &log, unitc::Span where) {
  out.str("\nWARNING: null declaration\n");
  record(log, DiagnosticKind::warning, "null declaration", where, {});
}
