// The analysis for editors (CompileOptions::analysis): which declaration
// each occurrence of a name denotes, as the compiler's own lookup found it;
// the declarations, with identities that survive the reuse of table
// entries; the scopes; the units of expressions, assignments and calls.
// Each table below holds small programs and what must be recorded for them,
// written with the source text the spans cover so that a case reads as the
// program does.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "report/json.h"
#include "unitc/unitc.h"

namespace {

using unitc::Analysis;
using unitc::Position;
using unitc::Span;

// Compiles with analysis recording on; every test below reads the returned Result.analysis.
unitc::Result analyse(const std::string &source) {
  unitc::CompileOptions options;
  options.analysis = true;
  return unitc::compile(unitc::Source::bytes(source), unitc::ListingSink::to_string(), options);
}

// Positions print as "line:column", e.g. "3:5".
std::string at(const Position &p) { return std::to_string(p.line) + ':' + std::to_string(p.column); }

// The source text a span covers.
std::string text_at(const std::string &source, const Span &s) {
  // Entry 0 is a filler, so line_starts[n] is the offset of line n with lines counted from 1. Each
  // '\n' opens the next line.
  std::vector<size_t> line_starts{0, 0};
  for (size_t k = 0; k < source.size(); ++k)
    if (source[k] == '\n') line_starts.push_back(k + 1);
  auto offset = [&](const Position &p) { return line_starts.at(p.line) + p.column - 1; };
  return source.substr(offset(s.begin), offset(s.end) - offset(s.begin));
}

// "x@3:5 declares", "X@7:7 -> x@3:5" (the declaration's name and place),
// "z@9:3 -> undefined".
std::vector<std::string> occurrences_text(const Analysis &a) {
  std::vector<std::string> out;
  for (const unitc::Occurrence &o : a.occurrences) {
    // Each line starts with the occurrence's own spelling and start, so "X@3:8" stays distinct
    // from "x@3:5".
    std::string text = o.spelling + '@' + at(o.span.begin);
    // A negative declaration id means the lookup found nothing.
    if (o.declaration < 0) {
      text += " -> undefined";
    } else {
      const unitc::Declaration &d = a.declarations.at(o.declaration);
      // An occurrence marked as declaring is compared with its declaration's span, so a mismatch
      // shows in the text.
      if (o.is_declaration)
        text += d.span == o.span ? " declares" : " declares, but the declaration is elsewhere";
      else
        text += " -> " + d.name + '@' + at(d.span.begin);
    }
    out.push_back(text);
  }
  return out;
}

struct NameCase {
  const char *why;
  const char *source;
  std::vector<std::string> occurrences;
};

// Each expected list is in source order and compared whole, so an extra, missing or reordered
// occurrence fails the case. In the fifth case, the X of "var x, X" and the procedure x are both
// uses of x@3:5, not declarations of their own.
const NameCase name_cases[] = {
    {"a local hides a global of the same name until its procedure ends",
     "program p;\n"
     "unit m;\n"
     "var x: m;\n"
     "procedure q;\n"
     "var x: m;\n"
     "begin x := 1 end;\n"
     "begin x := 2 end.\n",
     {"m@2:6 declares", "x@3:5 declares", "m@3:8 -> m@2:6", "q@4:11 declares", "x@5:5 declares",
      "m@5:8 -> m@2:6", "x@6:7 -> x@5:5", "x@7:7 -> x@3:5"}},
    {"a formal hides a global; right after its procedure the name is the global again",
     "program p;\n"
     "var t: number;\n"
     "procedure q(t);\n"
     "begin t := t end;\n"
     "begin t := 1; q(t) end.\n",
     {"t@2:5 declares", "q@3:11 declares", "t@3:13 declares", "t@4:7 -> t@3:13", "t@4:12 -> t@3:13",
      "t@5:7 -> t@2:5", "q@5:15 -> q@3:11", "t@5:17 -> t@2:5"}},
    {"the table entries of an ended procedure are reused: the names entered there are "
     "new declarations, and the old local is undefined",
     "program p;\n"
     "procedure q;\n"
     "var a: number;\n"
     "begin a := 1 end;\n"
     "procedure r;\n"
     "var b: number;\n"
     "begin b := a end;\n"
     "begin r; q end.\n",
     {"q@2:11 declares", "a@3:5 declares", "a@4:7 -> a@3:5", "r@5:11 declares", "b@6:5 declares",
      "b@7:7 -> b@6:5", "a@7:12 -> undefined", "r@8:7 -> r@5:11", "q@8:10 -> q@2:11"}},
    {"a procedure named like the previous procedure's local is a new name; it calls itself",
     "program p;\n"
     "procedure q;\n"
     "var r: number;\n"
     "begin r := 1 end;\n"
     "procedure r;\n"
     "begin r end;\n"
     "begin r end.\n",
     {"q@2:11 declares", "r@3:5 declares", "r@4:7 -> r@3:5", "r@5:11 declares", "r@6:7 -> r@5:11",
      "r@7:7 -> r@5:11"}},
    {"a name declared twice in one scope: the second declaration is rejected and denotes "
     "the first, as the compiler's check found it",
     "program p;\n"
     "unit m;\n"
     "var x, X: m;\n"
     "procedure q(a);\n"
     "var a: m;\n"
     "begin a := x end;\n"
     "procedure x;\n"
     "begin end;\n"
     "begin x := 1 end.\n",
     {"m@2:6 declares", "x@3:5 declares", "X@3:8 -> x@3:5", "m@3:11 -> m@2:6", "q@4:11 declares",
      "a@4:13 declares", "a@5:5 -> a@4:13", "m@5:8 -> m@2:6", "a@6:7 -> a@4:13", "x@6:12 -> x@3:5",
      "x@7:11 -> x@3:5", "x@9:7 -> x@3:5"}},
    {"names are found whatever their letter case and underscores, and by their first 8 "
     "characters; each occurrence keeps its own spelling",
     "program p;\n"
     "var Long_Name_1: number;\n"
     "begin LONGNAME99 := long_name; LoNg_NaMe := longnamex end.\n",
     {"Long_Name_1@2:5 declares", "LONGNAME99@3:7 -> Long_Name_1@2:5",
      "long_name@3:21 -> Long_Name_1@2:5", "LoNg_NaMe@3:32 -> Long_Name_1@2:5",
      "longnamex@3:45 -> Long_Name_1@2:5"}},
    {"units after a colon, in casts and in constants, an alias, a variable's unit and a "
     "constant bound are occurrences too",
     "program p;\n"
     "unit m alias (metre);\n"
     "const c = 5 metre; n = 3;\n"
     "var d: metre; e: d.unit; t: array [1..n] of m;\n"
     "begin e := {metre} c; t[1] := d end.\n",
     {"m@2:6 declares", "metre@2:15 declares", "c@3:7 declares", "metre@3:13 -> metre@2:15",
      "n@3:20 declares", "d@4:5 declares", "metre@4:8 -> metre@2:15", "e@4:15 declares",
      "d@4:18 -> d@4:5", "t@4:26 declares", "n@4:39 -> n@3:20", "m@4:45 -> m@2:6",
      "e@5:7 -> e@4:15", "metre@5:13 -> metre@2:15", "c@5:20 -> c@3:7", "t@5:23 -> t@4:26",
      "d@5:31 -> d@4:5"}},
    {"undefined names denote nothing; the program's own name is no occurrence",
     "program prog;\n"
     "begin y := z; prog := 1 end.\n",
     {"y@2:7 -> undefined", "z@2:12 -> undefined", "prog@2:15 -> undefined"}},
    {"without a heading, the parser skips to the first semicolon: a declaration there is "
     "never entered, and the name stays undefined, as the listing reports it",
     "var q: number;\n"
     "begin q := 2 end.\n",
     {"q@1:5 -> undefined", "q@2:7 -> undefined"}},
};

// Each case compiles on its own and compares its full list.
TEST(AnalysisNames, EachOccurrenceDenotesWhatTheLookupFound) {
  for (const NameCase &t : name_cases) {
    SCOPED_TRACE(t.why);
    unitc::Result r = analyse(t.source);
    EXPECT_EQ(occurrences_text(r.analysis), t.occurrences);
  }
}

// ---- Declarations and scopes ----

// "variable t m (scope 0 at 4:5) base 3 size 4 low 2".
std::string declaration_text(const unitc::Declaration &d) {
  // Common fields come first, then fields by kind. Constants add their value, variables and
  // formals their storage, and procedures their body scope, entry, counts and formal ids.
  std::ostringstream o;
  o << unitc::symbol_kind_name(d.kind) << ' ' << d.name << ' ' << d.normalized << ' ' << d.unit << " (scope "
    << d.scope << " at " << at(d.span.begin) << ')';
  // Units fall to default and add nothing. A unit's d.unit is the unit it stands for, so the alias
  // reads "unit metre metre m".
  switch (d.kind) {
    case unitc::SymbolKind::constant: o << " value " << d.value; break;
    case unitc::SymbolKind::variable:
    case unitc::SymbolKind::formal: o << " base " << d.base << " size " << d.size << " low " << d.low; break;
    case unitc::SymbolKind::procedure:
      o << " body scope " << d.procedure_scope << " entry " << d.entry << " args " << d.num_args
        << " locals " << d.local_space << " formals";
      // Formals are listed as declaration ids, not names.
      for (int f : d.formals) o << ' ' << f;
      break;
    default: break;
  }
  return o.str();
}

// "procedure 4 in 0 from 5:1 to 9:4, var at 6:15 (var part)".
std::string scope_text(const unitc::Scope &s) {
  // The program's scope has -1 for both its procedure and its parent. var_insert is where a new
  // variable would go. With a var part, it is that part's final ';', as 4:37 and 6:9 below;
  // without one, it is just past the heading or constants, as 2:13 and 4:13.
  return "procedure " + std::to_string(s.procedure) + " in " + std::to_string(s.parent) + " from " +
         at(s.extent.begin) + " to " + at(s.extent.end) + ", var at " + at(s.var_insert) +
         (s.has_var_part ? " (var part)" : " (no var part)");
}

struct DeclarationCase {
  const char *why;
  const char *source;
  std::vector<std::string> declarations;
  std::vector<std::string> scopes;
};

// Ids are 0-based positions in the declaration list. In the first case Move_It is declaration 6
// and its formals a and b are 7 and 8, which is also why its scope reads "procedure 6". t's [2..5]
// gives low 2 and size 5 - 2 + 1 = 4, at base 2 after x at 1. k's base 3 follows the two formals.
// A procedure has an empty unit, hence the double space, and its normalized name drops case and
// underscores.
const DeclarationCase declaration_cases[] = {
    {"every kind, with the data the table held when the entry was complete; a procedure's "
     "formals by id; locals in the procedure's scope",
     "program p;\n"
     "unit m alias (metre);\n"
     "const Top = 5 m; two = top;\n"
     "var x: metre; t: array [2..top] of m;\n"
     "procedure Move_It(a, b);\n"
     "var k: m;\n"
     "begin k := a end;\n"
     "begin Move_It(x, x) end.\n",
     {"unit m m m (scope 0 at 2:6)", "unit metre metre m (scope 0 at 2:15)",
      "constant Top top m (scope 0 at 3:7) value 5", "constant two two m (scope 0 at 3:18) value 5",
      "variable x x m (scope 0 at 4:5) base 1 size 0 low 0",
      "variable t t m (scope 0 at 4:15) base 2 size 4 low 2",
      "procedure Move_It moveit  (scope 0 at 5:11) body scope 1 entry 1 args 2 locals 1 formals 7 8",
      "formal a a number (scope 1 at 5:19) base 1 size 0 low 0",
      "formal b b number (scope 1 at 5:22) base 2 size 0 low 0",
      "variable k k m (scope 1 at 6:5) base 3 size 0 low 0"},
     {"procedure -1 in -1 from 1:1 to 8:25, var at 4:37 (var part)",
      "procedure 6 in 0 from 5:1 to 7:17, var at 6:9 (var part)"}},
    {"without var parts, a new variable goes after the heading or the constants; a rejected "
     "procedure still has its scope",
     "program p;\n"
     "const c = 1;\n"
     "procedure q;\n"
     "const d = 2;\n"
     "begin end;\n"
     "procedure c(f);\n"
     "begin end;\n"
     "begin end.\n",
     {"constant c c number (scope 0 at 2:7) value 1",
      "procedure q q  (scope 0 at 3:11) body scope 1 entry 1 args 0 locals 0 formals",
      "constant d d number (scope 1 at 4:7) value 2",
      "formal f f number (scope 2 at 6:13) base 1 size 0 low 0"},
     {"procedure -1 in -1 from 1:1 to 8:11, var at 2:13 (no var part)",
      "procedure 1 in 0 from 3:1 to 5:10, var at 4:13 (no var part)",
      "procedure -1 in 0 from 6:1 to 7:10, var at 6:16 (no var part)"}},
    {"a program cut short by a syntax error: the scopes still open end where the reading "
     "stopped",
     "program p;\n"
     "procedure q(a);\n"
     "var v: number;\n"
     "begin v := := a\n",
     {"procedure q q  (scope 0 at 2:11) body scope 1 entry 1 args 1 locals 1 formals 1",
      "formal a a number (scope 1 at 2:13) base 1 size 0 low 0",
      "variable v v number (scope 1 at 3:5) base 2 size 0 low 0"},
     {"procedure -1 in -1 from 1:1 to 5:1, var at 1:11 (no var part)",
      "procedure 0 in 0 from 2:1 to 5:1, var at 3:14 (var part)"}},
};

// Both lists come straight from the analysis in its own order, so the expected lists also fix the
// declaration and scope ids.
TEST(AnalysisDeclarations, KeepTheirDataAndScopes) {
  for (const DeclarationCase &t : declaration_cases) {
    SCOPED_TRACE(t.why);
    unitc::Result r = analyse(t.source);
    std::vector<std::string> declarations, scopes;
    for (const unitc::Declaration &d : r.analysis.declarations) declarations.push_back(declaration_text(d));
    for (const unitc::Scope &s : r.analysis.scopes) scopes.push_back(scope_text(s));
    EXPECT_EQ(declarations, t.declarations);
    EXPECT_EQ(scopes, t.scopes);
  }
}

// ---- Units of expressions, assignments and calls ----

struct UnitCase {
  const char *why;
  const char *statement;  // placed in the program below
  std::vector<std::string> expressions;
  std::vector<std::string> assignments;
};

// "a / t" at "/": number (m and s).
std::string expression_text(const std::string &source, const unitc::ExpressionUnit &x) {
  // The op span is the operator for binary operators, the cast itself for casts, and the whole
  // text for parentheses. Operand units are printed when either is non-empty, which gives "( and
  // m)" for an undefined left operand.
  std::string text = '"' + text_at(source, x.span) + "\" at \"" + text_at(source, x.op) + "\": " + x.unit;
  if (!x.left_unit.empty() || !x.right_unit.empty()) text += " (" + x.left_unit + " and " + x.right_unit + ')';
  return text;
}

// A target that is no variable has an empty unit, which leaves two spaces before ":=".
std::string assignment_text(const std::string &source, const unitc::Assignment &a) {
  return '"' + text_at(source, a.target) + "\" " + a.target_unit + " := \"" + text_at(source, a.value) +
         "\" " + a.value_unit;
}

// Expressions are listed inner first, as each is finished: "2 * a" and "b * 3" come before the "-"
// that joins them. Each pair of parentheses records its own entry, so "((a + t))" yields three
// entries before the cast.
const UnitCase unit_cases[] = {
    {"equal units combine into that unit", "a := a + b",
     {"\"a + b\" at \"+\": m"}, {"\"a\" m := \"a + b\" m"}},
    {"number takes the other operand's unit, on either side", "a := 2 * a - b * 3",
     {"\"2 * a\" at \"*\": m", "\"b * 3\" at \"*\": m", "\"2 * a - b * 3\" at \"-\": m"},
     {"\"a\" m := \"2 * a - b * 3\" m"}},
    {"unmatched units: the check gives number, and both units are kept",
     "n := a / t",
     {"\"a / t\" at \"/\": number (m and s)"}, {"\"n\" number := \"a / t\" number"}},
    {"a cast gives its unit, unchecked; an alias is its unit", "t := {s} a + t; a := {metre} 5",
     {"\"{s} a\" at \"{s}\": s", "\"{s} a + t\" at \"+\": s", "\"{metre} 5\" at \"{metre}\": m"},
     {"\"t\" s := \"{s} a + t\" s", "\"a\" m := \"{metre} 5\" m"}},
    {"parentheses keep their contents' unit; a cast of them records both",
     "a := {m}((a + t)) % (b)",
     {"\"a + t\" at \"+\": number (m and s)", "\"(a + t)\" at \"(a + t)\": number",
      "\"((a + t))\" at \"((a + t))\": number", "\"{m}((a + t))\" at \"{m}\": m",
      "\"(b)\" at \"(b)\": m", "\"{m}((a + t)) % (b)\" at \"%\": m"},
     {"\"a\" m := \"{m}((a + t)) % (b)\" m"}},
    {"an array element as target; a unit taken from a variable", "v[n + 1] := {t.unit} 4",
     {"\"n + 1\" at \"+\": number", "\"{t.unit} 4\" at \"{t.unit}\": s"},
     {"\"v[n + 1]\" s := \"{t.unit} 4\" s"}},
    {"an undefined operand has no unit (\"\"), and it does not match m", "a := z + a",
     {"\"z + a\" at \"+\": number ( and m)"}, {"\"a\" m := \"z + a\" number"}},
    {"an assignment to what is not a variable has no target unit", "c := a",
     {}, {"\"c\"  := \"a\" m"}},
};

const char *const unit_program_head =
    "program p;\n"
    "unit m alias (metre), s;\n"
    "const c = 1;\n"
    "var a, b: m; t: s; n: number; v: array [1..3] of s;\n"
    "begin\n";

TEST(AnalysisUnits, ExpressionsAndAssignmentsCarryTheUnitsTheCompilerSaw) {
  for (const UnitCase &t : unit_cases) {
    SCOPED_TRACE(t.why);
    std::string source = std::string(unit_program_head) + t.statement + "\nend.\n";
    unitc::Result r = analyse(source);
    std::vector<std::string> expressions, assignments;
    // Expressions and assignments are printed as the source text their spans cover, so a wrong
    // span shows as wrong text rather than wrong numbers.
    for (const unitc::ExpressionUnit &x : r.analysis.expressions) expressions.push_back(expression_text(source, x));
    for (const unitc::Assignment &a : r.analysis.assignments) assignments.push_back(assignment_text(source, a));
    EXPECT_EQ(expressions, t.expressions);
    EXPECT_EQ(assignments, t.assignments);
  }
}

// A call without parentheses has its name as its whole span and no arguments. A name that is a
// variable (x) or undefined (w) still records a call, with no procedure.
TEST(AnalysisCalls, NameTheProcedureAndTheirArguments) {
  std::string source =
      "program p;\n"
      "var x, y: number;\n"
      "procedure q(a, b);\n"
      "begin end;\n"
      "begin q(x, y); q; x(y); w(x)\n"
      "end.\n";
  unitc::Result r = analyse(source);
  std::vector<std::string> calls;
  for (const unitc::Call &k : r.analysis.calls) {
    // k.span covers the whole call, k.name just the called name, and each argument span the text
    // of one argument.
    std::string text = '"' + text_at(source, k.span) + "\" calls \"" + text_at(source, k.name) + "\" ";
    // procedure is a declaration id; a negative id means the name denoted no procedure.
    text += k.procedure < 0 ? "(no procedure)" : r.analysis.declarations.at(k.procedure).name;
    for (const Span &a : k.arguments) text += " \"" + text_at(source, a) + '"';
    calls.push_back(text);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"\"q(x, y)\" calls \"q\" q \"x\" \"y\"",
                                             "\"q\" calls \"q\" q", "\"x(y)\" calls \"x\" (no procedure) \"y\"",
                                             "\"w(x)\" calls \"w\" (no procedure) \"x\""}));
}

