// Hover: what a name is and its unit; on an operator, a cast's braces or
// parentheses, the unit of that expression.
#include <algorithm>

#include "features.h"
#include "names.h"

namespace unitc::lsp {

namespace {

json markdown(const std::string &code, const std::string &note = "") {
  std::string value = "```unitc\n" + code + "\n```";
  if (!note.empty()) value += "\n" + note;
  return {{"kind", "markdown"}, {"value", value}};
}

// Whether the cursor stands on the operator (or a bracket) of `e`: on the
// operator itself, or on the first or last byte of a parenthesised or cast
// expression (its brackets).
bool on_operator(const Document &document, const unitc::ExpressionUnit &e, std::size_t at) {
  std::size_t op_begin = document.offset(e.op.begin), op_end = document.offset(e.op.end);
  if (op_begin == op_end) return false;
  const std::string &s = document.text.str();
  char c = s[op_begin];
  if (c == '(') {
    // The parentheses: the opening one and the closing one at the span's end.
    std::size_t close = document.offset(e.span.end);
    return at == op_begin || (close > 0 && at + 1 == close && s[close - 1] == ')');
  }
  if (c == '{') {
    std::size_t close = s.find('}', op_begin);
    return at >= op_begin && close != std::string::npos && at <= close;
  }
  return at >= op_begin && at < op_end;
}

}  // namespace

json hover(const Document &document, std::size_t at) {
  const unitc::Analysis &analysis = document.result.analysis;
  // The innermost expression whose operator is under the cursor.
  const unitc::ExpressionUnit *best = nullptr;
  for (const auto &e : analysis.expressions)
    if (on_operator(document, e, at) &&
        (best == nullptr || document.offset(e.span.end) - document.offset(e.span.begin) <
                                document.offset(best->span.end) - document.offset(best->span.begin)))
      best = &e;
  if (best != nullptr) {
    std::string note;
    if (!best->left_unit.empty())
      note = "unmatched units: " + best->left_unit + " and " + best->right_unit;
    // An operand in error leaves its expression without a unit.
    std::string unit = best->unit.empty() ? "no unit (an operand is in error)" : "unit " + best->unit;
    return {{"contents", markdown(unit, note)}, {"range", document.range(best->span)}};
  }
  int o = occurrence_at(document, at);
  if (o < 0) return nullptr;
  const unitc::Occurrence &occurrence = analysis.occurrences[static_cast<std::size_t>(o)];
  if (occurrence.declaration < 0)
    return {{"contents", markdown(occurrence.spelling, "not declared")}, {"range", document.range(occurrence.span)}};
  return {{"contents", markdown(describe(analysis, occurrence.declaration))}, {"range", document.range(occurrence.span)}};
}

}  // namespace unitc::lsp
