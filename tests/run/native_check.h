// The native engine against the interpreter: every program that a run test
// runs is kept with its options and the interpreter's result, and when the
// test program ends all of them are translated into one C file, compiled
// once and run natively. Each must end as the interpreter's run ended: the
// same outcome, message, triple and place, steps and final values. Where
// no C compiler can be run, this says so and checks nothing.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "unitc/native.h"
#include "unitc/unitc.h"

namespace runtest {

// The tests compile at -O0: the C has no undefined behaviour, so the level
// changes no result (the command's own tests run the -O2 objects, and one
// test runs the translation under UBSan), and -O2 takes the C compiler
// several times as long on thousands of programs.
inline unitc::NativeOptions native_test_options() {
  unitc::NativeOptions options;
  options.cache_dir = UNITC_NATIVE_CACHE;
  options.flags = {"-O0"};
  return options;
}

// The fields of a RunResult that either engine must give alike.
inline void expect_same_result(const unitc::RunResult &native, const unitc::RunResult &expected) {
  EXPECT_EQ(static_cast<int>(native.outcome), static_cast<int>(expected.outcome)) << native.message;
  EXPECT_EQ(native.message, expected.message);
  EXPECT_EQ(native.over_max_cells, expected.over_max_cells);
  EXPECT_EQ(native.triple, expected.triple);
  EXPECT_EQ(native.where.line, expected.where.line);
  EXPECT_EQ(native.where.column, expected.where.column);
  EXPECT_EQ(native.steps, expected.steps);
  EXPECT_EQ(unitc::format_values(native), unitc::format_values(expected));
}

struct NativeCase {
  unitc::Result compiled;
  unitc::RunOptions options;
  unitc::RunResult expected;
  bool again = false;  // the program of the case before, under other options
};

inline std::deque<NativeCase> &native_cases() {
  static std::deque<NativeCase> cases;
  return cases;
}

// Keep one program in this many (a test that runs thousands sets it).
inline int &native_every() {
  static int every = 1;
  return every;
}

inline void native_later(const unitc::Result &compiled, const unitc::RunOptions &options,
                         const unitc::RunResult &expected) {
  static long seen = 0;
  if (seen++ % native_every() == 0) native_cases().push_back({compiled, options, expected});
}

// Programs per compiled object; two objects are compiled at once.
constexpr std::size_t NATIVE_BATCH = 250;

// Runs the kept programs natively; false when no C compiler can be run.
inline bool compare_native(const std::deque<NativeCase> &cases) {
  auto build = [&](std::size_t from) {
    std::vector<const unitc::Result *> programs;
    for (std::size_t k = from; k < cases.size() && k < from + NATIVE_BATCH; ++k)
      if (!cases[k].again || k == from) programs.push_back(&cases[k].compiled);
    return std::make_unique<unitc::NativeModule>(programs, native_test_options());
  };
  try {
    std::future<std::unique_ptr<unitc::NativeModule>> next;
    if (!cases.empty()) next = std::async(std::launch::async, build, 0);
    for (std::size_t from = 0; from < cases.size(); from += NATIVE_BATCH) {
      std::unique_ptr<unitc::NativeModule> module = next.get();
      if (from + NATIVE_BATCH < cases.size()) next = std::async(std::launch::async, build, from + NATIVE_BATCH);
      std::size_t program = 0;
      for (std::size_t k = from; k < cases.size() && k < from + NATIVE_BATCH; ++k) {
        if (k > from && !cases[k].again) ++program;
        SCOPED_TRACE("program " + std::to_string(k) + " of the native runs");
        expect_same_result(module->run(program, cases[k].options), cases[k].expected);
        if (testing::Test::HasFailure()) return true;
      }
    }
  } catch (const unitc::NativeError &e) {
    if (e.kind != unitc::NativeError::Kind::no_compiler) {
      ADD_FAILURE() << e.what();
      return true;
    }
    std::printf("native engine not checked: %s\n", e.what());
    return false;
  }
  return true;
}

class NativeCheck : public testing::Environment {
 public:
  void TearDown() override { compare_native(native_cases()); }
};

inline const bool native_check_registered = (testing::AddGlobalTestEnvironment(new NativeCheck), true);

}  // namespace runtest
