// The two units modes side by side: each statement compiled in a program
// that declares base and derived units, in the standard mode (the
// language's rule, which must not move) and in the dimensional mode (units
// as products of base units); the unit the right-hand side gets and the
// warnings drawn, in both. Then the units pragma's faults, each at its
// place, and what the mode adds to the analysis and the listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "report/json.h"
#include "unitc/unitc.h"

namespace {

using unitc::UnitsMode;

unitc::Result compile_in(UnitsMode mode, const std::string &source) {
  unitc::CompileOptions options;
  options.analysis = true;
  options.units = mode;
  return unitc::compile(unitc::Source::bytes(source), unitc::ListingSink::to_string(), options);
}

// Every diagnostic as "LINE:COLUMN detail", joined by " | ".
std::string diagnostics_of(const unitc::Result &r) {
  std::string out;
  for (const unitc::Diagnostic &d : r.diagnostics) {
    if (!out.empty()) out += " | ";
    out += std::to_string(d.span.begin.line) + ':' + std::to_string(d.span.begin.column) + ' ' + d.detail;
  }
  return out;
}

// Line 3 holds the pragma; the names are written in several spellings,
// as the language allows (case, underscores).
const char *const PRELUDE =
    "program table;\n"
    "units m alias (metre), s, kg, mps, area, j, nm, hz;\n"
    "(*$units M_P_S = m/s; Area = metre^2; j = kg*m^2/s^2; nm = kg * m^2 / s ^ 2; hz = 1/s *)\n"
    "const c = 5 m; k = 3;\n"
    "var d, w : m; t : s; v : mps; a : area; e : j; n : nm; f : hz; x : kg; i : number;\n"
    "procedure p(q);\n"
    "begin\n"
    "  ";
// Line 8 is the procedure's statement, line 11 the main program's.
const char *const MIDDLE = "\nend;\nbegin\n  ";
const char *const END = "\nend.\n";

struct Case {
  const char *why;
  const char *in_procedure;  // the procedure's statement ("" for none)
  const char *statement;     // the main program's
  // The unit of the last assignment's right-hand side, and the
  // diagnostics: in the standard mode, then in the dimensional mode.
  const char *standard_unit, *standard_diagnostics;
  const char *dimensional_unit, *dimensional_diagnostics;
};

const Case CASES[] = {
    {"a product of lengths is an area, not a length", "", "d := w * d",
     "m", "", "area", "11:5 unmatched units: m and area (m^2)"},
    {"a product assigned to an area", "", "a := w * d",
     "m", "11:5 unmatched units: area and m", "area", ""},
    {"a distance over a time is a speed", "", "v := d / t",
     "number", "11:10 unmatched units: m and s", "mps", ""},
    {"an inverted speed has no name and does not fit", "", "v := t / d",
     "number", "11:10 unmatched units: s and m", "s/m", "11:5 unmatched units: mps (m/s) and s/m"},
    {"two names with one definition fit", "", "e := n",
     "nm", "11:5 unmatched units: j and nm", "nm", ""},
    {"a product of base units finds the declared name", "", "e := x * w * w / t / t",
     "s", "11:10 unmatched units: kg and m | 11:18 unmatched units: m and s | 11:5 unmatched units: j and s",
     "j", ""},
    {"a length plus a count", "", "d := d + i",
     "m", "", "m", "11:10 unmatched units: m and number"},
    {"a literal takes the unit of its place in a sum", "", "d := d + 5",
     "m", "", "m", ""},
    {"a literal assigned takes the variable's unit", "", "v := 0",
     "number", "", "mps", ""},
    {"a literal is a pure number in a product", "", "d := 2 * d % 7",
     "m", "", "m", ""},
    {"one over a time is a frequency", "", "f := 1 / t",
     "s", "11:5 unmatched units: hz and s", "hz", ""},
    {"a unitless constant is a count", "", "d := c * k + c",
     "m", "", "m", ""},
    {"a constant with a unit divided by itself is a number", "", "i := c / c",
     "m", "", "number", ""},
    {"a cast stays the unchecked way out", "", "d := {m} (t * t)",
     "m", "", "m", ""},
    {"comparisons are checked in the dimensional mode only", "", "if d < t then i := 1",
     "number", "", "number", "11:8 unmatched units: m and s"},
    {"a literal in a comparison takes the other side's unit", "", "while d >= 10 do d := d - 1",
     "m", "", "m", ""},
    {"a for loop's start and limit are compared with its counter", "", "for i := 1 to d do i := i",
     "number", "", "number", "11:7 unmatched units: number and m"},
    {"a formal's unit is its argument's: nothing about it is checked", "q := q * d + t", "p(d)",
     "number", "8:14 unmatched units: m and s", "s", ""},
    {"a sum that does not fit keeps its left unit: one mistake, one warning", "", "d := d + t * 1",
     "number", "11:10 unmatched units: m and s", "m", "11:10 unmatched units: m and s"},
};

std::string last_value_unit(const unitc::Result &r) {
  return r.analysis.assignments.empty() ? "-" : r.analysis.assignments.back().value_unit;
}

TEST(Dimensional, StatementsInBothModes) {
  for (const Case &k : CASES) {
    SCOPED_TRACE(k.why);
    std::string source = std::string(PRELUDE) + k.in_procedure + MIDDLE + k.statement + END;
    unitc::Result standard = compile_in(UnitsMode::standard, source);
    unitc::Result dimensional = compile_in(UnitsMode::dimensional, source);
    EXPECT_EQ(last_value_unit(standard), k.standard_unit);
    EXPECT_EQ(last_value_unit(dimensional), k.dimensional_unit);
    EXPECT_EQ(diagnostics_of(standard), k.standard_diagnostics);
    EXPECT_EQ(diagnostics_of(dimensional), k.dimensional_diagnostics);
  }
}

// The pragma's faults: each a warning at the place of what is wrong, the
// rest of the pragma still applied; in the standard mode the pragma is a
// comment and draws nothing.
struct PragmaCase {
  const char *why;
  const char *source;
  const char *diagnostics;
  const char *codes;  // the diagnostics' codes, in order
};

const PragmaCase PRAGMA_CASES[] = {
    {"a right side cut short", "units m, s, v;\n(*$units v = m/ *)",
     "2:17 units pragma: expected a unit name or 1, found the end of the pragma", "pragma-malformed"},
    {"no '='", "units m, s, v;\n(*$units v m/s *)", "2:12 units pragma: expected '=' after 'v', found 'm'", "pragma-malformed"},
    {"an exponent that is no number", "units m, a;\n(*$units a = m^x *)",
     "2:16 units pragma: expected a whole number after '^', found 'x'", "pragma-malformed"},
    {"two names in a row", "units m, s, v;\n(*$units v = m s *)",
     "2:16 units pragma: expected '*', '/' or ';', found 's'", "pragma-malformed"},
    {"a name nobody declared, on either side", "units m, v;\n(*$units q = m; v = m/z *)",
     "2:10 units pragma: undefined unit name 'q' | 2:23 units pragma: undefined unit name 'z'", "pragma-undefined-unit pragma-undefined-unit"},
    {"a variable is no unit", "units m, v;\nvar d : m;\n(*$units v = d *)", "3:14 units pragma: 'd' is not a unit", "pragma-not-a-unit"},
    {"a unit defined twice; the first definition stays", "units m, s, v;\n(*$units v = m/s; V = m *)",
     "2:19 units pragma: 'V' is defined twice", "pragma-defined-twice"},
    {"a unit in terms of itself", "units m, v;\n(*$units v = v*m *)",
     "2:10 units pragma: 'v' is defined in terms of itself", "pragma-circular"},
    {"a unit in terms of itself through another", "units m, a, b;\n(*$units a = b/m;\n  b = a*m *)",
     "3:3 units pragma: 'b' is defined in terms of itself", "pragma-circular"},
    {"number stays no unit at all", "units m;\n(*$units number = m *)", "2:10 units pragma: 'number' cannot be defined", "pragma-number"},
    {"a fault after a line break is placed on its own line", "units m, s, v;\n(*$units v = m/s;\n\n    s = 2 *)",
     "4:9 units pragma: expected a unit name or 1, found '2'", "pragma-malformed"},
    {"a pragma among the statements", "units m, v;\nvar d : m;\nbegin (*$units v = m *) d := 1 end.",
     "3:9 units pragma: units are defined among the declarations, before the statements", "pragma-misplaced"},
    {"a procedure's pragma defines the procedure's own units only",
     "units m;\nprocedure p;\nunits q;\n(*$units q = m^2; m = q *)\nbegin end;\nbegin end.",
     "4:19 units pragma: 'm' is not a unit of this units part", "pragma-outer-unit"},
    {"a comment that only starts like a pragma is a comment", "units m;\n(*$unitsx m = *)(* $units m = *)", "", ""},
};

TEST(Dimensional, PragmaFaultsAtTheirPlaces) {
  for (const PragmaCase &k : PRAGMA_CASES) {
    SCOPED_TRACE(k.why);
    std::string source = std::string("program p;\n") + k.source;
    if (source.find("begin") == std::string::npos) source += "\nbegin end.\n";
    // The program's own lines count from 1 at "program".
    std::string expected = k.diagnostics;
    std::string shifted;
    for (size_t at = 0; at < expected.size();) {
      size_t colon = expected.find(':', at);
      shifted += std::to_string(std::stoi(expected.substr(at, colon - at)) + 1);
      size_t next = expected.find(" | ", colon);
      shifted += expected.substr(colon, next == std::string::npos ? std::string::npos : next + 3 - colon);
      at = next == std::string::npos ? expected.size() : next + 3;
    }
    unitc::Result dimensional = compile_in(UnitsMode::dimensional, source);
    EXPECT_EQ(diagnostics_of(dimensional), shifted);
    std::string codes;
    for (const unitc::Diagnostic &d : dimensional.diagnostics) codes += (codes.empty() ? "" : " ") + d.code;
    EXPECT_EQ(codes, k.codes);
    EXPECT_EQ(diagnostics_of(compile_in(UnitsMode::standard, source)), "");
  }
}

// A pragma is found wherever the reads of the source fall: its "(*" and
// "$" on either side of the first read's end, or together.
TEST(Dimensional, PragmaAcrossTheEndOfARead) {
  const std::string head = "program p;\nunits m, s, mps;\n";
  const std::string rest = "(*$units mps = m/s *)\nvar d : m; t : s; v : mps;\nbegin v := d / t end.\n";
  for (size_t dollar = 8188; dollar <= 8196; ++dollar) {
    SCOPED_TRACE(dollar);
    std::string source = head + std::string(dollar - 2 - head.size(), ' ') + rest;
    ASSERT_EQ(source.find('$'), dollar);
    EXPECT_EQ(diagnostics_of(compile_in(UnitsMode::dimensional, source)), "");
  }
}

// The units of a procedure's pragma end with the procedure; a product
// inside it takes the first declared unit that fits.
TEST(Dimensional, ProcedureUnitsEndWithTheProcedure) {
  const std::string source =
      "program p;\nunits m, area;\n(*$units area = m^2 *)\nvar d : m; a : area;\n"
      "procedure q;\nunits sq;\n(*$units sq = m*m *)\nvar z : sq;\nbegin z := d * d; a := z end;\n"
      "procedure r;\nunits sq;\nvar z : sq;\nbegin z := d * d end;\n"
      "begin a := d * d end.\n";
  unitc::Result r = compile_in(UnitsMode::dimensional, source);
  // In r, sq is a base unit again.
  EXPECT_EQ(diagnostics_of(r), "13:9 unmatched units: sq and area (m^2)");
  std::vector<std::string> units;
  for (const unitc::Assignment &a : r.analysis.assignments) units.push_back(a.value_unit);
  EXPECT_EQ(units, (std::vector<std::string>{"area", "sq", "area", "area"}));
}

// What editors and the JSON see: an expression's unit with its base units
// and exponents, a unit's definition; the listing keeps its message text
// while the detail names both units.
TEST(Dimensional, AnalysisJsonAndListing) {
  const std::string source =
      "program p;\nunits m, s, kg, j;\n(*$units j = kg*m^2/s^2 *)\nvar w, h : m; t : s; x : kg; e : j;\n"
      "begin\n  e := x * w * h / (t * t);\n  h := w * h\nend.\n";
  unitc::Result r = compile_in(UnitsMode::dimensional, source);
  nlohmann::json doc = nlohmann::json::parse(unitc::compile_json(r, {.analysis = true}));
  EXPECT_EQ(doc["units"], "dimensional");
  std::vector<std::string> shown;
  for (const auto &x : doc["analysis"]["expressions"]) {
    std::string powers;
    for (const auto &p : x["dimension"]) powers += ' ' + p["unit"].get<std::string>() + '^' + std::to_string(p["exponent"].get<int>());
    shown.push_back(x["unit"].get<std::string>() + ':' + powers);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"kg*m: kg^1 m^1", "kg*m^2: kg^1 m^2", "s^2: s^2", "s^2: s^2",
                                             "j: kg^1 m^2 s^-2", "m^2: m^2"}));
  std::string definition;
  for (const auto &d : doc["analysis"]["declarations"])
    if (d["name"] == "j") definition = d["definition"];
  EXPECT_EQ(definition, "kg*m^2/s^2");
  EXPECT_EQ(diagnostics_of(r), "7:5 unmatched units: m and m^2");
  EXPECT_NE(r.listing.find("\nWarning: unmatched units\n"), std::string::npos);
  EXPECT_EQ(r.listing.find("unmatched units:"), std::string::npos);
  // The standard mode's document has neither.
  nlohmann::json standard = nlohmann::json::parse(
      unitc::compile_json(compile_in(UnitsMode::standard, source), {.analysis = true}));
  EXPECT_FALSE(standard.contains("units"));
  EXPECT_FALSE(standard["analysis"]["expressions"][0].contains("dimension"));
  EXPECT_FALSE(standard["analysis"]["declarations"][4].contains("definition"));
}

}  // namespace
