// What `unitc --run` does once the program is compiled: report the
// diagnostics, run it, print the final values and how the run ended.
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "cli/status.h"
#include "unitc/unitc.h"

// Standard error gets the diagnostics as FILE:LINE:COLUMN: error: MESSAGE
// (warnings too, as "warning:"), the trace lines with `trace`, and how a run
// that did not finish ended; standard output gets the final values. Returns
// ok when the program ran to its end; the compilation's own status, or
// syntax_error, when it was not run (a program with errors); runtime_error;
// run_limit when a limit stopped or refused it. With `break_lines`, each
// arrival at one of them is reported on standard error (see break_report.h).
// `engine`, when given, runs the program instead of unitc::run (the native
// engine of --native).
using RunEngine = std::function<unitc::RunResult(const unitc::Result &, const unitc::RunOptions &)>;
ExitStatus run_command(const unitc::Result &compiled, std::string_view display_name, unitc::RunOptions options,
                       bool trace, const std::vector<int> &break_lines = {}, const RunEngine &engine = {});

// What --run and --emit=c do with a program that has errors: its
// diagnostics on standard error, and the status to exit with.
ExitStatus refuse_not_runnable(const unitc::Result &compiled, std::string_view display_name);
