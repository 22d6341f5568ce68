// The command's exit statuses, all in one place (the README's table, the
// man page and --help list the same).
#pragma once
#include "unitc/unitc.h"

enum class ExitStatus : int {
  ok = 0,                // compiled; with --run, also ran to its end
  syntax_error = 1,      // the parser gave up; with --run, any program with errors
  parser_stack = 2,      // the parser's stack was exhausted, or the source could not be read
  unopened = 2,          // --run, --json, --diagnostics=gnu: FILE could not be opened
  unwritable = 3,        // the listing, the document or the values could not be written
  runtime_error = 4,     // --run: the run stopped with a runtime error
  run_limit = 5,         // --run: stopped by --max-steps, or refused by --max-cells
  usage = 64,            // an unknown option or a bad value (BSD's EX_USAGE)
};

// The status the compilation itself ends with (0 to 3).
inline ExitStatus compile_status(const unitc::Result &r) { return static_cast<ExitStatus>(r.status); }

inline int exit_code(ExitStatus s) { return static_cast<int>(s); }
