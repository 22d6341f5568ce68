// A reference machine for the triples: it runs the code table as it
// stands, one triple at a time, with nothing decoded, joined or folded, as
// the library's header describes a run. The runner must end every program
// the way it does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "unitc/unitc.h"

namespace runtest {

struct ReferenceRun {
  std::string outcome;  // "finished", "runtime_error" or "step_limit"
  int triple = 0;       // where it stopped (runtime_error, step_limit)
  std::int64_t steps = 0;
  std::vector<std::int32_t> globals;  // M1..Mn at the end
};

// Runs `compiled` (which must be runnable) for at most `max_steps` counted
// triples, with at most `max_depth` calls active.
ReferenceRun reference_run(const unitc::Result &compiled, std::int64_t max_steps, int max_depth);

}  // namespace runtest
