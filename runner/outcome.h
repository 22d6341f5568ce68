// How a run starts and ends, shared by unitc::run and the stepping run: the
// checks before a program may start, and the report of where it stopped.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "execute.h"
#include "memory.h"
#include "program.h"
#include "unitc/unitc.h"

namespace unitc::runner {

// Decodes a compiled program for a run, or, when it may not start, leaves
// `result` saying why (not runnable, or refused by the cell limit).
std::optional<Program> prepare_run(const Result &compiled, const RunOptions &options, RunResult &result);

// Fills `result` with how a run that stopped at `stop` ended, after `steps`
// steps, and with the final values of the global variables.
void conclude_run(const Machine &m, const Stop &stop, std::int64_t steps, RunResult &result);

// The unit of a variable as its declaration spelled it ("" for number).
std::string unit_name(const Result &compiled, const Symbol &variable);

// The global variables' values in `cells`, in declaration order.
void collect_globals(const Result &compiled, const std::vector<std::int32_t> &cells, RunResult &result);

}  // namespace unitc::runner
