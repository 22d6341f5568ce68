// The stepping run for the playground's Debug button: one unitc::Debugger
// per module instance, driven by small C calls, each handing back the state
// where the run stopped as a JSON document.
//
// The worker that owns the instance is terminated when the page stops an
// endless Continue, so the session never has to be interrupted from here.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "report/json.h"
#include "run_values.h"
#include "unitc/debug.h"
#include "unitc/unitc.h"

namespace {

using Json = nlohmann::ordered_json;

// As for unitc_run_json: step limits at or above this count as no limit.
constexpr double STEP_LIMIT_CEILING = 1e18;

// The compilation must outlive the Debugger that runs it.
struct Session {
  unitc::Result compiled;
  std::unique_ptr<unitc::Debugger> debugger;
};

std::unique_ptr<Session> session;
std::string last_state;

const char *reason_name(unitc::DebugState::Reason reason) {
  using Reason = unitc::DebugState::Reason;
  switch (reason) {
    case Reason::start: return "start";
    case Reason::step: return "step";
    case Reason::breakpoint: return "breakpoint";
    case Reason::finished: return "finished";
    case Reason::runtime_error: return "runtime error";
    case Reason::step_limit: return "step limit";
    case Reason::refused: return "refused";
    case Reason::not_runnable: return "not runnable";
    case Reason::stopped: return "stopped";
  }
  return "stopped";
}

Json span_json(const unitc::Span &s) {
  return Json{{"line", s.begin.line},
              {"column", s.begin.column},
              {"end_line", s.end.line},
              {"end_column", s.end.column}};
}

// What the page shows of each array: the rows of a page, and the first
// element shown of each array (by its key; 0 when the page did not say).
struct View {
  std::size_t rows = 50;
  std::map<std::string, std::int64_t> first;
  // The page of the call stack, counted from the running call.
  std::size_t frames_first = 0;
  std::size_t frame_rows = 10;
};
View view;

// A variable under `key` (the name of a global, "depth:procedure:name" in
// a frame); of an array, only the elements on the page shown, so that a
// step costs the same whatever the arrays' lengths.
Json variable_json(const std::string &key, const std::string &name, const std::string &unit, int cell,
                   bool is_array, int low, const std::vector<std::int32_t> &cells) {
  Json j{{"key", key}, {"name", name}, {"unit", unit}, {"cell", cell}};
  if (!is_array) {
    j["value"] = cells.empty() ? 0 : cells.front();
    return j;
  }
  const std::int64_t size = static_cast<std::int64_t>(cells.size());
  const std::int64_t rows = static_cast<std::int64_t>(view.rows);
  auto asked = view.first.find(key);
  std::int64_t first = asked == view.first.end() ? 0 : asked->second;
  first = std::clamp<std::int64_t>(first, 0, std::max<std::int64_t>(0, (size - 1) / rows * rows));
  const std::int64_t end = std::min(size, first + rows);
  j["low"] = low;
  j["size"] = size;
  j["first"] = first;
  j["cells"] = std::vector<std::int32_t>(cells.begin() + first, cells.begin() + end);
  return j;
}

Json formal_json(const unitc::FrameFormal &f) {
  return Json{{"name", f.name},         {"frame", f.frame}, {"cell", f.cell},
              {"variable", f.variable}, {"unit", f.unit},   {"value", f.value}};
}

Json frame_json(const unitc::Frame &frame, std::size_t depth) {
  Json formals = Json::array();
  for (const auto &f : frame.formals) formals.push_back(formal_json(f));
  Json locals = Json::array();
  const std::string prefix = std::to_string(depth) + ":" + frame.procedure + ":";
  for (const auto &v : frame.locals) {
    locals.push_back(variable_json(prefix + v.name, v.name, v.unit, v.cell, v.is_array, v.low, v.cells));
  }
  Json values = Json::array();
  for (const auto &v : frame.values) values.push_back(Json::array({v.triple, v.value}));
  return Json{{"depth", depth}, {"procedure", frame.procedure}, {"triple", frame.triple}, {"line", frame.line},
              {"span", span_json(frame.span)}, {"formals", std::move(formals)},
              {"locals", std::move(locals)},  {"values", std::move(values)}};
}

// The state where the run stands; once it has ended, also the run document
// that Run shows (absent after Stop, which has no such result).
const char *state_json() {
  const unitc::Debugger &d = *session->debugger;
  const unitc::DebugState &s = d.state();
  Json globals = Json::array();
  int cell = 1;
  for (const auto &v : s.globals) {
    globals.push_back(variable_json(v.name, v.name, v.unit, cell, v.is_array, v.low, v.cells));
    cell += static_cast<int>(v.cells.size());
  }
  // Of the call stack, the page shown, in order of depth.
  const std::size_t count = s.frames.size();
  std::size_t first = count ? std::min(view.frames_first, (count - 1) / view.frame_rows * view.frame_rows) : 0;
  Json frames = Json::array();
  for (std::size_t i = std::min(count, first + view.frame_rows); i-- > first;)
    frames.push_back(frame_json(s.frames[count - 1 - i], count - 1 - i));
  Json j{{"reason", reason_name(s.reason)}, {"message", s.message},
         {"triple", s.triple},              {"line", s.line},
         {"span", span_json(s.span)},       {"steps", s.steps},
         {"last_step", s.last_step},        {"ended", d.ended()},
         {"globals", std::move(globals)},   {"frames", std::move(frames)},
         {"frame_count", count}};
  if (d.result()) {
    // Only the output is shown at the end: long arrays as a summary line
    // (their pages are those of the globals above).
    std::vector<std::vector<std::int32_t>> kept;
    j["run"] = Json::parse(webrun::has_long_array(*d.result())
                               ? webrun::summarised_run_json(*d.result(), kept, false)
                               : unitc::run_json(*d.result()));
  }
  last_state = j.dump();
  return last_state.c_str();
}

}  // namespace

