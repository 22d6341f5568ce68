/*
 * Prints each diagnostic into the listing with the framing of its kind, then records it in a
 * DiagnosticLog through record. Recording counts the diagnostic by code while by_code is
 * non-empty, and keeps it while the log has room. A kept diagnostic has its trailing line ends
 * stripped and carries the code found in the static code table. A one-entry cache in last_code
 * speeds up the lookup of repeated messages.
 */
#include "listing/diagnostics.h"

#include <string>

using unitc::DiagnosticKind;

namespace {

// Gives the text printed before a message of each kind; syntax_error gets none because
// report_from_parser prints the parser's message with no label.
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

// The code of a diagnostic, found by its listing message ("" for none).
const char *code_of(DiagnosticLog &log, std::string_view message) {
  // A message repeated on every line matches the cached entry and skips the scan of the table.
  if (log.last_code != nullptr && message == log.last_code->message) return log.last_code->code;
  for (const unitc::DiagnosticCode &c : unitc::diagnostic_codes())
    if (message == c.message) {
      // The cache points into the function-local static table, which is never changed, so the
      // pointer stays valid between calls.
      log.last_code = &c;
      return c.code;
    }
  // A message absent from the table is recorded with an empty code.
  return "";
}

// Keeps a diagnostic that the log has room for: its message as the listing
// shows it, without the line ends some callers pass along ("code table is
// too large\n").
[[gnu::noinline]] void keep(DiagnosticLog &log, DiagnosticKind kind, std::string_view message,
                            const unitc::Span &where, std::string_view detail) {
  while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  std::string text(message);
  // When no detail is given, the recorded detail repeats the message, so a kept Diagnostic always
  // has a detail.
  std::string detailed = detail.empty() ? text : std::string(detail);
  // The lookup uses the stripped message, so "code table is too large\n" still matches its entry
  // "code-table-full".
  log.items.push_back(unitc::Diagnostic{kind, std::move(text), std::move(detailed), where, code_of(log, message)});
}

// Counts a diagnostic by its code (see DiagnosticLog::by_code), and keeps
// it when it stands at the watched place.
[[gnu::noinline]] void count_code(DiagnosticLog &log, DiagnosticKind kind, std::string_view message,
                                  const unitc::Span &where, std::string_view detail) {
  while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  const auto &codes = unitc::diagnostic_codes();
  const char *code = code_of(log, message);
  // code_of has just set last_code on a match, so a match yields the entry's index; for example
  // "undefined unit name" gives 4. Any other message takes the slot past the table's end.
  std::size_t k = log.last_code != nullptr && message == log.last_code->message
                      ? static_cast<std::size_t>(log.last_code - codes.data())
                      : codes.size();
  ++log.by_code[k];
  // A watched line of 0 means no place is watched, so position 0:0 never matches.
  if (where.begin == log.watched_place && log.watched_place.line != 0)
    log.at_watched_place.push_back(
        unitc::Diagnostic{kind, std::string(message), std::string(detail.empty() ? message : detail), where, code});
}

// Counts the diagnostic and keeps it while the log has room; those beyond
// the limit are only counted, without building a string.
inline void record(DiagnosticLog &log, DiagnosticKind kind, std::string_view message,
                   const unitc::Span &where, std::string_view detail) {
  // Counting by code comes before the limit check, so the counts cover diagnostics the log no
  // longer keeps.
  if (!log.by_code.empty()) [[unlikely]] count_code(log, kind, message, where, detail);
  // count also clears only_warnings for any non-warning kind, even once the limit is reached and
  // nothing more is kept.
  if (log.count(kind)) keep(log, kind, message, where, detail);
}

}  // namespace

namespace unitc {

const std::vector<DiagnosticCode> &diagnostic_codes() {
  // Built once, on the first call; the order of the entries gives the indices of
  // DiagnosticLog::by_code.
  static const std::vector<DiagnosticCode> codes = {
      {"duplicate-declaration", "Duplicate declaration"},
      {"duplicate-procedure", "procedure name must be unique"},
      {"undefined-constant", "undefined constant name"},
      {"constant-required", "must use constant"},
      {"undefined-unit", "undefined unit name"},
      {"unit-required", "must specify units"},
      {"procedure-as-unit", "must specify units, not a procedure name"},
      {"undefined-variable", "undefined variable name"},
      {"reversed-bounds", "upper bound may not be less than lower bound on array indices"},
      {"bound-not-constant", "array bound must be a constant"},
      {"undefined-target", "undefined variable on left side of :="},
      {"target-not-variable", "left side of assign must be variable or formal parameter"},
      {"missing-subscript", "need subscript"},
      {"target-not-array", "cannot subscript"},
      {"not-an-array", "cannot have subscript"},
      {"subscripted-constant", "constant cannot have subscript"},
      {"not-a-value", "variable or constant required"},
      {"argument-not-variable", "argument must be simple variable"},
      {"not-a-procedure", "procedure name required"},
      {"counter-not-variable", "for counter must be simple variable"},
      {"unmatched-units", "unmatched units"},
      {"assign-for-equals", ":= used where = was expected"},
      {"equals-for-assign", "= used where := was expected"},
      {"null-declaration", "null declaration"},
      {"syntax-error", "syntax error"},
      {"parser-stack-full", "memory exhausted"},
      {"symbol-table-full", "Symbol table overflow"},
      {"code-table-full", "code table is too large"},
      // The units pragma's faults (the dimensional units mode).
      {"pragma-malformed", "units pragma: malformed definition"},
      {"pragma-undefined-unit", "units pragma: undefined unit name"},
      {"pragma-not-a-unit", "units pragma: not a unit"},
      {"pragma-number", "units pragma: number cannot be defined"},
      {"pragma-outer-unit", "units pragma: not a unit of this units part"},
      {"pragma-defined-twice", "units pragma: unit defined twice"},
      {"pragma-circular", "units pragma: unit defined in terms of itself"},
      {"pragma-misplaced", "units pragma: units are defined among the declarations, before the statements"},
  };
  return codes;
}

}  // namespace unitc

// The message is printed as text, never as a format.
void report(Listing &out, DiagnosticLog &log, DiagnosticKind kind, std::string_view message,
            unitc::Span where, std::string_view detail) {
  // An error "unmatched units" prints as "\nError: unmatched units\n"; the listing is written
  // before the log is updated.
  print(out, label(kind));
  print(out, message);
  out.chr('\n');
  record(log, kind, message, where, detail);
}

void report_from_parser(Listing &out, DiagnosticLog &log, DiagnosticKind kind,
                        std::string_view message, unitc::Span where, std::string_view detail) {
  // No label and no leading newline, so the message lands directly behind the echoed token.
  print(out, message);
  out.chr('\n');
  record(log, kind, message, where, detail);
}

void report_null_declaration(Listing &out, DiagnosticLog &log, unitc::Span where) {
  // The listing uses its own uppercase framing. The record uses the plain warning kind with the
  // message "null declaration", which maps to the code "null-declaration".
  out.str("\nWARNING: null declaration\n");
  record(log, DiagnosticKind::warning, "null declaration", where, {});
}
