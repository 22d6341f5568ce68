// The library's entry point, unitc::compile: every call is a whole
// compilation of its own, whatever the one before it ran into; the places
// it gives for diagnostics, declarations and triples; and the ways of
// handing in the source and taking out the listing agree with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "golden_programs.h"
#include "unitc/unitc.h"

namespace {

using namespace std::string_literals;
using unitc::DiagnosticKind;
using unitc::ListingSink;
using unitc::Opcode;
using unitc::Result;
using unitc::Source;
using unitc::Span;

// ---- Results as text ----

std::string text_of(const Span &s) {
  return std::to_string(s.begin.line) + ':' + std::to_string(s.begin.column) + '-' +
         std::to_string(s.end.line) + ':' + std::to_string(s.end.column);
}

std::string text_of(const unitc::Symbol &s) {
  std::ostringstream o;
  o << static_cast<int>(s.kind) << ' ' << s.name << ' ' << s.normalized << ' ' << s.unit << " #"
    << s.index << " level " << s.nesting << " base " << s.base << " size " << s.size << " low "
    << s.low << " value " << s.value << " at " << text_of(s.declared);
  return o.str();
}

// Everything a result holds, one item a line, so that two results compare
// as texts and a difference shows where it is.
std::string text_of(const Result &r) {
  std::ostringstream o;
  o << "status " << r.status << " failure '" << r.failure << "' runnable " << r.runnable << " main "
    << r.main_entry << '\n';
  int t = 0;
  for (const unitc::Triple &k : r.code)
    o << ++t << ' ' << unitc::opcode_name(k.opcode) << ' ' << k.first.prefix << k.first.value << ' '
      << k.second.prefix << k.second.value << " listed " << k.listed_line << " span "
      << text_of(k.span) << '\n';
  for (const unitc::Symbol &s : r.globals) o << "global " << text_of(s) << '\n';
  for (const unitc::Procedure &p : r.procedures) {
    o << "procedure " << p.name << " #" << p.index << " entry " << p.entry << " args " << p.num_args
      << " locals " << p.local_space << '\n';
    for (const unitc::Symbol &s : p.frame) o << "  frame " << text_of(s) << '\n';
  }
  for (const unitc::Diagnostic &d : r.diagnostics)
    o << "diagnostic " << static_cast<int>(d.kind) << ' ' << d.message << " at " << text_of(d.span)
      << '\n';
  o << "omitted " << r.diagnostics_omitted << "\nlisting\n" << r.listing;
  return o.str();
}

// Equal texts, or where the first difference is (the texts can be long).
testing::AssertionResult same_text(const std::string &a, const std::string &b) {
  if (a == b) return testing::AssertionSuccess();
  size_t k = 0;
  while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
  size_t from = k > 80 ? k - 80 : 0;
  return testing::AssertionFailure() << "they differ at byte " << k << " of " << a.size() << " and "
                                     << b.size() << ":\n--- first:\n"
                                     << a.substr(from, 200) << "\n--- second:\n"
                                     << b.substr(from, 200);
}

// ---- Sources ----

// Units, constants, an array, a procedure with a formal and a local, a call,
// if, while and for: compiles cleanly.
const char *const clean_program =
    "program laps;\n"
    "units m alias (metre, metres), s alias (sec);\n"
    "const lap = 400 m; laps = 4;\n"
    "var dist : m; time : s; t : array [1..4] of s; i : number;\n"
    "procedure total(n);\n"
    "var k : number;\n"
    "begin\n"
    "  time := 0;\n"
    "  for k := 1 to n do time := time + t[k]\n"
    "end;\n"
    "begin\n"
    "  dist := lap * laps;\n"
    "  for i := laps downto 1 do t[i] := {s} 60 + i;\n"
    "  total(i);\n"
    "  if time > 0 then dist := dist / {number} time else dist := 0;\n"
    "  while i < 3 do i := i + 1\n"
    "end.\n";

// An error in every part: declarations (line 3 and 4, with a syntax error
// the parser recovers from), a procedure (line 7) and the statements and
// expressions of the main program (lines 10 to 14).
const char *const faulty_program =
    "program p;\n"                                                                 // 1
    "unit m alias (metre), s;\n"                                                   // 2
    "const c = 5 m; k := 2;\n"                                                     // 3
    "var 5, , x, y : m; t : s; n : number; a : array [3..1] of number; x : km;\n"  // 4
    "procedure q(f);\n"                                                            // 5
    "begin\n"                                                                      // 6
    "  f := x / t\n"                                                               // 7
    "end;\n"                                                                       // 8
    "begin\n"                                                                      // 9
    "  x := y / t;\n"                                                              // 10
    "  z = 1;\n"                                                                   // 11
    "  n := q + 1;\n"                                                              // 12
    "\ta := 2;\n"                                                                  // 13
    "  q(a);\n"                                                                    // 14
    "  while n < c do n := n + k\n"                                                // 15
    "end.\n";                                                                      // 16

std::string repeated(const std::string &piece, int times) {
  std::string s;
  for (int k = 0; k < times; ++k) s += piece;
  return s;
}

// 260 variables: entries 2 to 249 take 248 of them, the rest overflow.
std::string symbol_table_overflow() {
  std::string names = "v1";
  for (int k = 2; k <= 260; ++k) names += ", v" + std::to_string(k);
  return "program p;\nvar " + names + " : number;\nbegin\n  v1 := 1\nend.\n";
}

// Two triples a statement (the "CON 1" is shared): 400 in all, of 299.
std::string code_table_overflow() {
  return "program p;\nvar x : number;\nbegin\n" + repeated("  x := x + 1;\n", 200) +
         "  x := 0\nend.\n";
}

// Parentheses 20000 deep, twice as deep as the parser's stack can go.
std::string parser_stack_overflow() {
  return "program p;\nvar x : number;\nbegin\n  x := " + repeated("(", 20000) + "1" +
         repeated(")", 20000) + "\nend.\n";
}

// The main statements have no error recovery: the parser gives up.
const char *const abandoned_program =
    "program p;\nvar x : number;\nbegin\n  x := 1 +;\n  x := 2\nend.\n";

Result compile_text(const std::string &text) { return unitc::compile(Source::bytes(text)); }

// A temporary file holding `text`, open for reading from its start.
struct TempFile {
  std::FILE *f = std::tmpfile();
  explicit TempFile(const std::string &text) {
    if (f == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
  }
  ~TempFile() {
    if (f) std::fclose(f);
  }
};

// ---- Repeated compilations ----

struct FailureCase {
  const char *what;
  std::function<Result()> compile;  // compiles the failing source afresh
  int status;
  const char *failure;
  const char *last_message;  // of the last diagnostic; nullptr: there is none
  DiagnosticKind last_kind;
};

Result compile_directory() {
  // Opening a directory for reading succeeds; reading it fails.
  std::FILE *dir = std::fopen(".", "r");
  if (dir == nullptr) return Result{};  // no such stream here: the checks fail
  Result r = unitc::compile(Source::stream(dir));
  std::fclose(dir);
  return r;
}

Result compile_into_refusing_receiver() {
  std::string offered;
  Result r = unitc::compile(Source::bytes(clean_program),
                            ListingSink::to_callback([&](std::string_view piece) {
                              offered.append(piece);
                              return false;
                            }));
  // What the receiver was offered stands in for the listing it refused.
  r.listing = offered;
  return r;
}

TEST(CompileApi, EachCompilationStartsAfreshAfterAnyFailure) {
  const std::vector<FailureCase> cases = {
      {"a full symbol table", [] { return compile_text(symbol_table_overflow()); }, 0, "",
       "Symbol table overflow", DiagnosticKind::table_overflow},
      {"a full code table", [] { return compile_text(code_table_overflow()); }, 0, "",
       "code table is too large", DiagnosticKind::table_overflow},
      {"an exhausted parser stack", [] { return compile_text(parser_stack_overflow()); }, 2, "",
       "memory exhausted", DiagnosticKind::table_overflow},
      {"a syntax error the parser gives up on", [] { return compile_text(abandoned_program); }, 1,
       "", "syntax error", DiagnosticKind::syntax_error},
      {"an unreadable source", compile_directory, 2, "input in flex scanner failed", nullptr,
       DiagnosticKind::error},
      {"a listing that cannot be written", compile_into_refusing_receiver, 3,
       "unitc: the listing's receiver did not take it", nullptr, DiagnosticKind::error},
  };
  const Result clean_result = compile_text(clean_program);
  ASSERT_EQ(clean_result.status, 0);
  ASSERT_TRUE(clean_result.diagnostics.empty());
  ASSERT_TRUE(clean_result.runnable);
  const std::string clean = text_of(clean_result);
  const std::string faulty = text_of(compile_text(faulty_program));

  for (const FailureCase &k : cases) {
    SCOPED_TRACE(k.what);
    Result first = k.compile();
    EXPECT_EQ(first.status, k.status);
    EXPECT_EQ(first.failure, k.failure);
    EXPECT_FALSE(first.runnable);
    if (k.last_message == nullptr) {
      EXPECT_TRUE(first.diagnostics.empty());
    } else {
      ASSERT_FALSE(first.diagnostics.empty());
      EXPECT_EQ(first.diagnostics.back().message, k.last_message);
      EXPECT_EQ(first.diagnostics.back().kind, k.last_kind);
    }
    EXPECT_TRUE(same_text(text_of(compile_text(clean_program)), clean)) << "right after it";
    EXPECT_TRUE(same_text(text_of(compile_text(faulty_program)), faulty)) << "right after it";
    EXPECT_TRUE(same_text(text_of(k.compile()), text_of(first))) << "compiled again";
  }
}

// ---- Places ----

TEST(CompileApi, DiagnosticsStandWhereTheirCauseIs) {
  struct Expected {
    DiagnosticKind kind;
    const char *message;
    Span span;
  };
  using K = DiagnosticKind;
  const Expected table[] = {
      {K::warning, ":= used where = was expected", {{3, 18}, {3, 20}}},
      {K::syntax_error, "syntax error", {{4, 5}, {4, 6}}},
      {K::error,
       "upper bound may not be less than lower bound on array indices",
       {{4, 43}, {4, 65}}},
      {K::error, "Duplicate declaration", {{4, 67}, {4, 68}}},
      {K::error, "undefined unit name", {{4, 71}, {4, 73}}},
      {K::warning, "unmatched units", {{7, 10}, {7, 11}}},
      {K::warning, "unmatched units", {{10, 10}, {10, 11}}},
      {K::warning, "= used where := was expected", {{11, 5}, {11, 6}}},
      {K::error, "undefined variable on left side of :=", {{11, 3}, {11, 4}}},
      {K::error, "variable or constant required", {{12, 8}, {12, 9}}},
      {K::error, "need subscript", {{13, 2}, {13, 3}}},  // after a tab: one column
      {K::error, "argument must be simple variable", {{14, 5}, {14, 6}}},
  };
  Result r = compile_text(faulty_program);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.runnable);
  ASSERT_EQ(r.diagnostics.size(), std::size(table));
  for (size_t k = 0; k < std::size(table); ++k) {
    SCOPED_TRACE("diagnostic " + std::to_string(k + 1) + ": " + table[k].message);
    EXPECT_EQ(r.diagnostics[k].kind, table[k].kind);
    EXPECT_EQ(r.diagnostics[k].message, table[k].message);
    EXPECT_EQ(text_of(r.diagnostics[k].span), text_of(table[k].span));
  }
}

TEST(CompileApi, DeclarationsKnowWhereTheyStand) {
  struct Expected {
    const char *name;
    Span declared;
  };
  const Expected table[] = {
      {"number", {}},  // predefined: no place
      {"m", {{2, 6}, {2, 7}}},
      {"metre", {{2, 15}, {2, 20}}},
      {"s", {{2, 23}, {2, 24}}},
      {"c", {{3, 7}, {3, 8}}},
      {"k", {{3, 16}, {3, 17}}},
      {"x", {{4, 10}, {4, 11}}},
      {"y", {{4, 13}, {4, 14}}},
      {"t", {{4, 20}, {4, 21}}},
      {"n", {{4, 27}, {4, 28}}},
      {"a", {{4, 39}, {4, 40}}},
      {"q", {{5, 11}, {5, 12}}},
  };
  Result r = compile_text(faulty_program);
  ASSERT_EQ(r.globals.size(), std::size(table));
  for (size_t k = 0; k < std::size(table); ++k) {
    EXPECT_EQ(r.globals[k].name, table[k].name);
    EXPECT_EQ(text_of(r.globals[k].declared), text_of(table[k].declared)) << table[k].name;
  }
  ASSERT_EQ(r.procedures.size(), 1u);
  ASSERT_EQ(r.procedures[0].frame.size(), 1u);
  EXPECT_EQ(r.procedures[0].frame[0].name, "f");
  EXPECT_EQ(text_of(r.procedures[0].frame[0].declared), "5:13-5:14");
}

// Each triple's construct, and the line under which the listing shows it:
// the line its construct ends on, or the next one when the parser had to
// read the next line's first token to finish the construct (a statement
// without a semicolon before "end").
TEST(CompileApi, TriplesKnowTheirConstructAndListingLine) {
  struct Expected {
    Opcode opcode;
    int listed_line;
    Span span;
    const char *construct;
  };
  using O = Opcode;
  const Expected table[] = {
      {O::div, 8, {{7, 8}, {7, 13}}, "x / t, finished once `end` is read"},
      {O::assign, 8, {{7, 3}, {7, 13}}, "f := x / t"},
      {O::ret, 8, {{5, 1}, {8, 4}}, "the procedure, from `procedure` to its `end`"},
      {O::div, 10, {{10, 8}, {10, 13}}, "y / t"},
      {O::assign, 10, {{10, 3}, {10, 13}}, "x := y / t"},
      {O::con, 11, {{11, 7}, {11, 8}}, "1"},
      {O::error, 11, {{11, 3}, {11, 8}}, "z = 1"},
      {O::add, 12, {{12, 8}, {12, 13}}, "q + 1 (its shared 1 is triple 6)"},
      {O::assign, 12, {{12, 3}, {12, 13}}, "n := q + 1"},
      {O::con, 13, {{13, 7}, {13, 8}}, "2"},
      {O::error, 13, {{13, 2}, {13, 8}}, "a := 2"},
      {O::call, 14, {{14, 3}, {14, 7}}, "q(a)"},
      {O::cont, 14, {{14, 3}, {14, 7}}, "q(a)"},
      {O::con, 15, {{15, 13}, {15, 14}}, "the constant c"},
      {O::sub, 15, {{15, 9}, {15, 14}}, "n < c"},
      {O::jnm, 15, {{15, 9}, {15, 14}}, "n < c"},
      {O::add, 16, {{15, 23}, {15, 28}}, "n + k (its 2 is triple 10), finished once `end` is read"},
      {O::assign, 16, {{15, 18}, {15, 28}}, "n := n + k"},
      {O::jump, 16, {{15, 3}, {15, 28}}, "the while loop"},
      {O::ret, 16, {{1, 1}, {16, 5}}, "the program"},
  };
  Result r = compile_text(faulty_program);
  EXPECT_EQ(r.main_entry, 4);
  ASSERT_EQ(r.code.size(), std::size(table));
  for (size_t k = 0; k < std::size(table); ++k) {
    SCOPED_TRACE("triple " + std::to_string(k + 1) + ": " + table[k].construct);
    EXPECT_EQ(r.code[k].opcode, table[k].opcode) << unitc::opcode_name(r.code[k].opcode);
    EXPECT_EQ(r.code[k].listed_line, table[k].listed_line);
    EXPECT_EQ(text_of(r.code[k].span), text_of(table[k].span));
  }
}

// ---- Sources and sinks ----

// Line ends CR LF, one of them split by the end of the first read (its CR
// is the 8192nd byte); a NUL byte and a high byte in a comment; several
// reads in all.
std::string crlf_program() {
  std::string text = "program p;\r\nvar x : number;\r\n(* "s + "\0 \xff "s;
  text.resize(8189, '.');
  text += "*)\r\nbegin\r\n" + repeated("  x := x + 1;\r\n", 100);
  text += "(* " + repeated("more text\r\n", 2000) + "*)\r\n  x := 0\r\nend.\r\n";
  return text;
}

TEST(CompileApi, BytesAndStreamsGiveTheSameResults) {
  const std::string cases[] = {clean_program,  faulty_program,        abandoned_program,
                               crlf_program(), code_table_overflow(), ""};
  for (const std::string &text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    TempFile file(text);
    ASSERT_NE(file.f, nullptr);
    EXPECT_TRUE(
        same_text(text_of(unitc::compile(Source::stream(file.f))), text_of(compile_text(text))));
  }
}

TEST(CompileApi, CrLfReadsAsLf) {
  // The CR of a CR LF never reaches the scanner, also across a read boundary.
  ASSERT_EQ(crlf_program().substr(8191, 2), "\r\n");
  std::string lf = crlf_program();
  for (size_t k; (k = lf.find("\r\n")) != std::string::npos;) lf.erase(k, 1);
  Result r = compile_text(crlf_program());
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.diagnostics.empty());
  EXPECT_TRUE(same_text(text_of(r), text_of(compile_text(lf))));

