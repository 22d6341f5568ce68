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
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_values.h"
#include "unitc/debug.h"
#include "unitc/ide.h"
#include "report/json.h"
#include "unitc/unitc.h"

namespace {

// Step limits at or above this count as no limit: the page's number field
// allows any value, and a double past the range of int64 would not convert.
constexpr double STEP_LIMIT_CEILING = 1e18;

std::string last_result;
// The long arrays of the last run, kept out of its document.
std::vector<std::vector<std::int32_t>> run_cells;

const char *keep(std::string json) {
  last_result = std::move(json);
  return last_result.c_str();
}

// The program that the editor's questions (hover, definition, occurrences)
// are about: the last one compiled for the editor.
unitc::ide::Program editor_program;

using Json = nlohmann::json;

Json span_json(const unitc::Span &s) {
  return Json{{"line", s.begin.line}, {"column", s.begin.column}, {"end_line", s.end.line}, {"end_column", s.end.column}};
}

const char *keep_json(const Json &j) { return keep(j.dump(-1, ' ', false, Json::error_handler_t::replace)); }

unitc::Result compile_bytes(const char *source, int size, const unitc::CompileOptions &options = {}) {
  std::string_view text(source, size > 0 ? static_cast<std::size_t>(size) : 0);
  return unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::to_string(), options);
}

}  // namespace

extern "C" {

// Compiles `size` bytes of source; returns the compile document. With bit 0
// of `flags` set the compilation records the program's names and units too
// and stays here, for the editor's questions below (the document does not
// carry them). Bit 1 compiles in the dimensional units mode.
EMSCRIPTEN_KEEPALIVE const char *unitc_compile_json(const char *source, int size, int flags) {
  unitc::CompileOptions options;
  if (flags & 2) options.units = unitc::UnitsMode::dimensional;
  if ((flags & 1) == 0) return keep(unitc::compile_json(compile_bytes(source, size, options)));
  options.analysis = true;
  std::string text(source, size > 0 ? static_cast<std::size_t>(size) : 0);
  unitc::Result compiled = unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::to_string(), options);
  editor_program = unitc::ide::Program(std::move(text), std::move(compiled));
  return keep(unitc::compile_json(editor_program.result()));
}

// The hover at a place of the editor's program: {code, note, span}, or null.
EMSCRIPTEN_KEEPALIVE const char *unitc_hover(int line, int column) {
  auto info = unitc::ide::hover(editor_program, unitc::Position{line, column});
  if (!info) return keep("null");
  return keep_json(Json{{"code", info->code}, {"note", info->note}, {"span", span_json(info->range)}});
}

// The declaration of the name at a place: its span, or null.
EMSCRIPTEN_KEEPALIVE const char *unitc_definition(int line, int column) {
  auto span = unitc::ide::definition(editor_program, unitc::Position{line, column});
  return span ? keep_json(span_json(*span)) : keep("null");
}

// The occurrences of what the name at a place denotes that lie on lines
// first..last (the visible text): [{span, is_declaration}].
EMSCRIPTEN_KEEPALIVE const char *unitc_occurrences(int line, int column, int first, int last) {
  Json found = Json::array();
  for (const auto &r : unitc::ide::references(editor_program, unitc::Position{line, column}, true))
    if (r.span.begin.line >= first && r.span.begin.line <= last)
      found.push_back(Json{{"span", span_json(r.span)}, {"is_declaration", r.is_declaration}});
  return keep_json(found);
}

// Where a breakpoint asked for on `line` of the editor's program takes
// effect: {kind ("line", "entry" or "none"), line, procedure}.
EMSCRIPTEN_KEEPALIVE const char *unitc_place_breakpoint(int line) {
  unitc::BreakpointPlace place = unitc::place_breakpoint(editor_program.result(), line);
  using Kind = unitc::BreakpointPlace::Kind;
  const char *kind = place.kind == Kind::line ? "line" : place.kind == Kind::entry ? "entry" : "none";
  return keep_json(Json{{"kind", kind}, {"line", place.line}, {"procedure", place.procedure}});
}

// Compiles and runs the source, stopping after `max_steps` executed triples
// (0: no limit; a double because JavaScript numbers reach past 32 bits);
// returns the run document.
EMSCRIPTEN_KEEPALIVE const char *unitc_run_json(const char *source, int size, double max_steps) {
  run_cells.clear();
  unitc::Result compiled = compile_bytes(source, size);
  unitc::RunOptions options;
  bool limited = max_steps >= 1 && max_steps < STEP_LIMIT_CEILING;
  options.max_steps = limited ? static_cast<std::int64_t>(max_steps) : 0;
  unitc::RunResult run = unitc::run(compiled, options);
  if (!webrun::has_long_array(run)) return keep(unitc::run_json(run));
  return keep(webrun::summarised_run_json(std::move(run), run_cells, true));
}

// The cells of the value at `index` that the last run document left out
// (its "paged" arrays), and how many there are.
EMSCRIPTEN_KEEPALIVE const std::int32_t *unitc_run_cells(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= run_cells.size()) return nullptr;
  return run_cells[static_cast<std::size_t>(index)].data();
}

EMSCRIPTEN_KEEPALIVE int unitc_run_cells_size(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= run_cells.size()) return 0;
  return static_cast<int>(run_cells[static_cast<std::size_t>(index)].size());
}

// The length in bytes of the document the last call returned.
EMSCRIPTEN_KEEPALIVE int unitc_result_size() { return static_cast<int>(last_result.size()); }

}  // extern "C"
