/*
 * Turns a compilation's Result and a run's RunResult into one-line JSON text, built with
 * nlohmann's ordered_json so that keys come out in the order they are written. Helpers in the
 * anonymous namespace each map one record (span, operand, symbol, declaration, the analysis lists)
 * to an object, or one enumerator to its name. compile_json and run_json assemble those pieces
 * into one document each, and both end in dump. No state is kept between calls.
 */
#include "report/json.h"

#include <nlohmann/json.hpp>

namespace unitc {

namespace {

using Json = nlohmann::ordered_json;

const char *kind_name(SymbolKind k) { return symbol_kind_name(k); }

// An enumerator that matches no case leaves the switch and gets the fallback "error", the same
// name as DiagnosticKind::error.
const char *kind_name(DiagnosticKind k) {
  switch (k) {
    case DiagnosticKind::error: return "error";
    case DiagnosticKind::warning: return "warning";
    case DiagnosticKind::syntax_error: return "syntax error";
    case DiagnosticKind::table_overflow: return "table overflow";
  }
  return "error";
}

// OperandKind::other breaks out of the switch to share the fallback "other" with any value outside
// the listed enumerators.
const char *kind_name(OperandKind k) {
  switch (k) {
    case OperandKind::global: return "global";
    case OperandKind::frame: return "frame";
    case OperandKind::value: return "value";
    case OperandKind::other: break;
  }
  return "other";
}

// not_runnable breaks out of the switch, so it and any unlisted value both give "not runnable".
const char *outcome_name(RunResult::Outcome o) {
  switch (o) {
    case RunResult::Outcome::finished: return "finished";
    case RunResult::Outcome::runtime_error: return "runtime error";
    case RunResult::Outcome::step_limit: return "step limit";
    case RunResult::Outcome::refused: return "refused";
    case RunResult::Outcome::out_of_memory: return "out of memory";
    case RunResult::Outcome::not_runnable: break;
  }
  return "not runnable";
}

// A span is flattened to four numbers: its begin line and column and its end line and column.
Json span_json(const Span &s) {
  return Json{{"line", s.begin.line},
              {"column", s.begin.column},
              {"end_line", s.end.line},
              {"end_column", s.end.column}};
}

// OperandRole::none and any unlisted value share the fallback "none".
const char *role_name(OperandRole r) {
  switch (r) {
    case OperandRole::number: return "number";
    case OperandRole::value: return "value";
    case OperandRole::cell: return "cell";
    case OperandRole::reference: return "reference";
    case OperandRole::array: return "array";
    case OperandRole::target: return "target";
    case OperandRole::entry: return "entry";
    case OperandRole::none: break;
  }
  return "none";
}

// The role is not part of the operand. The caller works it out from the whole code table and
// passes it in. The prefix character becomes a one-character string.
Json operand_json(const Operand &o, OperandRole role) {
  return Json{{"prefix", std::string(1, o.prefix)},
              {"kind", kind_name(o.kind())},
              {"value", o.value},
              {"role", role_name(role)}};
}

Json symbol_json(const Symbol &s) {
  return Json{{"index", s.index},   {"kind", kind_name(s.kind)}, {"name", s.name},
              {"normalized", s.normalized}, {"unit", s.unit}, {"unit_spelling", s.unit_spelling},
              {"unit_index", s.unit_index}, {"nesting", s.nesting},
              {"base", s.base},     {"size", s.size},            {"low", s.low},
              {"value", s.value},   {"declared", span_json(s.declared)}};
}

Json position_json(const Position &p) { return Json{{"line", p.line}, {"column", p.column}}; }

// id is the declaration's position in Analysis::declarations, as passed by analysis_json.
// Procedures get their frame and entry fields, and every other kind gets base, size, low and
// value, so no object has both sets.
Json declaration_json(const Declaration &d, size_t id) {
  Json j{{"id", id},          {"kind", kind_name(d.kind)}, {"name", d.name},
         {"normalized", d.normalized}, {"unit", d.unit}, {"unit_id", d.unit_id}, {"scope", d.scope},
         {"span", span_json(d.span)}};
  if (d.kind == SymbolKind::procedure) {
    j["formals"] = d.formals;
    j["procedure_scope"] = d.procedure_scope;
    j["entry"] = d.entry;
    j["num_args"] = d.num_args;
    j["local_space"] = d.local_space;
  } else {
    j["base"] = d.base;
    j["size"] = d.size;
    j["low"] = d.low;
    j["value"] = d.value;
  }
  return j;
}

// Editors' view of the program: each list as in unitc::Analysis, spans as
// everywhere else in the document. In the dimensional mode each expression
// also gives its unit's base units with their exponents, and each unit its
// definition.
Json analysis_json(const Analysis &a, bool dimensional) {
  Json declarations = Json::array();
  for (size_t id = 0; id < a.declarations.size(); ++id) {
    Json d = declaration_json(a.declarations[id], id);
    // A unit's definition is written only in the dimensional mode, and only for declarations of
    // kind unit.
    if (dimensional && a.declarations[id].kind == SymbolKind::unit) d["definition"] = a.declarations[id].definition;
    declarations.push_back(d);
  }
  Json occurrences = Json::array();
  for (const Occurrence &o : a.occurrences)
    occurrences.push_back(Json{{"span", span_json(o.span)},
                               {"declaration", o.declaration},
                               {"is_declaration", o.is_declaration},
                               {"spelling", o.spelling}});
  Json scopes = Json::array();
  for (const Scope &s : a.scopes)
    scopes.push_back(Json{{"procedure", s.procedure},
                          {"parent", s.parent},
                          {"extent", span_json(s.extent)},
                          {"var_insert", position_json(s.var_insert)},
                          {"has_var_part", s.has_var_part}});
  Json expressions = Json::array();
  for (const ExpressionUnit &x : a.expressions) {
    Json e{{"span", span_json(x.span)},
           {"op", span_json(x.op)},
           {"unit", x.unit},
           {"left_unit", x.left_unit},
           {"right_unit", x.right_unit},
           {"unit_id", x.unit_id},
           {"left_unit_id", x.left_unit_id},
           {"right_unit_id", x.right_unit_id}};
    // Without the dimensional mode an expression has no "dimension" key at all, not even an empty
    // list.
    if (dimensional) {
      Json powers = Json::array();
      for (const UnitPower &p : x.dimension) powers.push_back(Json{{"unit", p.unit}, {"exponent", p.exponent}});
      e["dimension"] = powers;
    }
    expressions.push_back(e);
  }
  Json assignments = Json::array();
  for (const Assignment &s : a.assignments)
    assignments.push_back(Json{{"target", span_json(s.target)},
                               {"value", span_json(s.value)},
                               {"target_unit", s.target_unit},
                               {"value_unit", s.value_unit},
                               {"target_unit_id", s.target_unit_id},
                               {"value_unit_id", s.value_unit_id}});
  Json calls = Json::array();
  for (const Call &k : a.calls) {
    Json arguments = Json::array();
    for (const Span &s : k.arguments) arguments.push_back(span_json(s));
    calls.push_back(Json{{"span", span_json(k.span)},
                         {"name", span_json(k.name)},
                         {"procedure", k.procedure},
                         {"arguments", arguments}});
  }
  return Json{{"declarations", declarations}, {"occurrences", occurrences},
              {"scopes", scopes},             {"expressions", expressions},
              {"assignments", assignments},   {"calls", calls}};
}

// An indent of -1 gives compact output on one line. ensure_ascii false keeps non-ASCII text as
// UTF-8. With the replace handler, invalid UTF-8 bytes become U+FFFD instead of throwing. The
// newline ends the document.
std::string dump(const Json &j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string compile_json(const Result &r, const JsonOptions &options) {
  Json code = Json::array();
  // Triples are numbered from 1 but stored from index 0, so triple t is r.code[t - 1]; for
  // example, the first entry reports "triple": 1 and reads r.code[0]. operand_role takes the same
  // 1-based number and the operand's position, 1 or 2.
  for (int t = 1; t <= static_cast<int>(r.code.size()); ++t) {
    const Triple &k = r.code[t - 1];
    code.push_back(Json{{"triple", t},
                        {"opcode", opcode_name(k.opcode)},
                        {"first", operand_json(k.first, operand_role(r.code, t, 1))},
                        {"second", operand_json(k.second, operand_role(r.code, t, 2))},
                        {"yields", opcode_info(k.opcode).yields},
                        {"target", jump_target(k)},
                        {"listed_line", k.listed_line},
                        {"line", k.line},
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
                              {"frame", frame},
                              {"line", p.line}});
  }
  Json diagnostics = Json::array();
  for (const Diagnostic &d : r.diagnostics)
    diagnostics.push_back(
        Json{{"kind", kind_name(d.kind)},
             {"message", d.message},
             {"detail", d.detail},
             {"code", d.code},
             {"span", span_json(d.span)}});
  // An empty failure string is written as JSON null rather than "".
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
  // The "units" key appears only in the dimensional mode and is absent otherwise.
  if (r.units == UnitsMode::dimensional) doc["units"] = "dimensional";
  // The analysis object is added only on request, and its dimensional parts follow the result's
  // own units mode.
  if (options.analysis) doc["analysis"] = analysis_json(r.analysis, r.units == UnitsMode::dimensional);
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
