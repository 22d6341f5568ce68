// Fixes on a long program: each one offered is checked by compiling the
// program with it (from a checkpoint near its edit to one where nothing
// differs any more), and one call compiles a bounded amount, leaving the
// rest to later calls, which offer what was checked at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "unitc/ide.h"

namespace {

std::vector<std::string> titles(const std::vector<unitc::ide::Fix> &fixes) {
  std::vector<std::string> found;
  for (const auto &f : fixes) found.push_back(f.title + " @" + std::to_string(f.edits.at(0).span.begin.line));
  return found;
}

TEST(Fixes, ALongProgramIsCheckedAPieceAtATime) {
  // Three mistakes with a fix each, each followed by a megabyte of comment:
  // each one's check reads through its comment (no token, no checkpoint).
  const std::string comment = "(* " + std::string(std::size_t{1} << 20, 'x') + " *)\n";
  std::string text = "program p;\nunits m, s;\nvar d : m; t : s;\nbegin\n";
  for (int k = 0; k < 3; ++k) text += "  d := t;\n" + comment;
  text += "end.\n";
  using Titles = std::vector<std::string>;
  const Titles all{"Cast the right-hand side to m @5", "Cast the right-hand side to m @7",
                   "Cast the right-hand side to m @9"};
  const unitc::Position first{1, 1}, last{99, 1}, line_start{9, 1}, line_end{9, 99};
  {
    // The first check runs to its end; the second one spends the budget.
    unitc::ide::Program program(text);
    EXPECT_EQ(titles(unitc::ide::fixes(program, first, last)), (Titles{all[0], all[1]}));
    // Those are kept; the third is checked now.
    EXPECT_EQ(titles(unitc::ide::fixes(program, first, last)), all);
  }
  // Asked for the third alone, it is checked at once.
  unitc::ide::Program program(text);
  EXPECT_EQ(titles(unitc::ide::fixes(program, line_start, line_end)), Titles{all[2]});
  // A short program has every fix checked in one call.
  unitc::ide::Program small("program p;\nunits m, s;\nvar d : m; t : s;\nbegin\n  d := t;\n  d := t\nend.\n");
  EXPECT_EQ(titles(unitc::ide::fixes(small, first, last)),
            (Titles{"Cast the right-hand side to m @5", "Cast the right-hand side to m @6"}));
}


// Fixes checked from checkpoints, against the same fixes checked by
// compiling the whole edited program, on generated programs of tens of
// kilobytes (several checkpoints each): mistakes with fixes in the main
// program and in procedures with and without a var part, nested statements
// and long comments across checkpoints, syntax errors, a code table full
// or not, line ends LF or CR LF.
class MistakeGenerator {
 public:
  explicit MistakeGenerator(unsigned seed) : rng_(seed), sparse_(seed % 2 == 0), crlf_(seed % 3 == 0) {}

  std::string program() {
    std::string text = "program gen;\nunits m alias (metre), s, kg;\nconst c1 = 3 m;\nvar a, b : m; t : s; n : number;\n"
                       "  w : kg; arr : array [1..5] of m;\n";
    text += procedure("p1(x, y)", true);
    text += procedure("p2(z)", false);
    text += "begin\n";
    const int statements = sparse_ ? 60 : 2500;
    for (int i = 0; i < statements; ++i) {
      if (sparse_ || pick(10) == 0) text += "  (* " + std::string(static_cast<std::size_t>(pick(sparse_ ? 3000 : 400)), 'c') + " *)\n";
      text += "  " + statement(2) + ";\n";
    }
    text += "  n := 0\nend.\n";
    if (!crlf_) return text;
    std::string crlf;
    for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return crlf;
  }

 private:
  std::string procedure(const std::string &heading, bool var_part) {
    std::string text = "procedure " + heading + ";\n";
    if (var_part) text += "var l : m;\n";
    text += "begin\n";
    for (int i = 0; i < 6; ++i) text += "  " + statement(1) + ";\n";
    return text + "  n := n\nend;\n";
  }

