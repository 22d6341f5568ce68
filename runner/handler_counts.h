// A counting build (UNITC_COUNT_HANDLERS) records how often each handler of
// the dispatch loop runs, to measure which instruction forms the tests
// reach; scripts/handler-coverage.sh reads what it writes. In any other
// build the count compiles to nothing, so the loop keeps its speed.
#pragma once
#include "instructions.h"

namespace unitc::runner {

#ifdef UNITC_COUNT_HANDLERS
// Counts a run of the handler of `op`. At exit the counts of this process
// are appended, one "name count" line per handler, to the file
// that the environment variable UNITC_HANDLER_COUNTS names (if set).
void count_handler(Op op);
#define RUN_COUNT_HANDLER(op) ::unitc::runner::count_handler(op)
#else
#define RUN_COUNT_HANDLER(op) ((void)0)
#endif

}  // namespace unitc::runner
