// The token rules: which token each spelling gives, with its value, and
// that the scanner echoes every token exactly as written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "grammar.hpp"
#include "scan_harness.h"
#include "scanner/scanner.h"
#include "symbols/symtab.h"

// Defined by the scanner's rules; no header declares it.
extern "C" int yywrap(void *scanner);

namespace {

using namespace std::string_literals;

struct TokenCase {
  std::string source;
  const char *tokens;  // as describe() writes them; IDENT(name,entry)
  const char *why;
};

// Runs a table: each source gives exactly its tokens, echoes itself byte for
// byte (no row holds a line feed, so nothing is listed), and the scanner
// writes no value field it must leave alone.
void check(const std::vector<TokenCase> &table, const std::vector<std::string> &names = {}) {
  for (const TokenCase &c : table) {
    SCOPED_TRACE(c.why);
    ScanRun run = scan_source(c.source, names);
    EXPECT_EQ(describe(run.tokens), c.tokens) << "source: " << c.source;
    EXPECT_EQ(run.listing, c.source);
    for (const std::string &fault : run.value_faults) ADD_FAILURE() << c.source << ": " << fault;
  }
}

TEST(Tokens, Keywords) {
  check({
      {"BEGIN Begin begin bEGIN", "BEGINN BEGINN BEGINN BEGINN", "keywords match in any letter case"},
      {"begin1", "IDENT(begin1,0)", "a longer word is an identifier"},
      {"downto do down dow", "DOWNTO DO IDENT(down,0) IDENT(dow,0)",
       "only the exact spellings are keywords, not their prefixes"},
      {"CONSTS aliases aliase case", "CONST ALIAS IDENT(aliase,0) IDENT(case,0)",
       "plural forms are keywords; case is an ordinary identifier"},
      {"const consts unit units alias aliases number numbers var vars",
       "CONST CONST UNIT UNIT ALIAS ALIAS NUMBER NUMBER VAR VAR",
       "each plural is the same token as its singular"},
      {"Number NUMBER nUmBeRs", "NUMBER NUMBER NUMBER", "number is always the keyword"},
      {"program procedure array of begin end if then else for do to downto while",
       "PROGRAM PROCEDURE ARRAY OF BEGINN END IF THEN ELSE FOR DO TO DOWNTO WHILE",
       "every other keyword"},
      {"PROGRAM PROCEDURE ARRAY OF END IF THEN ELSE FOR DO TO DOWNTO WHILE UNITS VARS",
       "PROGRAM PROCEDURE ARRAY OF END IF THEN ELSE FOR DO TO DOWNTO WHILE UNIT VAR",
       "every keyword in capitals"},
      {"ends constss units_ integer real", "IDENT(ends,0) IDENT(constss,0) IDENT(units,0) "
       "IDENT(integer,0) IDENT(real,0)",
       "words beyond a keyword, and words that are no keyword, are identifiers"},
  });
}

TEST(Tokens, Identifiers) {
  check({
      {"a_1_b", "IDENT(a1b,0)", "underscores inside a word are dropped from the name"},
      {"_a", "BAD IDENT(a,0)", "an identifier cannot begin with an underscore"},
      {"a__ _", "IDENT(a,0) BAD", "trailing underscores belong to the word; a lone one is BAD"},
      {"abcdefghij", "IDENT(abcdefgh,0)", "the name keeps 8 characters, the echo all ten"},
      {"ABCDEFGHXYZ", "IDENT(abcdefgh,0)", "letters are lowered before the cut"},
      {"a_b_c_d_e_f_g_h_i", "IDENT(abcdefgh,0)", "underscores are not counted in the 8"},
      {"Max_Value maxvalue MAXVALUE_2", "IDENT(maxvalue,0) IDENT(maxvalue,0) IDENT(maxvalue,0)",
       "three spellings of one name"},
      {"12abc", "INTEGER(12) IDENT(abc,0)", "an identifier cannot begin with a digit"},
      {"x9_Z", "IDENT(x9z,0)", "digits after the first letter belong to the word"},
  });
}

TEST(Tokens, Integers) {
  check({
      {"007", "INTEGER(7)", "leading zeros are allowed"},
      {"0", "INTEGER(0)", "zero"},
      {"2147483647", "INTEGER(2147483647)", "the largest int"},
      {"2147483648", "INTEGER(-2147483648)", "beyond 32 bits the value wraps modulo 2^32"},
      {"4294967296", "INTEGER(0)", "2^32 wraps to 0"},
      {"4294967297", "INTEGER(1)", "2^32 + 1 wraps to 1"},
      {"99999999999999999999", "INTEGER(1661992959)", "twenty digits wrap without a message"},
      {"-5", "MINUS INTEGER(5)", "numbers are unsigned"},
      {"1..10", "INTEGER(1) DOTS INTEGER(10)", "a range"},
      {"1.5", "INTEGER(1) PERIOD INTEGER(5)", "there are no real numbers"},
  });
}

TEST(Tokens, Operators) {
  check({
      {":= ; : [ ] { } ( ) .. , . = <> < <= > >= + - * / %",
       "ASSIGN SEMICOLON COLON LBRACKET RBRACKET LBRACE RBRACE LPAREN RPAREN DOTS COMMA PERIOD "
       "EQ NE LT LE GT GE PLUS MINUS TIMES DIV MOD",
       "every operator and punctuation mark"},
      {":=;:[]{}(),.+-*/%", "ASSIGN SEMICOLON COLON LBRACKET RBRACKET LBRACE RBRACE LPAREN RPAREN "
       "COMMA PERIOD PLUS MINUS TIMES DIV MOD",
       "no blanks are needed between them"},
      {"::=", "COLON ASSIGN", "the longest match is taken from the left"},
      {"<>=", "NE EQ", "<> wins over <"},
      {"=<", "EQ LT", "=< is not an operator"},
      {"<==>==", "LE EQ GE EQ", "<= and >= win over < and >"},
      {"...", "DOTS PERIOD", "three full stops"},
      {"( *", "LPAREN TIMES", "a blank keeps ( and * apart"},
      {"*)", "TIMES RPAREN", "a comment's end alone is two tokens"},
      {"{m}", "LBRACE IDENT(m,0) RBRACE", "braces are tokens, they do not open comments"},
  });
}

TEST(Tokens, BadCharactersAndBlanks) {
  check({
      {"!\"#$&'?@\\^`|~", "BAD BAD BAD BAD BAD BAD BAD BAD BAD BAD BAD BAD BAD",
       "printable characters that start no token, one token each"},
      {"\x7f\x80\xff\x01", "BAD BAD BAD BAD", "DEL, bytes above 127 and control characters"},
      {"\r", "BAD", "a carriage return not before a line feed is no white space"},
      {"a\rb", "IDENT(a,0) BAD IDENT(b,0)", "a carriage return between words"},
      {"\v", "BAD", "a vertical tab is no white space"},
      {"a\0b"s, "IDENT(a,0) BAD IDENT(b,0)", "a NUL byte is data, a token of its own"},
      {"\0\0"s, "BAD BAD", "NUL bytes at the very start and end"},
      {" \t\f", "", "blank, tab and form feed are skipped"},
      {"a\tb\fc d", "IDENT(a,0) IDENT(b,0) IDENT(c,0) IDENT(d,0)", "and separate words"},
      {"a   b \t c", "IDENT(a,0) IDENT(b,0) IDENT(c,0)", "runs of blanks after a word's own blank"},
      {"a  (* c *)  ( b  (*)*)(", "IDENT(a,0) LPAREN IDENT(b,0) LPAREN",
       "blanks before a comment, and before a parenthesis that opens none"},
  });
}

TEST(Tokens, IdentifierFindsNewestEntry) {
  // Entries 2 to 5; "x" is entered twice.
  const std::vector<std::string> names = {"x", "abcdefgh", "maxvalue", "x"};
  check(
      {
          {"X", "IDENT(x,5)", "of two entries with the name, the newer is found"},
          {"abcdefghij ABCDEFGHXYZ", "IDENT(abcdefgh,3) IDENT(abcdefgh,3)",
           "both spellings cut to one name and find one entry"},
          {"Max_Value MAXVALUE_2", "IDENT(maxvalue,4) IDENT(maxvalue,4)", "normalised, then looked up"},
          {"y", "IDENT(y,0)", "a name never entered gives 0"},
          {"number", "NUMBER", "the keyword, although entry 1 is named number"},
      },
      names);
}

TEST(Tokens, IdentifierValueKeepsItsSpelling) {
  // Each identifier's value leads to its own spelling, long after the
  // scanner has moved on (the messages that name a name read it later).
  ScanRun run = scan_source("Max_Value x\n(* a comment *) Very_Long_Name_2 x begin ab_c");
  std::vector<std::string> spellings;
  for (const ScannedToken &t : run.tokens)
    if (t.code == IDENT) spellings.emplace_back(spelling_of(run.c->scan, t.name));
  EXPECT_EQ(spellings, (std::vector<std::string>{"Max_Value", "x", "Very_Long_Name_2", "x", "ab_c"}));
  EXPECT_TRUE(run.value_faults.empty()) << run.value_faults.front();
}

TEST(Tokens, SpellingsAreKeptInBoundedMemory) {
  // The scanner keeps the spellings of the identifiers read last in a ring
  // of fixed size. Once the ring has gone round, an early identifier's
  // value still names it, by its normalised name; the newest ones keep
  // their spellings, and so does every identifier in a ring's worth after
  // an identifier too long for the ring.
  std::string source = "First_Name ";
  while (source.size() < 3 * SpellingStore::CAPACITY) source += "Filler_Identifier ";
  source += std::string(SpellingStore::CAPACITY + 5, 'w') + " Last_One";
  ScanRun run = scan_source(source);
  ASSERT_GE(run.tokens.size(), 3u);
  const ScannedToken &first = run.tokens.front(), &huge = run.tokens[run.tokens.size() - 2],
                     &last = run.tokens.back();
  EXPECT_EQ(spelling_of(run.c->scan, first.name), "firstnam");
  EXPECT_EQ(spelling_of(run.c->scan, huge.name), "wwwwwwww");
  EXPECT_EQ(spelling_of(run.c->scan, last.name), "Last_One");
  EXPECT_EQ(spelling_of(run.c->scan, run.tokens[run.tokens.size() - 3].name), "Filler_Identifier");
}

TEST(Tokens, LookupLeavesNameInSentinel) {
  // Entry 0 stops the search, so it holds the name looked up last.
  ScanRun run = scan_source("Unknown_Name");
  EXPECT_STREQ(run.c->symbols.symtab[0].name, "unknownn");
}

TEST(Tokens, KeywordNumberNeverReachesLookup) {
  // The keyword leaves the name of the identifier before it in place.
  ScanRun run = scan_source("abc NumBers number");
  EXPECT_EQ(describe(run.tokens), "IDENT(abc,0) NUMBER NUMBER");
  EXPECT_STREQ(run.c->symbols.symtab[0].name, "abc");
}

TEST(Tokens, YywrapEndsTheInputAndSaysSo) {
  // It also marks the end, which the comment reader tells from a NUL byte by.
  std::unique_ptr<Compilation> c = prepare_tables();
  BytesReader reader("");
  c->scan.reader = &reader;
  scanner_open(c->scan);
  EXPECT_EQ(yywrap(c->scan.flex), 1);
  EXPECT_TRUE(c->scan.input_ended);
  scanner_close(c->scan);
}

TEST(Tokens, CodesAreThoseTheParserKnows) {
  // The numbering of the tokens is fixed; a reordered grammar must not move it.
  const std::vector<std::pair<int, int>> codes = {
      {CONST, 258},     {UNIT, 259},     {ALIAS, 260},    {NUMBER, 261},   {VAR, 262},
      {PROGRAM, 263},   {PROCEDURE, 264}, {ARRAY, 265},   {OF, 266},       {BEGINN, 267},
      {END, 268},       {IF, 269},       {THEN, 270},     {ELSE, 271},     {WHILE, 272},
      {DO, 273},        {FOR, 274},      {TO, 275},       {DOWNTO, 276},   {CASE, 277},
      {INTEGER, 278},   {IDENT, 279},    {SEMICOLON, 280}, {COLON, 281},   {DOTS, 282},
      {COMMA, 283},     {PERIOD, 284},   {LBRACKET, 285}, {RBRACKET, 286}, {LPAREN, 287},
      {RPAREN, 288},    {LBRACE, 289},   {RBRACE, 290},   {BAD, 291},      {ASSIGN, 292},
      {GE, 293},        {GT, 294},       {LE, 295},       {LT, 296},       {NE, 297},
      {EQ, 298},        {MINUS, 299},    {PLUS, 300},     {MOD, 301},      {DIV, 302},
      {TIMES, 303}};
  for (auto [code, number] : codes) EXPECT_EQ(code, number) << token_name(code);
}

}  // namespace
