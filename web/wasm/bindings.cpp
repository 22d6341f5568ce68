// The compiler's entry points for the browser: C functions that take the
// source as bytes and hand back a JSON document (the same documents as the
// command's --json output), so that the page needs no C++ types.
//
// Each result stays in one buffer until the next call; the page reads it
// with unitc_result_size() before calling again. The page is single-threaded
// per module instance (the worker has an instance of its own).
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "report/json.h"
#include "unitc/unitc.h"

namespace {

// Step limits at or above this count as no limit: the page's number field
// allows any value, and a double past the range of int64 would not convert.
constexpr double STEP_LIMIT_CEILING = 1e18;

std::string last_result;

const char *keep(std::string json) {
  last_result = std::move(json);
  return last_result.c_str();
}

unitc::Result compile_bytes(const char *source, int size, const unitc::CompileOptions &options = {}) {
  std::string_view text(source, size > 0 ? static_cast<std::size_t>(size) : 0);
  return unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::to_string(), options);
}

}  // namespace

extern "C" {

// Compiles `size` bytes of source; returns the compile document, with the
// names, scopes and units of the program (its "analysis") when bit 0 of
// `flags` is set: the editor's hover, go to definition and highlights read
// them. Bit 1 compiles in the dimensional units mode.
EMSCRIPTEN_KEEPALIVE const char *unitc_compile_json(const char *source, int size, int flags) {
  unitc::CompileOptions options;
  options.analysis = (flags & 1) != 0;
  if (flags & 2) options.units = unitc::UnitsMode::dimensional;
  unitc::JsonOptions json;
  json.analysis = options.analysis;
  return keep(unitc::compile_json(compile_bytes(source, size, options), json));
}

// Compiles and runs the source, stopping after `max_steps` executed triples
// (0: no limit; a double because JavaScript numbers reach past 32 bits);
// returns the run document.
EMSCRIPTEN_KEEPALIVE const char *unitc_run_json(const char *source, int size, double max_steps) {
  unitc::Result compiled = compile_bytes(source, size);
  unitc::RunOptions options;
  bool limited = max_steps >= 1 && max_steps < STEP_LIMIT_CEILING;
  options.max_steps = limited ? static_cast<std::int64_t>(max_steps) : 0;
  return keep(unitc::run_json(unitc::run(compiled, options)));
}

// The length in bytes of the document the last call returned.
EMSCRIPTEN_KEEPALIVE int unitc_result_size() { return static_cast<int>(last_result.size()); }

}  // extern "C"
