// Fixes on a long program: each one offered is checked by compiling the
// whole program with it, so one call checks about a megabyte's worth and
// leaves the rest to later calls, which offer what was checked at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unitc/ide.h"

namespace {

std::vector<std::string> titles(const std::vector<unitc::ide::Fix> &fixes) {
  std::vector<std::string> found;
  for (const auto &f : fixes) found.push_back(f.title + " @" + std::to_string(f.edits.at(0).span.begin.line));
  return found;
}

TEST(Fixes, ALongProgramIsCheckedAMegabyteAtATime) {
  // Two mistakes with a fix each, a megabyte of comment between them.
  std::string text = "program p;\nunits m, s;\nvar d : m; t : s;\nbegin\n  d := t;\n(* ";
  text += std::string(std::size_t{1} << 20, 'x');
  text += " *)\n  d := t\nend.\n";
  using Titles = std::vector<std::string>;
  const unitc::Position first{1, 1}, last{99, 1}, line_start{7, 1}, line_end{7, 99};
  {
    unitc::ide::Program program(text);
    EXPECT_EQ(titles(unitc::ide::fixes(program, first, last)), (Titles{"Cast the right-hand side to m @5"}));
    // The first is kept; the second is checked now.
    EXPECT_EQ(titles(unitc::ide::fixes(program, first, last)),
              (Titles{"Cast the right-hand side to m @5", "Cast the right-hand side to m @7"}));
  }
  // Asked for the second alone, it is checked at once.
  unitc::ide::Program program(text);
  EXPECT_EQ(titles(unitc::ide::fixes(program, line_start, line_end)), (Titles{"Cast the right-hand side to m @7"}));
  // A short program has every fix checked in one call.
  unitc::ide::Program small("program p;\nunits m, s;\nvar d : m; t : s;\nbegin\n  d := t;\n  d := t\nend.\n");
  EXPECT_EQ(titles(unitc::ide::fixes(small, first, last)),
            (Titles{"Cast the right-hand side to m @5", "Cast the right-hand side to m @6"}));
}

}  // namespace
