// The four diagnostics: their exact text on the listing, and that each of
// them returns so that the compilation goes on.
#include <gtest/gtest.h>

#include <string>

#include "codegen/code.h"
#include "driver/diagnostics.h"
#include "driver/output.h"
#include "scan_harness.h"

namespace {

// Runs `report` with an empty code table and returns what it printed.
template <typename Report>
std::string printed_by(Report report) {
  prepare_tables();
  std::string listing;
  out_to_string(&listing);
  report();
  out_to_stdout();
  return listing;
}

TEST(Diagnostics, Formats) {
  struct Case {
    void (*report)(const char *);
    const char *message;
    const char *printed;
    const char *why;
  };
  const Case table[] = {
      {error, "Undeclared identifier", "\nError: Undeclared identifier\n",
       "an error stands on a line of its own below the echoed text"},
      {warning, "unit mismatch", "\nWarning: unit mismatch\n", "so does a warning"},
      {yyerror, "syntax error", "syntax error\n", "a syntax error follows the echoed token directly"},
      {fatal, "Symbol table overflow", "\nFatal Error: Symbol table overflow\n\n",
       "a fatal error, then the (empty) listing of pending triples"},
      {fatal, "code table is too large\n", "\nFatal Error: code table is too large\n\n\n",
       "a message with its own line feed leaves an empty line"},
      {error, "100% sure", "\nError: 100% sure\n", "the message is printed as text, not as a format"},
  };
  for (const Case &c : table) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(printed_by([&] { c.report(c.message); }), c.printed);
  }
}

TEST(Diagnostics, FatalListsPendingTriplesAndReturns) {
  std::string listing = printed_by([] {
    emit("CON", ' ', 5, ' ', 0);
    fatal("first");
    fatal("second");  // nothing new is pending
    emit("CON", ' ', 6, ' ', 0);
    error("after");
  });
  EXPECT_EQ(listing,
            "\nFatal Error: first\n"
            "\n"
            "   1: CON       5    0  \n"
            "\nFatal Error: second\n"
            "\n"
            "\nError: after\n");
}

}  // namespace