// ---- Recording changes nothing else ----

// A program with every construct and several mistakes.
const char *const everything =
    "program whole;\n"
    "unit m alias (metre), s;\n"
    "const top = 3 m; c := 2;\n"
    "var a, a: m; t: array [1..top] of s; i: number;\n"
    "procedure q(f, g);\n"
    "var k: m;\n"
    "begin k := {m}(f + g); if k < 2 then q(f, g) else k = k / t[1] end;\n"
    "procedure q;\n"
    "begin end;\n"
    "begin\n"
    "  for i := 1 to top do t[i] := {s} i;\n"
    "  while a > 0 do a := a - 1;\n"
    "  q(i, i); zz := 1; q(i +\n"
    "end.\n";

// Compiling with and without recording must agree on the listing, the status, every triple's
// opcode and operands, each diagnostic message, and the global count. Spans and the other triple
// fields are not compared.
TEST(AnalysisRecording, ChangesNeitherTheListingNorTheResults) {
  unitc::Result plain = unitc::compile(unitc::Source::bytes(everything));
  unitc::Result recorded = analyse(everything);
  EXPECT_EQ(recorded.listing, plain.listing);
  EXPECT_EQ(recorded.status, plain.status);
  // ASSERT stops the test when the counts differ, since the loop indexes recorded.code by plain's
  // size.
  ASSERT_EQ(recorded.code.size(), plain.code.size());
  for (size_t t = 0; t < plain.code.size(); ++t) {
    EXPECT_EQ(recorded.code[t].opcode, plain.code[t].opcode) << "triple " << t + 1;
    EXPECT_EQ(recorded.code[t].first, plain.code[t].first) << "triple " << t + 1;
    EXPECT_EQ(recorded.code[t].second, plain.code[t].second) << "triple " << t + 1;
  }
  ASSERT_EQ(recorded.diagnostics.size(), plain.diagnostics.size());
  for (size_t k = 0; k < plain.diagnostics.size(); ++k)
    EXPECT_EQ(recorded.diagnostics[k].message, plain.diagnostics[k].message);
  // Only the number of globals is compared, not their contents.
  EXPECT_EQ(recorded.globals.size(), plain.globals.size());
  // Unasked, nothing is recorded.
  EXPECT_TRUE(plain.analysis.declarations.empty());
  EXPECT_TRUE(plain.analysis.occurrences.empty());
  EXPECT_TRUE(plain.analysis.scopes.empty());
  EXPECT_TRUE(plain.analysis.expressions.empty());
  // Asked, the program's names are all there, and every id is in range.
  EXPECT_FALSE(recorded.analysis.occurrences.empty());
  // Ids are checked only from above, because -1 is allowed for an undefined name.
  for (const unitc::Occurrence &o : recorded.analysis.occurrences)
    EXPECT_LT(o.declaration, static_cast<int>(recorded.analysis.declarations.size()));
  for (const unitc::Declaration &d : recorded.analysis.declarations)
    EXPECT_LT(d.scope, static_cast<int>(recorded.analysis.scopes.size()));
}

