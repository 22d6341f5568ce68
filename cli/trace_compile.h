// --trace-compile: the compilation's events on a stream, one line per step
// of the parser; what a reduction's action did follows on its line.
#pragma once
#include <cstdio>
#include <string>

#include "unitc/unitc.h"

class TraceWriter final : public unitc::CompileObserver {
 public:
  explicit TraceWriter(std::FILE *to) : to_(to) {}
  void event(const unitc::CompileEvent &e) override;
  // Writes the line still being built.
  void finish();

 private:
  std::FILE *to_;
  std::string line_;
};
