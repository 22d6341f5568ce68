// What the scanner prints: the echo of the source, comments included, and
// the code listing after each run of line feeds. A listing with no pending
// triples is the single empty line that follows the echoed line end.
#include <gtest/gtest.h>

#include <string>

#include "codegen/code.h"
#include "scan_harness.h"

namespace {

using namespace std::string_literals;

struct ListingCase {
  std::string source;
  const char *tokens;    // as describe() writes them
  std::string listing;   // everything printed while scanning
  const char *why;
};

void check(const std::vector<ListingCase> &table) {
  for (const ListingCase &c : table) {
    SCOPED_TRACE(c.why);
    ScanRun run = scan_source(c.source);
    EXPECT_EQ(describe(run.tokens), c.tokens);
    EXPECT_EQ(run.listing, c.listing);
    for (const std::string &fault : run.value_faults) ADD_FAILURE() << fault;
  }
}

TEST(Comments, EchoedAndSkipped) {
  check({
      {"(* a (* b *) c", "IDENT(c,0)", "(* a (* b *) c",
       "comments do not nest: the first *) closes"},
      {"(**)x", "IDENT(x,0)", "(**)x", "(**) is an empty comment"},
      {"(*) x", "", "(*) x", "(*) leaves the comment open to the end of the input"},
      {"(*)*)x", "IDENT(x,0)", "(*)*)x", "the ) right after (* cannot close"},
      {"(* a **) b", "IDENT(b,0)", "(* a **) b", "in **) the second asterisk starts the close"},
      {"(* a * ) b *)c", "IDENT(c,0)", "(* a * ) b *)c", "* ) with a blank does not close"},
      {"a(*b*)c", "IDENT(a,0) IDENT(c,0)", "a(*b*)c", "a comment separates words"},
      {"((* x *))", "LPAREN RPAREN", "((* x *))", "(* wins over ("},
      {"(* *) *)", "TIMES RPAREN", "(* *) *)", "after the close, *) is two tokens"},
      {"(* a\0b *)c"s, "IDENT(c,0)", "(* a\0b *)c"s, "a NUL byte in a comment is comment text"},
      {"(* a\0"s, "", "(* a\0"s, "an unclosed comment ending in a NUL byte"},
      {"(* x *", "", "(* x *", "input ending after the asterisk of a close"},
      {"(*", "", "(*", "input ending right after the opening"},
      {"x (* unclosed\n\nmore", "IDENT(x,0)", "x (* unclosed\n\nmore",
       "an unclosed comment echoes the rest of the input, lists nothing, ends the tokens"},
      {"(* 1\n2 *)\nx", "IDENT(x,0)", "(* 1\n2 *)\n\nx",
       "a line feed inside a comment lists nothing; the next one outside does"},
      {"(* {not a unit} *)", "", "(* {not a unit} *)", "braces are plain text in a comment"},
  });
}

TEST(LineEnds, OneListingPerRun) {
  check({
      {"", "", "", "empty input: nothing is read, nothing printed"},
      {"a\n", "IDENT(a,0)", "a\n\n", "a line end is echoed, then listed"},
      {"\n\n\n", "", "\n\n\n\n", "three line feeds in a row are one run, listed once"},
      {"\n \n", "", "\n\n \n\n", "a blank between two line feeds makes two runs"},
      {"a\nb", "IDENT(a,0) IDENT(b,0)", "a\n\nb", "a last line without a line feed is not listed"},
      {"a\n\tb\n\n", "IDENT(a,0) IDENT(b,0)", "a\n\n\tb\n\n\n", "runs after each line"},
  });
}

TEST(LineEnds, CarriageReturnBeforeLineFeedIsDropped) {
  check({
      {"a\r\nb\r\n", "IDENT(a,0) IDENT(b,0)", "a\n\nb\n\n", "CR LF reads as LF"},
      {"\r\n\r\n", "", "\n\n\n", "two CR LF line ends are one run of two line feeds"},
      {"a\n\r\n", "IDENT(a,0)", "a\n\n\n", "CR LF right after an LF joins its run"},
      {"a\r\r\nb", "IDENT(a,0) BAD IDENT(b,0)", "a\r\n\nb", "only the CR directly before LF goes"},
      {"a\n\rb", "IDENT(a,0) BAD IDENT(b,0)", "a\n\n\rb", "a CR after an LF stays"},
      {"a\r", "IDENT(a,0) BAD", "a\r", "a CR at the end of the input stays"},
      {"(* \r\n *)x", "IDENT(x,0)", "(* \n *)x", "also inside a comment"},
  });
}

TEST(LineEnds, PendingTriplesAreListedAfterTheRun) {
  // Triples emitted before the scanner reaches a run of line feeds are
  // listed right after it, once; the next run lists nothing new.
  std::unique_ptr<Compilation> c = prepare_tables();
  emit(c->code, {}, Opcode::con, ' ', 5, ' ', 0);
  emit(c->code, {}, Opcode::con, ' ', -100, ' ', 1000);
  std::FILE *file = std::tmpfile();
  std::fputs("x\n\n\ny\nz", file);
  std::rewind(file);
  ScanRun run = scan_file(std::move(c), file);
  std::fclose(file);
  EXPECT_EQ(run.listing,
            "x\n\n\n"
            "\n"
            "   1: CON       5    0  \n"
            "   2: CON       -100  1000\n"
            "y\n"
            "\n"
            "z");
}

TEST(Echo, EveryByteValue) {
  // All 256 byte values once, in order: the echo reproduces each of them;
  // the only addition is the listing after the line feed (byte 10).
  std::string source;
  for (int b = 0; b < 256; ++b) source += static_cast<char>(b);
  ScanRun run = scan_source(source);
  std::string expected(source, 0, 11);
  expected += '\n';
  expected.append(source, 11);
  EXPECT_EQ(run.listing, expected);
}

TEST(Echo, BlanksTabsCommentsAndBadCharacters) {
  const std::string source =
      "program  p;\t(* say\t\"hi\" *)\n"
      "\f var x_Y :number; ?! \0 \x80\n\n"
      "  begin x := 007 end.  \t"s;
  ScanRun run = scan_source(source);
  EXPECT_EQ(run.listing,
            "program  p;\t(* say\t\"hi\" *)\n\n"
            "\f var x_Y :number; ?! \0 \x80\n\n\n"
            "  begin x := 007 end.  \t"s);
}

}  // namespace
