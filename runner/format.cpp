// The final values as `unitc --run` prints them.
#include <string>

#include "unitc/unitc.h"

namespace unitc {

// Renders one global as a line: its name, an array's bounds, " =" with each cell's value, then its
// unit if it has one.
std::string format_value(const Value &v) {
  std::string line = v.name;
  if (v.is_array) {
    line += '[';
    line += std::to_string(v.low);
    line += "..";
    // The upper bound is computed in 64 bits: low 1 with 3 cells gives 1..3.
    line += std::to_string(std::int64_t{v.low} + static_cast<std::int64_t>(v.cells.size()) - 1);
    line += ']';
  }
  line += " =";
  for (std::int32_t cell : v.cells) {
    line += ' ';
    line += std::to_string(cell);
  }
  if (!v.unit.empty()) {
    line += ' ';
    line += v.unit;
  }
  line += '\n';
  return line;
}

std::string format_values(const RunResult &result) {
  std::string text;
  for (const Value &v : result.globals) text += format_value(v);
  return text;
}

}  // namespace unitc
