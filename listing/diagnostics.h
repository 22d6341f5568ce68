// Diagnostics: each is printed into the listing, right below the source
// text that caused it, and recorded with its kind and place for callers
// that want them as data. None of them stops the compilation.
#pragma once
#include <string_view>
#include <vector>

#include "listing/listing.h"
#include "unitc/unitc.h"

// The diagnostics of a compilation as data. The listing shows every one;
// the log keeps the first DIAGNOSTIC_LIMIT of them and counts the rest, so
// that a source that overflows a table on every statement is compiled in
// constant memory.
constexpr size_t DIAGNOSTIC_LIMIT = 10000;

struct DiagnosticLog {
  std::vector<unitc::Diagnostic> items;
  size_t omitted = 0;
  bool only_warnings = true;  // of all reported, kept or not
  // The code table's entry of the last message kept: a source that draws
  // one message on every line looks its code up once.
  const unitc::DiagnosticCode *last_code = nullptr;
  // While a compilation keeps checkpoints: every diagnostic, kept or not,
  // counted by its code (in the order of the code table, then those
  // without one). Empty otherwise.
  std::vector<long> by_code;
  // Meanwhile also every diagnostic at `watched_place` (none when its line is 0).
  unitc::Position watched_place;
  std::vector<unitc::Diagnostic> at_watched_place;
  // Counts a diagnostic of `kind`; true when it is to be kept.
  bool count(unitc::DiagnosticKind kind) {
    if (kind != unitc::DiagnosticKind::warning) only_warnings = false;
    if (items.size() < DIAGNOSTIC_LIMIT) return true;
    ++omitted;
    return false;
  }
  size_t reported() const { return items.size() + omitted; }
};

// What a full table (the symbol table, the code table) tells: the
// compilation reports it as a "Fatal Error" at the token being read, lists
// the triples not yet listed, and goes on.
class TableFullReporter {
 public:
  virtual void table_full(std::string_view message) = 0;

 protected:
  ~TableFullReporter() = default;
};

// Prints a diagnostic into the listing and records it. The framing:
//   error          "\nError: %s\n"
//   warning        "\nWarning: %s\n"
//   table_overflow "\nFatal Error: %s\n" (a full symbol or code table)
// `detail` is the recorded message with what the listing leaves out (see
// unitc::Diagnostic); empty when it would say no more than `message`.
void report(Listing &out, DiagnosticLog &log, unitc::DiagnosticKind kind, std::string_view message,
            unitc::Span where, std::string_view detail = {});

// The parser's own reports, "%s\n" directly behind the echo of the token
// it stopped at: "syntax error", and "memory exhausted" (its stack is full,
// recorded as a table_overflow).
void report_from_parser(Listing &out, DiagnosticLog &log, unitc::DiagnosticKind kind,
                        std::string_view message, unitc::Span where, std::string_view detail = {});

// The one warning with a framing of its own: "\nWARNING: null declaration\n".
void report_null_declaration(Listing &out, DiagnosticLog &log, unitc::Span where);