extern "C" {

// Compiles the source and starts a stepping run of it, stopped before its
// first triple (or ended at once when it cannot run); returns the state.
EMSCRIPTEN_KEEPALIVE const char *unitc_debug_start(const char *source, int size, double max_steps) {
  std::string_view text(source, size > 0 ? static_cast<std::size_t>(size) : 0);
  auto next = std::make_unique<Session>();
  next->compiled = unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::to_string());
  unitc::RunOptions options;
  bool limited = max_steps >= 1 && max_steps < STEP_LIMIT_CEILING;
  options.max_steps = limited ? static_cast<std::int64_t>(max_steps) : 0;
  session.reset();
  session = std::move(next);
  session->debugger = std::make_unique<unitc::Debugger>(session->compiled, options);
  return state_json();
}

// Sets (on nonzero) or clears a breakpoint on a source line.
EMSCRIPTEN_KEEPALIVE void unitc_debug_break(int line, int on) {
  if (session) session->debugger->break_at_line(line, on != 0);
}

// Runs one command and returns the state where it stopped: 0 a triple,
// 1 a line, 2 over a call, 3 out of the procedure, 4 on to a breakpoint
// or the end, 5 stop; a negative command runs nothing.
EMSCRIPTEN_KEEPALIVE const char *unitc_debug_step(int command) {
  if (!session) {
    last_state = "null";
    return last_state.c_str();
  }
  unitc::Debugger &d = *session->debugger;
  if (command < 0) return state_json();
  switch (command) {
    case 0: d.step_triple(); break;
    case 1: d.step_line(); break;
    case 2: d.step_over(); break;
    case 3: d.step_out(); break;
    case 4: d.resume(); break;
    default: d.stop(); break;
  }
  return state_json();
}

// What the page shows: {"rows": N, "first": {KEY: INDEX}, "frames_first":
// F, "frame_rows": M} (see View), for the states from now on.
EMSCRIPTEN_KEEPALIVE void unitc_debug_view(const char *text, int size) {
  Json j = Json::parse(std::string_view(text, size > 0 ? static_cast<std::size_t>(size) : 0), nullptr, false);
  if (!j.is_object()) return;
  View next;
  next.rows = std::max<std::size_t>(1, j.value("rows", std::size_t{50}));
  next.frames_first = j.value("frames_first", std::size_t{0});
  next.frame_rows = std::max<std::size_t>(1, j.value("frame_rows", std::size_t{10}));
  if (j.contains("first") && j["first"].is_object())
    for (const auto &[key, first] : j["first"].items())
      if (first.is_number_integer()) next.first[key] = first.get<std::int64_t>();
  view = std::move(next);
}

// Continues for at most `steps` triples (0: to a breakpoint or the end)
// and returns the state where it paused or stopped.
EMSCRIPTEN_KEEPALIVE const char *unitc_debug_continue(double steps) {
  if (!session) {
    last_state = "null";
    return last_state.c_str();
  }
  session->debugger->resume_for(steps >= 1 && steps < STEP_LIMIT_CEILING ? static_cast<std::int64_t>(steps) : 0);
  return state_json();
}

// The length in bytes of the state the last of these calls returned.
EMSCRIPTEN_KEEPALIVE int unitc_debug_state_size() { return static_cast<int>(last_state.size()); }

}  // extern "C"
