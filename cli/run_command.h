// What `unitc --run` does once the program is compiled: report the
// diagnostics, run it, print the final values and how the run ended.
#pragma once
#include <string_view>
#include <vector>

#include "unitc/unitc.h"

// Exit statuses of a run, beside the compilation's own 1 to 3.
constexpr int STATUS_RUNTIME_ERROR = 4;
// The run was stopped by --max-steps, or refused by --max-cells.
constexpr int STATUS_RUN_LIMIT = 5;

// Standard error gets the diagnostics as FILE:LINE:COLUMN: error: MESSAGE
// (warnings too, as "warning:"), the trace lines with `trace`, and how a run
// that did not finish ended; standard output gets the final values. Returns
// 0 when the program ran to its end; 1, 2 or 3 when it was not run (a
// program with errors, or the compilation's own status); 4 after a runtime
// error; 5 when a limit stopped or refused it. With `break_lines`, each
// arrival at one of them is reported on standard error (see break_report.h).
int run_command(const unitc::Result &compiled, std::string_view display_name, unitc::RunOptions options,
                bool trace, const std::vector<int> &break_lines = {});