  // Lines are counted through a comment of many lines: the last assignment
  // stands where the source has it.
  size_t last = lf.rfind("  x := 0");
  int line = 1 + static_cast<int>(std::count(lf.begin(), lf.begin() + last, '\n'));
  ASSERT_GE(r.code.size(), 2u);
  const unitc::Triple &assign = r.code[r.code.size() - 2];
  EXPECT_EQ(assign.opcode, Opcode::assign);
  EXPECT_EQ(text_of(assign.span), text_of(Span{{line, 3}, {line, 9}}));
}

TEST(CompileApi, SinksAgree) {
  for (const char *text : {clean_program, faulty_program, abandoned_program}) {
    SCOPED_TRACE(text);
    Result to_string = unitc::compile(Source::bytes(text), ListingSink::to_string());
    Result to_none = unitc::compile(Source::bytes(text), ListingSink::none());
    std::string pieces;
    Result to_callback =
        unitc::compile(Source::bytes(text), ListingSink::to_callback([&](std::string_view p) {
                         pieces.append(p);
                         return true;
                       }));
    EXPECT_FALSE(to_string.listing.empty());
    EXPECT_TRUE(to_none.listing.empty());
    EXPECT_TRUE(to_callback.listing.empty());
    EXPECT_TRUE(same_text(pieces, to_string.listing));
    to_none.listing = to_callback.listing = to_string.listing;
    EXPECT_TRUE(same_text(text_of(to_none), text_of(to_string)));
    EXPECT_TRUE(same_text(text_of(to_callback), text_of(to_string)));
  }
}

}  // namespace

