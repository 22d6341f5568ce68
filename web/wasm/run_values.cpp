/*
 * Builds the run document for the page when a global array is longer than SUMMARY_CELLS.
 * has_long_array picks this path, and summarised_run_json then moves each long array's cells out
 * into `kept`. It also replaces that array's output line with a summary and patches the document
 * from unitc::run_json with the new output and the paging marks.
 */
#include "run_values.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "report/json.h"

namespace webrun {
namespace {

// The first and last few values of a long array, its length and unit.
std::string summary_line(const unitc::Value &v, const std::vector<std::int32_t> &cells) {
  constexpr std::size_t HEAD = 8, TAIL = 2;
  // The upper bound is computed in 64 bits, so low + size - 1 cannot overflow int; with low 1 and
  // 20000 cells it reads "[1..20000]".
  std::string line = v.name + "[" + std::to_string(v.low) + ".." +
                     std::to_string(std::int64_t{v.low} + static_cast<std::int64_t>(cells.size()) - 1) + "] =";
  // Called only for arrays of more than SUMMARY_CELLS cells, so the eight head and two tail
  // indices are in range.
  for (std::size_t i = 0; i < HEAD; ++i) line += " " + std::to_string(cells[i]);
  line += " \xE2\x80\xA6";  // an ellipsis
  for (std::size_t i = cells.size() - TAIL; i < cells.size(); ++i) line += " " + std::to_string(cells[i]);
  if (!v.unit.empty()) line += " " + v.unit;
  line += " (" + std::to_string(cells.size()) + " values, a page at a time below)\n";
  return line;
}

}  // namespace

bool has_long_array(const unitc::RunResult &run) {
  for (const unitc::Value &v : run.globals)
    if (v.is_array && v.cells.size() > SUMMARY_CELLS) return true;
  return false;
}

std::string summarised_run_json(unitc::RunResult run, std::vector<std::vector<std::int32_t>> &kept,
                                bool with_values) {
  kept.assign(run.globals.size(), {});
  std::string output;
  for (std::size_t i = 0; i < run.globals.size(); ++i) {
    unitc::Value &v = run.globals[i];
    if (v.is_array && v.cells.size() > SUMMARY_CELLS) {
      kept[i] = std::move(v.cells);
      // The cells are cleared after the move so that run_json below serialises an empty array
      // instead of the long one.
      v.cells.clear();
      output += summary_line(v, kept[i]);
    } else {
      output += unitc::format_value(v);
    }
  }
  nlohmann::json doc = nlohmann::json::parse(unitc::run_json(run));
  doc["output"] = output;
  if (!with_values) {
    doc.erase("values");
  } else {
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (kept[i].empty()) continue;
      // Index i is the array's place among the globals, the same place it holds in `kept`.
      doc["values"][i]["size"] = kept[i].size();
      doc["values"][i]["paged"] = true;
    }
  }
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace webrun
