// --break=LINE: a run that stops on arriving at chosen source lines, writes
// where it is and what its variables hold to standard error, and goes on.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "unitc/debug.h"
#include "unitc/unitc.h"

// Runs `compiled` to its end as unitc::run would, reporting each stop at one
// of `lines`; `before_report` runs before each report is written (so that
// pending trace lines come first). Returns how the run ended.
unitc::RunResult run_with_breaks(const unitc::Result &compiled, std::string_view display_name,
                                 const unitc::RunOptions &options, const std::vector<int> &lines,
                                 const std::function<void()> &before_report);

// One stop's report:
//
//   FILE:LINE: in fact, at triple 21 after 57 steps
//     #2 fact, line 13
//       k = 2 (k1, S3 of #1)
//       r = 1 (f, M2)
//       k1 = 1
//     #1 fact, line 12
//       ...
//     #0 the main program, line 19
//     globals:
//       n = 5
//       f = 1
//
// Frames from the running call out to the main program; a formal shows the
// variable it is bound to and that variable's unit.
std::string format_stop(std::string_view display_name, const unitc::DebugState &state);
