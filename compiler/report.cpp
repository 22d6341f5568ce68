/*
 * Turns the compiler's fatal errors, errors, warnings and parser messages into entries of the
 * compilation's diagnostics through report, each with its kind, its text and the place it refers
 * to. fatal also calls dumpcode, and yyerror tells a full parser stack from a syntax error by the
 * message text alone.
 */
#include <cstring>

#include "codegen/listing.h"
#include "compiler/compilation.h"

using unitc::DiagnosticKind;

void fatal(Compilation &c, const char *s) {
  // A full table has no place of its own, so the span of the token being read stands for it.
  report(c.out, c.diagnostics, DiagnosticKind::table_overflow, s, c.token_span());
  dumpcode(c);
}

void error(Compilation &c, const YYLTYPE &where, const char *s, std::string_view detail) {
  report(c.out, c.diagnostics, DiagnosticKind::error, s, where, detail);
}

void warning(Compilation &c, const YYLTYPE &where, const char *s, std::string_view detail) {
  report(c.out, c.diagnostics, DiagnosticKind::warning, s, where, detail);
}

void yyerror(YYLTYPE *where, Compilation &c, void *, const char *message) {
  // "memory exhausted" is the parser's stack, full like a table.
  bool stack_full = std::strcmp(message, "memory exhausted") == 0;
  report_from_parser(c.out, c.diagnostics,
         stack_full ? DiagnosticKind::table_overflow : DiagnosticKind::syntax_error, message,
         *where);
}