  std::string statement(int depth) {
    static const char *names[] = {"a", "b", "t", "n", "w", "c1", "arr[2]"};
    static const char *mistakes[] = {"a := t",          "a := b + t",   "t := {s} (a * 2) + b", "missing1 := a",
                                     "a := missing2 + b", "b := m + a", "a := := b",            "missing1 := missing1",
                                     "arr[1] := t - w"};
    auto any = [&] { return std::string(names[pick(7)]); };
    switch (pick(depth > 0 ? 8 : 5)) {
      case 0: case 1: return mistakes[pick(9)];
      case 2: return "a := " + any() + " + {m} " + std::to_string(pick(99));
      case 3: return "n := n + 1";
      case 4: return "p1(a, b)";
      case 5: return "while " + any() + " < " + any() + " do\n  begin\n    " + statement(depth - 1) + ";\n    " + statement(depth - 1) + "\n  end";
      case 6: return "if " + any() + " > " + any() + " then " + statement(depth - 1) + " else " + statement(depth - 1);
      default: return "for n := 1 to 3 do begin " + statement(depth - 1) + "; " + statement(depth - 1) + " end";
    }
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::mt19937 rng_;
  bool sparse_, crlf_;
};

// What a fix list says: each fix's diagnostic, title and edits.
std::vector<std::string> described(const std::vector<unitc::ide::Fix> &fixes) {
  std::vector<std::string> found;
  for (const auto &f : fixes) {
    std::string s = std::to_string(f.diagnostic) + " " + f.title;
    for (const auto &e : f.edits) s += " @" + std::to_string(e.span.begin.line) + ":" + std::to_string(e.span.begin.column) + "+" + e.text;
    found.push_back(s);
  }
  return found;
}

TEST(Fixes, CheckedFromCheckpointsAsByWholeCompilations) {
  int offered = 0, refused = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const std::string text = MistakeGenerator(seed).program();
    unitc::ide::Program fast(text);
    ASSERT_TRUE(fast.result().checkpoints) << seed;
    unitc::CompileOptions options;
    options.analysis = true;
    unitc::ide::Program whole(text, unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::none(), options));
    // The compilation that keeps checkpoints reports what any other does.
    const auto &diagnostics = fast.result().diagnostics;
    ASSERT_EQ(diagnostics.size(), whole.result().diagnostics.size()) << seed;
    ASSERT_LT(diagnostics.size(), std::size_t{10000}) << seed;
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
      const auto &d = diagnostics[i], &w = whole.result().diagnostics[i];
      ASSERT_TRUE(d.code == w.code && d.span == w.span && d.detail == w.detail) << seed << " diagnostic " << i;
    }
    ASSERT_EQ(fast.result().code.size(), whole.result().code.size()) << seed;
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
      const auto &d = diagnostics[i];
      auto checked = described(unitc::ide::fixes(fast, d.span.begin, d.span.end));
      ASSERT_EQ(checked, described(unitc::ide::fixes(whole, d.span.begin, d.span.end)))
          << "seed " << seed << ", diagnostic " << i << " (" << d.code << " at " << d.span.begin.line << ":"
          << d.span.begin.column << ")";
      bool fixable = d.code == "unmatched-units" || d.code == "undefined-target" || d.code == "not-a-value";
      if (fixable) (checked.empty() ? refused : offered) += 1;
    }
  }
  // Both verdicts happen, or the programs do not exercise the check.
  EXPECT_GT(offered, 50);
  EXPECT_GT(refused, 50);
}

// A cast changes nothing past its statement: its check compiles from the
// checkpoint before it to the one after it, not the rest of the program.
TEST(Fixes, ACastInALongProgramIsCheckedNearIt) {
  std::string text = "program p;\nunits m, s;\nvar d : m; t : s;\nbegin\n";
  // Statements that emit no code, so that the code table never fills.
  while (text.size() < (std::size_t{1} << 20)) text += "  begin end;\n  ;\n";
  text += "  d := t;\n";
  const int line = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  while (text.size() < (std::size_t{2} << 20)) text += "  begin end;\n  ;\n";
  text += "  d := t\nend.\n";
  unitc::ide::Program program(text);
  const unitc::Position at{line, 3};
  auto found = unitc::ide::fixes(program, at, unitc::Position{line, 99});
  ASSERT_EQ(titles(found), (std::vector<std::string>{"Cast the right-hand side to m @" + std::to_string(line)}));
  std::vector<unitc::Insertion> insertions;
  for (const auto &e : found[0].edits) insertions.push_back({program.offset(e.span.begin), e.span.begin, e.text});
  auto edited = unitc::compile_edited(program.result(), text, unitc::ide::apply(program, found[0].edits), insertions,
                                      unitc::Position{line, 3});
  ASSERT_TRUE(edited);
  EXPECT_LT(edited->compiled, std::size_t{64} << 10);
  EXPECT_EQ(edited->reported, edited->last - edited->first - 1);
}

