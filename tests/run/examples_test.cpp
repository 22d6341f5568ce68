// The programs in examples/ run to the final values written beside each
// (NAME.values; empty for a program that must not run).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/run/check.h"
#include "tests/run/compile.h"

namespace {

// Reads the whole file as bytes, with no newline translation, so the values compare byte for byte.
std::string read_file(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Examples, RunToTheirRecordedValues) {
  int checked = 0;
  for (const auto &entry : std::filesystem::directory_iterator(UNITC_EXAMPLES_DIR)) {
    std::filesystem::path source = entry.path();
    if (source.extension() != ".u") continue;
    std::filesystem::path values = std::filesystem::path(source).replace_extension(".values");
    SCOPED_TRACE(source.filename().string());
    ASSERT_TRUE(std::filesystem::exists(values)) << "no recorded values";
    std::string expected = read_file(values);
    runtest::Checked run = runtest::run_both(runtest::compile(read_file(source)));
    EXPECT_EQ(run.outcome(), expected.empty() ? "not_runnable" : "finished") << run.result.message;
    EXPECT_EQ(run.values(), expected);
    ++checked;
  }
  // Fails when the directory holds no programs, so a wrong directory cannot let the test pass
  // without checking anything.
  EXPECT_GT(checked, 0) << "no example found in " UNITC_EXAMPLES_DIR;
}

}  // namespace
