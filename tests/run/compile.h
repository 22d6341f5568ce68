// Compiling a source program in memory for a run.
#pragma once
#include <string_view>

#include "unitc/unitc.h"

namespace runtest {

inline unitc::Result compile(std::string_view source) {
  return unitc::compile(unitc::Source::bytes(source), unitc::ListingSink::none());
}

}  // namespace runtest
