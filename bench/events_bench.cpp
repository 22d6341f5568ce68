// The cost of watching a compilation: each program compiled plainly and
// with its events recorded as the playground records them, alternately,
// and the median of the per-round ratios printed with both median times.
//
// Usage: unitc_events_bench [--rounds N] PROGRAM.u...
// (bench/bench.py writes its generated sources with --dir; the token-dense
// one is the hardest for the events.)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "unitc/event_record.h"
#include "unitc/unitc.h"

namespace {

double seconds_of(const std::string &text, bool watched, std::size_t *events) {
  auto start = std::chrono::steady_clock::now();
  unitc::EventRecord record(text.size());
  unitc::CompileOptions options;
  if (watched) options.record = &record;
  unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::to_string(), options);
  if (events) *events = record.events;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  int rounds = 5;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else files.push_back(a);
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: unitc_events_bench [--rounds N] PROGRAM.u...\n");
    return 64;
  }
  std::printf("%-24s %10s %10s %10s %7s\n", "program", "events", "plain ms", "watched ms", "ratio");
  for (const std::string &file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::size_t events = 0;
    seconds_of(text, false, nullptr);  // warm-up
    std::vector<double> plain, watched, ratios;
    for (int r = 0; r < rounds; ++r) {
      plain.push_back(seconds_of(text, false, nullptr));
      watched.push_back(seconds_of(text, true, &events));
      ratios.push_back(watched.back() / plain.back());
    }
    std::string name = file.substr(file.find_last_of('/') + 1);
    std::printf("%-24s %10zu %10.1f %10.1f %7.2f\n", name.c_str(), events, median(plain) * 1e3,
                median(watched) * 1e3, median(ratios));
  }
}
