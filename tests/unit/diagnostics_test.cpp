// The diagnostics: their exact text on the listing, what the log records of
// each, and that each of them returns so that the compilation goes on.
#include <gtest/gtest.h>

#include <string>

#include "codegen/code.h"
#include "parser/actions.h"
#include "tests/unit/fresh_tables.h"

namespace {

using unitc::DiagnosticKind;

// Each way of reporting, as one signature: the place and the message.
using Reporter = void (*)(Compilation &, const YYLTYPE &, const char *);

void error_at(Compilation &c, const YYLTYPE &where, const char *s) { error(c, where, s); }
void warning_at(Compilation &c, const YYLTYPE &where, const char *s) { warning(c, where, s); }
void parser_at(Compilation &c, const YYLTYPE &where, const char *s) {
  YYLTYPE at = where;
  yyerror(&at, c, nullptr, s);
}
// A full table is reported at the token being read.
void fatal_at(Compilation &c, const YYLTYPE &where, const char *s) {
  c.lookahead = &where;
  c.table_full(s);
}
void null_declaration_at(Compilation &c, const YYLTYPE &where, const char *) {
  null_declaration(c, where);
}

TEST(Diagnostics, FormatsAndRecords) {
  struct Case {
    Reporter report;
    const char *message;
    const char *printed;
    DiagnosticKind kind;
    const char *recorded;  // the message as the log keeps it
    const char *why;
  };
  const Case table[] = {
      {error_at, "Undeclared identifier", "\nError: Undeclared identifier\n", DiagnosticKind::error,
       "Undeclared identifier", "an error stands on a line of its own below the echoed text"},
      {warning_at, "unit mismatch", "\nWarning: unit mismatch\n", DiagnosticKind::warning,
       "unit mismatch", "so does a warning"},
      {null_declaration_at, "", "\nWARNING: null declaration\n", DiagnosticKind::warning,
       "null declaration", "the null declaration is a warning with a framing of its own"},
      {parser_at, "syntax error", "syntax error\n", DiagnosticKind::syntax_error, "syntax error",
       "a syntax error follows the echoed token directly"},
      {parser_at, "memory exhausted", "memory exhausted\n", DiagnosticKind::table_overflow,
       "memory exhausted", "the parser's exhausted stack is printed like a syntax error, kept as a full table"},
      {fatal_at, "Symbol table overflow", "\nFatal Error: Symbol table overflow\n\n",
       DiagnosticKind::table_overflow, "Symbol table overflow",
       "a fatal error, then the (empty) listing of pending triples"},
      {fatal_at, "code table is too large\n", "\nFatal Error: code table is too large\n\n\n",
       DiagnosticKind::table_overflow, "code table is too large",
       "a message with its own line feed leaves an empty line, but is kept without it"},
      {error_at, "100% sure", "\nError: 100% sure\n", DiagnosticKind::error, "100% sure",
       "the message is printed as text, not as a format"},
  };
  const YYLTYPE where{{3, 7}, {3, 12}};
  for (const Case &k : table) {
    SCOPED_TRACE(k.why);
    std::string listing;
    std::unique_ptr<Compilation> c = fresh_compilation(&listing);
    k.report(*c, where, k.message);
    c->out.flush();
    EXPECT_EQ(listing, k.printed);
    ASSERT_EQ(c->diagnostics.items.size(), 1u);
    const unitc::Diagnostic &d = c->diagnostics.items[0];
    EXPECT_EQ(d.kind, k.kind);
    EXPECT_EQ(d.message, k.recorded);
    EXPECT_EQ(d.span, where);
    EXPECT_EQ(c->diagnostics.only_warnings, k.kind == DiagnosticKind::warning);
  }
}

TEST(Diagnostics, FullTableListsPendingTriplesAndReturns) {
  std::string listing;
  std::unique_ptr<Compilation> c = fresh_compilation(&listing);
  emit(c->code, {}, Opcode::con, ' ', 5, ' ', 0);
  c->table_full("first");
  c->table_full("second");  // nothing new is pending
  emit(c->code, {}, Opcode::con, ' ', 6, ' ', 0);
  error(*c, YYLTYPE{}, "after");
  c->out.flush();
  EXPECT_EQ(listing,
            "\nFatal Error: first\n"
            "\n"
            "   1: CON       5    0  \n"
            "\nFatal Error: second\n"
            "\n"
            "\nError: after\n");
}

// The listing shows every diagnostic; the log keeps the first
// DIAGNOSTIC_LIMIT and counts the rest, and still knows whether any of
// them was more than a warning.
TEST(Diagnostics, LogKeepsTheFirstOnesAndCountsTheRest) {
  std::string listing;
  std::unique_ptr<Compilation> c = fresh_compilation(&listing);
  const YYLTYPE where{{1, 1}, {1, 2}};
  for (size_t k = 0; k < DIAGNOSTIC_LIMIT + 2; ++k) warning(*c, where, "w");
  EXPECT_EQ(c->diagnostics.items.size(), DIAGNOSTIC_LIMIT);
  EXPECT_EQ(c->diagnostics.omitted, 2u);
  EXPECT_TRUE(c->diagnostics.only_warnings);

  error(*c, where, "e");  // not kept, but it counts
  EXPECT_EQ(c->diagnostics.items.size(), DIAGNOSTIC_LIMIT);
  EXPECT_EQ(c->diagnostics.omitted, 3u);
  EXPECT_FALSE(c->diagnostics.only_warnings);

  c->out.flush();
  std::string expected;
  for (size_t k = 0; k < DIAGNOSTIC_LIMIT + 2; ++k) expected += "\nWarning: w\n";
  expected += "\nError: e\n";
  EXPECT_TRUE(listing == expected) << "the listing does not show every diagnostic";
}

}  // namespace
