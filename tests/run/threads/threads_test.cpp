// compile() and run() from four threads at once: each thread compiles the
// examples and runs them, traced and not, and also runs the compilations
// that all threads share. Every result must equal the one a single thread
// got. Built with ThreadSanitizer (see CMakeLists.txt), which reports any
// data race between the calls.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "unitc/unitc.h"

namespace {

struct Outcome {
  std::string listing;
  std::string run;  // how it ended, its values, and its trace
  bool operator==(const Outcome &) const = default;
};

std::string read_file(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string run_text(const unitc::Result &compiled, bool traced) {
  unitc::RunOptions options;
  options.max_steps = 100000;
  std::string trace;
  if (traced) options.trace = [&trace](std::string_view line) { (trace += line) += '\n'; };
  unitc::RunResult r = unitc::run(compiled, options);
  return std::to_string(static_cast<int>(r.outcome)) + " " + r.message + " " + std::to_string(r.steps) +
         "\n" + unitc::format_values(r) + trace;
}

Outcome compile_and_run(const std::string &source) {
  unitc::Result r = unitc::compile(unitc::Source::bytes(source));
  return Outcome{r.listing, run_text(r, false) + run_text(r, true)};
}

}  // namespace

int main() {
  std::vector<std::string> sources;
  for (const auto &entry : std::filesystem::directory_iterator(UNITC_EXAMPLES_DIR))
    if (entry.path().extension() == ".u") sources.push_back(read_file(entry.path()));
  if (sources.empty()) {
    std::fprintf(stderr, "no examples in %s\n", UNITC_EXAMPLES_DIR);
    return 1;
  }
  std::vector<Outcome> expected;
  std::vector<unitc::Result> shared;
  for (const std::string &s : sources) {
    expected.push_back(compile_and_run(s));
    shared.push_back(unitc::compile(unitc::Source::bytes(s)));
  }

  constexpr int THREADS = 4, ROUNDS = 3;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int k = 0; k < THREADS; ++k) {
    threads.emplace_back([&, k] {
      for (int round = 0; round < ROUNDS; ++round) {
        for (std::size_t i = 0; i < sources.size(); ++i) {
          std::size_t j = (i + static_cast<std::size_t>(k)) % sources.size();  // a different order each
          if (!(compile_and_run(sources[j]) == expected[j])) ++wrong;
          bool traced_first = k % 2 == 1;
          std::string first = run_text(shared[j], traced_first);
          std::string second = run_text(shared[j], !traced_first);
          if ((traced_first ? second + first : first + second) != expected[j].run) ++wrong;
        }
      }
    });
  }
  for (std::thread &t : threads) t.join();
  if (wrong > 0) {
    std::fprintf(stderr, "%d results differ from a single thread's\n", wrong.load());
    return 1;
  }
  std::printf("%d threads, %zu programs, %d rounds: the same results as one thread\n", THREADS,
              sources.size(), ROUNDS);
  return 0;
}
