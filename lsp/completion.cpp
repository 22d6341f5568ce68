// Completion (names in scope, units where a unit is expected, keywords)
// and the formals of the procedure being called.
#include <algorithm>

#include "features.h"
#include "names.h"

namespace unitc::lsp {

namespace {

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Where the word being typed at `at` begins.
std::size_t word_start(const std::string &s, std::size_t at) {
  while (at > 0 && is_name_char(s[at - 1])) --at;
  return at;
}

// Whether a unit is expected at `at`: after a `:` that is not `:=`, after
// `of` in an array declaration, or inside an unclosed `{`.
bool expects_unit(const std::string &s, std::size_t at) {
  std::size_t i = word_start(s, at);
  while (i > 0 && (s[i - 1] == ' ' || s[i - 1] == '\t')) --i;
  if (i > 0 && s[i - 1] == ':') return true;
  if (i >= 2 && (s[i - 1] == 'f' || s[i - 1] == 'F') && (s[i - 2] == 'o' || s[i - 2] == 'O') &&
      (i == 2 || !is_name_char(s[i - 3])))
    return true;
  for (std::size_t j = word_start(s, at); j > 0; --j) {
    char c = s[j - 1];
    if (c == '{') return true;
    if (c == '}' || c == ';' || c == '\n') break;
  }
  return false;
}

int completion_kind(unitc::SymbolKind kind) {
  switch (kind) {
    case unitc::SymbolKind::unit: return 11;       // Unit
    case unitc::SymbolKind::constant: return 21;   // Constant
    case unitc::SymbolKind::procedure: return 3;   // Function
    case unitc::SymbolKind::variable: return 6;    // Variable
    case unitc::SymbolKind::formal: return 6;      // Variable
    case unitc::SymbolKind::none: break;
  }
  return 6;
}

json item(const unitc::Analysis &analysis, int id) {
  const auto &d = analysis.declarations[static_cast<std::size_t>(id)];
  return {{"label", d.name}, {"kind", completion_kind(d.kind)}, {"detail", describe(analysis, id)}};
}

}  // namespace

json completion(const Document &document, std::size_t at) {
  const auto &analysis = document.result.analysis;
  unitc::Position p = document.text.compiler_position(at);
  json items = json::array();
  bool units_only = expects_unit(document.text.str(), at);
  for (int id : visible_declarations(analysis, p)) {
    const auto &d = analysis.declarations[static_cast<std::size_t>(id)];
    if (is_predefined(d) || (units_only && d.kind != unitc::SymbolKind::unit)) continue;
    items.push_back(item(analysis, id));
  }
  if (units_only) {
    items.push_back({{"label", "number"}, {"kind", 11}, {"detail", "the dimensionless unit"}});
  } else {
    for (const auto &word : keywords()) items.push_back({{"label", word}, {"kind", 14}});
  }
  return {{"isIncomplete", false}, {"items", items}};
}

json signature_help(const Document &document, std::size_t at) {
  const std::string &s = document.text.str();
  // The unclosed `(` before the cursor, and the commas after it.
  int depth = 0, commas = 0;
  std::size_t i = std::min(at, s.size());
  for (; i > 0; --i) {
    char c = s[i - 1];
    if (c == ')') ++depth;
    else if (c == '(' && depth > 0) --depth;
    else if (c == '(') break;
    else if (c == ',' && depth == 0) ++commas;
    else if (c == ';') return nullptr;
  }
  if (i == 0) return nullptr;
  std::size_t name_end = i - 1;
  while (name_end > 0 && (s[name_end - 1] == ' ' || s[name_end - 1] == '\t')) --name_end;
  std::size_t name_begin = word_start(s, name_end);
  if (name_begin == name_end) return nullptr;
  std::string name = normalize(std::string_view(s).substr(name_begin, name_end - name_begin));
  const auto &analysis = document.result.analysis;
  unitc::Position p = document.text.compiler_position(name_begin);
  for (int id : visible_declarations(analysis, p)) {
    const auto &d = analysis.declarations[static_cast<std::size_t>(id)];
    if (d.kind != unitc::SymbolKind::procedure || d.normalized != name) continue;
    // Each parameter's label is its place in the signature's label: a name
    // as a plain string could match inside "procedure".
    std::string label = "procedure " + d.name + "(";
    json parameters = json::array();
    for (std::size_t k = 0; k < d.formals.size(); ++k) {
      if (k > 0) label += ", ";
      std::size_t start = label.size();
      label += analysis.declarations[static_cast<std::size_t>(d.formals[k])].name;
      parameters.push_back({{"label", {start, label.size()}}});
    }
    label += ")";
    json signature = {{"label", label}, {"parameters", parameters},
                      {"documentation", "arguments are variables, passed by reference"}};
    return {{"signatures", {signature}}, {"activeSignature", 0}, {"activeParameter", commas}};
  }
  return nullptr;
}

}  // namespace unitc::lsp