// A second analysis must equal the first in its occurrences and its expression count. Both would
// differ if one compilation's records reached the next.
TEST(AnalysisRecording, OneCompilationLeavesNothingToTheNext) {
  unitc::Result first = analyse(everything);
  unitc::Result again = analyse(everything);
  EXPECT_EQ(occurrences_text(again.analysis), occurrences_text(first.analysis));
  EXPECT_EQ(again.analysis.expressions.size(), first.analysis.expressions.size());
}

// ---- The JSON writer ----

TEST(AnalysisJson, TheAnalysisObjectOnlyWhenAsked) {
  const std::string source =
      "program p;\n"
      "unit m;\n"
      "var x: m;\n"
      "begin x := x + 1 end.\n";
  unitc::Result r = analyse(source);
  // The Result was analysed, but compile_json leaves the "analysis" object out unless
  // JsonOptions::analysis asks for it.
  auto plain = nlohmann::json::parse(unitc::compile_json(r));
  EXPECT_FALSE(plain.contains("analysis"));

  unitc::JsonOptions options;
  options.analysis = true;
  auto doc = nlohmann::json::parse(unitc::compile_json(r, options));
  // at() throws when a key or index is missing, and the test then fails.
  const auto &a = doc.at("analysis");
  // Declaration 1 is x, after the unit m at 0; its JSON span gives the exclusive end 3:6.
  const auto &x = a.at("declarations").at(1);
  EXPECT_EQ(x.at("id"), 1);
  EXPECT_EQ(x.at("kind"), "variable");
  EXPECT_EQ(x.at("unit"), "m");
  EXPECT_EQ(x.at("span"), (nlohmann::json{{"line", 3}, {"column", 5}, {"end_line", 3}, {"end_column", 6}}));
  const auto &use = a.at("occurrences").at(3);  // m, x, m, then x on the last line
  EXPECT_EQ(use.at("spelling"), "x");
  EXPECT_EQ(use.at("declaration"), 1);
  EXPECT_EQ(use.at("is_declaration"), false);
  // var_insert 3:9 is the ';' that ends "var x: m;".
  EXPECT_EQ(a.at("scopes").at(0).at("var_insert"), (nlohmann::json{{"line", 3}, {"column", 9}}));
  // The first expression is "x + 1", which is in m because number takes the other operand's unit.
  EXPECT_EQ(a.at("expressions").at(0).at("unit"), "m");
  EXPECT_EQ(a.at("assignments").at(0).at("target_unit"), "m");
  // The program has no call, so calls is present but empty.
  EXPECT_TRUE(a.at("calls").empty());
}

}  // namespace
