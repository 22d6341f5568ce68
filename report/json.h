// The results of a compilation, and of a run, as JSON documents: what
// `unitc --json` prints and what the playground reads. The schema is
// described in the README ("JSON output").
#pragma once
#include <string>

#include "unitc/unitc.h"

namespace unitc {

struct JsonOptions {
  // Add the "analysis" object (names, scopes and units for editors); the
  // result must have been compiled with CompileOptions::analysis.
  bool analysis = false;
};

// The whole compilation: status, listing, code table, symbols, diagnostics.
// Text that is not valid UTF-8 (the echo of a binary source) has each bad
// byte replaced by U+FFFD.
std::string compile_json(const Result &result, const JsonOptions &options = {});

// A run of that compilation: outcome, values, and the text `unitc --run`
// prints on standard output.
std::string run_json(const RunResult &run);

}  // namespace unitc
