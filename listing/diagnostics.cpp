#include "listing/diagnostics.h"

#include <cstring>

using unitc::DiagnosticKind;

namespace {

const char *label(DiagnosticKind kind) {
  switch (kind) {
    case DiagnosticKind::error: return "\nError: ";
    case DiagnosticKind::warning: return "\nWarning: ";
    case DiagnosticKind::table_overflow: return "\nFatal Error: ";
    case DiagnosticKind::syntax_error: break;  // the parser's: report_from_parser
  }
  return "";
}

// Keeps the message as the listing shows it, without the line ends some
// callers pass along ("code table is too large\n").
void record(DiagnosticLog &log, DiagnosticKind kind, const char *message, unitc::Span where,
            std::string_view detail) {
  if (kind != DiagnosticKind::warning) log.only_warnings = false;
  if (log.items.size() >= DIAGNOSTIC_LIMIT) {
    ++log.omitted;
    return;
  }
  size_t n = std::strlen(message);
  while (n > 0 && message[n - 1] == '\n') --n;
  std::string text(message, n);
  std::string detailed = detail.empty() ? text : std::string(detail);
  log.items.push_back(unitc::Diagnostic{kind, std::move(text), std::move(detailed), where});
}

}  // namespace

// The message is printed as text, never as a format.
void report(Listing &out, DiagnosticLog &log, DiagnosticKind kind, const char *message,
            unitc::Span where, std::string_view detail) {
  out.str(label(kind));
  out.str(message);
  out.chr('\n');
  record(log, kind, message, where, detail);
}

void report_from_parser(Listing &out, DiagnosticLog &log, DiagnosticKind kind, const char *message,
                        unitc::Span where, std::string_view detail) {
  out.str(message);
  out.chr('\n');
  record(log, kind, message, where, detail);
}

void report_null_declaration(Listing &out, DiagnosticLog &log, unitc::Span where) {
  out.str("\nWARNING: null declaration\n");
  record(log, DiagnosticKind::warning, "null declaration", where, {});
}