// A compilation that keeps checkpoints (for the editors' fix checks) runs
// another copy of the parser: its listing and results are those of any
// other compilation, in both units modes, on every golden program.
TEST(CompileApi, KeepingCheckpointsChangesNothing) {
  const auto programs = golden_programs();
  for (const auto &[path, text] : programs) {
    for (auto units : {unitc::UnitsMode::standard, unitc::UnitsMode::dimensional}) {
      unitc::CompileOptions plain, kept;
      plain.units = kept.units = units;
      plain.analysis = kept.analysis = true;
      kept.checkpoints = true;
      unitc::Result a = unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::to_string(), plain);
      unitc::Result b = unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::to_string(), kept);
      const std::string what = path + (units == unitc::UnitsMode::dimensional ? " (dimensional)" : "");
      ASSERT_TRUE(b.checkpoints) << what;
      EXPECT_EQ(a.listing, b.listing) << what;
      EXPECT_EQ(a.status, b.status) << what;
      ASSERT_EQ(a.diagnostics.size(), b.diagnostics.size()) << what;
      for (std::size_t i = 0; i < a.diagnostics.size(); ++i)
        EXPECT_TRUE(a.diagnostics[i].code == b.diagnostics[i].code && a.diagnostics[i].span == b.diagnostics[i].span &&
                    a.diagnostics[i].detail == b.diagnostics[i].detail)
            << what << ", diagnostic " << i;
      ASSERT_EQ(a.code.size(), b.code.size()) << what;
      for (std::size_t t = 0; t < a.code.size(); ++t)
        EXPECT_TRUE(a.code[t].opcode == b.code[t].opcode && a.code[t].first.value == b.code[t].first.value &&
                    a.code[t].second.value == b.code[t].second.value && a.code[t].span == b.code[t].span)
            << what << ", triple " << t + 1;
      EXPECT_EQ(a.analysis.occurrences.size(), b.analysis.occurrences.size()) << what;
      // Every diagnostic is counted by its code, those not kept too.
      long counted = 0;
      for (long n : b.diagnostic_counts) counted += n;
      EXPECT_EQ(static_cast<std::size_t>(counted), b.diagnostics.size() + b.diagnostics_omitted) << what;
    }
  }
  EXPECT_FALSE(programs.empty());
}
