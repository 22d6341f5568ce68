#include "report/json.h"

#include <nlohmann/json.hpp>

namespace unitc {

namespace {

using Json = nlohmann::ordered_json;

const char *kind_name(SymbolKind k) {
  switch (k) {
    case SymbolKind::unit: return "unit";
    case SymbolKind::constant: return "constant";
    case SymbolKind::procedure: return "procedure";
    case SymbolKind::variable: return "variable";
    case SymbolKind::formal: return "formal";
    case SymbolKind::none: break;
  }
  return "none";
}

const char *kind_name(DiagnosticKind k) {
  switch (k) {
    case DiagnosticKind::error: return "error";
    case DiagnosticKind::warning: return "warning";
    case DiagnosticKind::syntax_error: return "syntax error";
    case DiagnosticKind::table_overflow: return "table overflow";
  }
  return "error";
}

const char *kind_name(OperandKind k) {
  switch (k) {
    case OperandKind::global: return "global";
    case OperandKind::frame: return "frame";
    case OperandKind::value: return "value";
    case OperandKind::other: break;
  }
  return "other";
}

const char *outcome_name(RunResult::Outcome o) {
  switch (o) {
    case RunResult::Outcome::finished: return "finished";
    case RunResult::Outcome::runtime_error: return "runtime error";
    case RunResult::Outcome::step_limit: return "step limit";
    case RunResult::Outcome::refused: return "refused";
    case RunResult::Outcome::not_runnable: break;
  }
  return "not runnable";
}

Json span_json(const Span &s) {
  return Json{{"line", s.begin.line},
              {"column", s.begin.column},
              {"end_line", s.end.line},
              {"end_column", s.end.column}};
}

Json operand_json(const Operand &o) {
  return Json{{"prefix", std::string(1, o.prefix)}, {"kind", kind_name(o.kind())}, {"value", o.value}};
}

Json symbol_json(const Symbol &s) {
  return Json{{"index", s.index},   {"kind", kind_name(s.kind)}, {"name", s.name},
              {"normalized", s.normalized}, {"unit", s.unit}, {"nesting", s.nesting},
              {"base", s.base},     {"size", s.size},            {"low", s.low},
              {"value", s.value},   {"declared", span_json(s.declared)}};
}

std::string dump(const Json &j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string compile_json(const Result &r) {
  Json code = Json::array();
  for (size_t t = 0; t < r.code.size(); ++t) {
    const Triple &k = r.code[t];
    code.push_back(Json{{"triple", t + 1},
                        {"opcode", opcode_name(k.opcode)},
                        {"first", operand_json(k.first)},
                        {"second", operand_json(k.second)},
                        {"listed_line", k.listed_line},
                        {"span", span_json(k.span)}});
  }
  Json globals = Json::array();
  for (const Symbol &s : r.globals) globals.push_back(symbol_json(s));
  Json procedures = Json::array();
  for (const Procedure &p : r.procedures) {
    Json frame = Json::array();
    for (const Symbol &s : p.frame) frame.push_back(symbol_json(s));
    procedures.push_back(Json{{"name", p.name},
                              {"index", p.index},
                              {"entry", p.entry},
                              {"num_args", p.num_args},
                              {"local_space", p.local_space},
                              {"frame", frame}});
  }
  Json diagnostics = Json::array();
  for (const Diagnostic &d : r.diagnostics)
    diagnostics.push_back(
        Json{{"kind", kind_name(d.kind)},
             {"message", d.message},
             {"detail", d.detail},
             {"span", span_json(d.span)}});
  Json doc{{"status", r.status},
           {"failure", r.failure.empty() ? Json(nullptr) : Json(r.failure)},
           {"runnable", r.runnable},
           {"listing", r.listing},
           {"main_entry", r.main_entry},
           {"code", code},
           {"globals", globals},
           {"procedures", procedures},
           {"diagnostics", diagnostics},
           {"diagnostics_omitted", r.diagnostics_omitted}};
  return dump(doc);
}

std::string run_json(const RunResult &run) {
  Json values = Json::array();
  for (const Value &v : run.globals)
    values.push_back(Json{{"name", v.name},
                          {"unit", v.unit},
                          {"low", v.low},
                          {"size", v.is_array ? v.cells.size() : 0},
                          {"cells", v.cells}});
  Json doc{{"outcome", outcome_name(run.outcome)},
           {"message", run.message},
           {"triple", run.triple},
           {"line", run.where.line},
           {"column", run.where.column},
           {"steps", run.steps},
           {"output", format_values(run)},
           {"values", values}};
  return dump(doc);
}

}  // namespace unitc
