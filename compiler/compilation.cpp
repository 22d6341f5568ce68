// The compilation's side of its parts' interfaces, and its diagnostics.
#include <cstring>

#include "codegen/listing.h"
#include "compiler/analysis.h"
#include "compiler/compilation.h"
#include "compiler/dimensional.h"

using unitc::DiagnosticKind;

// Points the scanner's listing at this compilation's listing and makes the compilation the
// scanner's client and the full-table reporter of both tables, so a copy would leave them pointing
// at the original.
Compilation::Compilation() {
  scan.out = &out;
  scan.client = this;
  symbols.full = this;
  code.full = this;
}

// Before any token has been read, token_span gives an empty location; the pending triples are
// listed up to the scanner's current line.
void Compilation::table_full(std::string_view message) {
  report(out, diagnostics, DiagnosticKind::table_overflow, message, token_span());
  dumpcode(code, out, scan.line);
}

// The table is searched by the normalized key, not the spelling; record_name also receives k when
// lookup_name found nothing.
int Compilation::lookup(std::string_view spelling, char (&normalized)[8]) {
  NameKey key = name_key(spelling);
  std::memcpy(normalized, &key, sizeof normalized);
  int k = lookup_name(symbols, key);
  record_name(*this, k, spelling);
  return k;
}

void Compilation::line_end(int line) { dumpcode(code, out, line); }

void Compilation::comment(std::string_view text, const YYLTYPE &opening) { units_pragma(*this, text, opening); }

void DimensionalUnitsDelete::operator()(DimensionalUnits *d) const { delete d; }

void error(Compilation &c, const YYLTYPE &where, std::string_view s, std::string_view detail) {
  report(c.out, c.diagnostics, DiagnosticKind::error, s, where, detail);
}

void warning(Compilation &c, const YYLTYPE &where, std::string_view s, std::string_view detail) {
  report(c.out, c.diagnostics, DiagnosticKind::warning, s, where, detail);
}

// Any other parser message counts as a syntax error.
void yyerror(YYLTYPE *where, Compilation &c, void *, const char *message) {
  // "memory exhausted" is the parser's stack, full like a table.
  bool stack_full = std::strcmp(message, "memory exhausted") == 0;
  report_from_parser(c.out, c.diagnostics,
                     stack_full ? DiagnosticKind::table_overflow : DiagnosticKind::syntax_error,
                     message, *where);
}