// A name declared at the top changes every later use of it: the edited
// compilation runs to the end, though the code table is the same at every
// checkpoint (it fills early, with the same triples).
TEST(Fixes, ADeclarationIsCompiledToTheEnd) {
  std::string text = "program p;\nvar a : number; b : number;\nbegin\n";
  for (int i = 0; i < 3000; ++i) text += "  a := a + 1;\n";
  text += "  zz := a\nend.\n";
  unitc::CompileOptions options;
  options.checkpoints = true;
  unitc::Result r = unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::none(), options);
  // Between two declarations, after the one of a, so that a keeps its cell
  // and the code is the same.
  const std::size_t at = text.find("a : number;") + 11;
  const unitc::Insertion declaration{at, {2, 16}, " zz : number;"};
  std::string edited = text;
  edited.insert(at, declaration.text);
  auto e = unitc::compile_edited(r, text, edited, {declaration}, unitc::Position{});
  ASSERT_TRUE(e);
  EXPECT_EQ(e->last, r.diagnostics.size() + r.diagnostics_omitted);
  const auto &codes = unitc::diagnostic_codes();
  const std::size_t undefined = static_cast<std::size_t>(
      std::find_if(codes.begin(), codes.end(), [](const auto &c) { return std::string(c.code) == "undefined-target"; }) -
      codes.begin());
  EXPECT_EQ(e->original_counts[undefined], 1);
  EXPECT_EQ(e->counts[undefined], 0);
  EXPECT_EQ(e->reported, e->last - e->first - 1);
  // Given 8 KB, it gives up at the first checkpoint past them.
  auto limited = unitc::compile_edited(r, text, edited, {declaration}, unitc::Position{}, 8192);
  ASSERT_TRUE(limited);
  EXPECT_FALSE(limited->finished);
  EXPECT_GT(limited->compiled, std::size_t{8192});
  EXPECT_LT(limited->compiled, std::size_t{3 * 8192});
  EXPECT_TRUE(e->finished);
}

// An editor's question on every move of the cursor gets the fixes whose
// checks are short; a declaration's, which compiles to the end of a
// megabyte, is left and checked later, and offered from then on, as a
// request that waits for it offers it at once.
TEST(Fixes, AQuickQuestionLeavesALongCheckForLater) {
  std::string text = "program p;\nunits m, s;\nvar d : m; t : s;\nbegin\n";
  while (text.size() < (std::size_t{1} << 20)) text += "  begin end;\n";
  const int line = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  text += "  zz := d; d := t\nend.\n";
  const unitc::Position from{line, 1}, to{line, 99};
  using Titles = std::vector<std::string>;
  const std::string n = std::to_string(line);
  const Titles both{"Declare zz : number @3", "Cast the right-hand side to m @" + n};
  unitc::ide::Program waited(text);
  EXPECT_EQ(titles(unitc::ide::fixes(waited, from, to)), both);

  unitc::ide::Program program(text);
  const auto quick = unitc::ide::FixChecking::within_budget;
  EXPECT_EQ(titles(unitc::ide::fixes(program, from, to, quick)), Titles{"Cast the right-hand side to m @" + n});
  EXPECT_TRUE(unitc::ide::check_left_fixes(program));
  EXPECT_FALSE(unitc::ide::check_left_fixes(program));
  EXPECT_EQ(titles(unitc::ide::fixes(program, from, to, quick)), both);
  // Nothing is left once every check is made.
  EXPECT_FALSE(unitc::ide::check_left_fixes(program));
}

// In the dimensional mode (no checkpoints) a fix is checked by compiling
// the whole program, its diagnostics counted by code beyond the 10 000
// kept: a program with more than those still gets its fixes.
TEST(Fixes, ManyDiagnosticsInTheDimensionalModeStillHaveFixes) {
  std::string text = "program p;\nunits m, s;\nvar d : m; t : s;\nbegin\n  d := t;\n";
  for (int i = 0; i < 10500; ++i) text += "  d := d + t;\n";
  text += "  d := d\nend.\n";
  unitc::ide::Program program(text, unitc::UnitsMode::dimensional);
  ASSERT_GT(program.result().diagnostics_omitted, std::size_t{0});
  EXPECT_EQ(titles(unitc::ide::fixes(program, {5, 1}, {5, 99})), (std::vector<std::string>{"Cast the right-hand side to m @5"}));
}

}  // namespace
