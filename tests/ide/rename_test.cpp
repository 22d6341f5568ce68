// Renames on generated programs: every rename that the editor layer
// accepts, once applied and compiled again, leaves a program that means
// what it meant: the same diagnostics, and every occurrence denoting the
// same declaration as before. The programs have globals, units, procedures
// whose formals and locals share names with globals and with each other,
// and a procedure's own unit that hides the program's.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "unitc/ide.h"

namespace {

// Builds a small random program from a seed, so each seed always yields the same text: globals a,
// b of unit m, c a number and t of unit s, then procedures p1 and p2 whose formals and locals
// reuse global names (p1's local a hides the global a) and each other's (l1 is local to both).
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::string program() {
    std::string text = "program gen;\nunits m, s;\nvar a, b : m; c : number; t : s;\n";
    // Half the seeds give p1 its own unit m, so its locals and any {m} literal inside it denote
    // that unit instead of the program's.
    text += procedure("p1", {"x", "y"}, {"l1", "a"}, pick(2) == 0);
    text += procedure("p2", {"z"}, {"k", "l1"}, false);
    text += "begin\n";
    std::vector<std::string> names = {"a", "b", "c", "t"};
    for (int i = 0; i < 4; ++i) text += "  " + statement(names, {"p1(a, b)", "p2(c)", "p1(t, c)"}) + ";\n";
    return text + "  c := 0\nend.\n";
  }

 private:
  std::string procedure(const std::string &name, const std::vector<std::string> &formals,
                        const std::vector<std::string> &locals, bool own_unit) {
    std::string text = "procedure " + name + "(";
    // The first name gets no separator, so formals ["x", "y"] give "p1(x, y)".
    for (std::size_t i = 0; i < formals.size(); ++i) text += (i ? ", " : "") + formals[i];
    text += ");\n";
    if (own_unit) text += "units m;\n";
    text += "var ";
    for (std::size_t i = 0; i < locals.size(); ++i) text += (i ? ", " : "") + locals[i];
    text += " : m;\nbegin\n";
    std::vector<std::string> names = formals;
    names.insert(names.end(), locals.begin(), locals.end());
    // A body draws on its formals, its locals and the globals b, c and t, so a name can denote a
    // formal, a local or a global depending on where it is written.
    names.insert(names.end(), {"b", "c", "t"});
    // Only p2 calls p1; p1's sole choice of call is an assignment, so no procedure calls itself.
    std::vector<std::string> calls = {name == "p2" ? "p1(z, k)" : "c := c"};
    for (int i = 0; i < 3; ++i) text += "  " + statement(names, calls) + ";\n";
    return text + "  c := c\nend;\n";
  }

  std::string statement(const std::vector<std::string> &names, const std::vector<std::string> &calls) {
    // The four forms are equally likely; mixing names of units m, s and number makes unit
    // diagnostics common, and a rename must keep those too.
    switch (pick(4)) {
      case 0: return calls[static_cast<std::size_t>(pick(static_cast<int>(calls.size())))];
      case 1: return any(names) + " := " + any(names) + " + " + any(names);
      case 2: return "if " + any(names) + " > " + any(names) + " then " + any(names) + " := {m} 1";
      default: return any(names) + " := " + any(names);
    }
  }

  std::string any(const std::vector<std::string> &names) {
    return names[static_cast<std::size_t>(pick(static_cast<int>(names.size())))];
  }

  // Draws uniformly from 0 to n - 1; n must be positive.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::mt19937 rng_;
};

// Counts diagnostics by code alone, because a rename that changes a name's length moves the spans
// of later diagnostics.
std::map<std::string, int> codes(const unitc::Result &r) {
  std::map<std::string, int> count;
  for (const auto &d : r.diagnostics) ++count[d.code];
  return count;
}

TEST(Rename, AnAcceptedRenameKeepsWhatTheProgramMeans) {
  // The candidates include names already in use, which provoke clashes and capture, spellings that
  // differ only in case, and one name used nowhere.
  const std::vector<std::string> candidates = {"a", "b", "c", "t", "m", "s", "x", "y", "z", "k", "l1",
                                               "p1", "p2", "fresh", "Y", "P_1"};
  int accepted = 0, refused = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    unitc::ide::Program program(Generator(seed).program());
    const auto &analysis = program.analysis();
    for (std::size_t id = 0; id < analysis.declarations.size(); ++id) {
      const auto &d = analysis.declarations[id];
      if (unitc::ide::is_predefined(d)) continue;
      for (const auto &name : candidates) {
        std::vector<unitc::ide::Edit> edits;
        // The rename is asked at the start of the declaration itself; the edits are used only when
        // the check says ok.
        auto check = unitc::ide::rename(program, d.span.begin, name, edits);
        if (check.status != unitc::ide::RenameCheck::Status::ok) {
          ++refused;
          continue;
        }
        ++accepted;
        unitc::ide::Program after(unitc::ide::apply(program, edits));
        std::string what = "seed " + std::to_string(seed) + ": " + d.name + " renamed " + name + "\n" + after.text();
        ASSERT_EQ(codes(after.result()), codes(program.result())) << what;
        const auto &before_uses = analysis.occurrences;
        const auto &after_uses = after.analysis().occurrences;
        // Occurrences are compared by index, which holds because a rename changes spellings but
        // not the order of uses in the text.
        ASSERT_EQ(after_uses.size(), before_uses.size()) << what;
        for (std::size_t o = 0; o < before_uses.size(); ++o)
          ASSERT_EQ(after_uses[o].declaration, before_uses[o].declaration)
              << what << "\noccurrence " << before_uses[o].spelling << " at line " << before_uses[o].span.begin.line;
      }
    }
  }
  // Both kinds happen, or the programs do not exercise the check.
  EXPECT_GT(accepted, 100);
  EXPECT_GT(refused, 100);
}

// The refusals that keep a procedure's name apart from its own formals
// and locals, which the compiler would take as duplicates.
TEST(Rename, TheProcedureAndItsOwnNamesStayApart) {
  const std::string text =
      "program p;\nvar g : number;\nprocedure q(f);\nvar l : number;\nbegin\n  l := f\nend;\n"
      "begin\n  q(g)\nend.\n";
  unitc::ide::Program program(text);
  struct Case {
    unitc::Position at;
    std::string new_name;
    // A refusal is matched as a substring of the check's message.
    std::string refusal;  // "" when accepted
  } cases[] = {
      {{6, 3}, "Q", "same name as the procedure q it is declared in"},
      {{3, 13}, "q", "same name as the procedure q it is declared in"},
      {{3, 11}, "L", "same name as l, declared in q"},
      {{3, 11}, "f", "same name as f, declared in q"},
      {{3, 11}, "r", ""},
      {{6, 3}, "g", ""},
      {{9, 5}, "l", ""},
      {{9, 5}, "f", ""},
  };
  // Renaming g to l or f is accepted because q's body never uses g, so no use of it can be
  // captured by q's own names.
  for (const auto &c : cases) {
    std::vector<unitc::ide::Edit> edits;
    auto check = unitc::ide::rename(program, c.at, c.new_name, edits);
    if (c.refusal.empty()) {
      EXPECT_EQ(check.status, unitc::ide::RenameCheck::Status::ok) << c.new_name << ": " << check.message;
    } else {
      EXPECT_EQ(check.status, unitc::ide::RenameCheck::Status::refused) << c.new_name;
      EXPECT_NE(check.message.find(c.refusal), std::string::npos) << c.new_name << ": " << check.message;
    }
  }
}

}  // namespace
