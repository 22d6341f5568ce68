// Completion (names in scope, units where a unit is expected, keywords)
// and the formals of the procedure being called.
#include <algorithm>

#include "unitc/ide.h"
#include "names.h"

namespace unitc::ide {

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

ItemKind item_kind(SymbolKind kind) {
  switch (kind) {
    case SymbolKind::unit: return ItemKind::unit;
    case SymbolKind::constant: return ItemKind::constant;
    case SymbolKind::procedure: return ItemKind::procedure;
    case SymbolKind::formal: return ItemKind::formal;
    default: return ItemKind::variable;
  }
}

}  // namespace

std::vector<CompletionItem> completion(const Program &program, std::size_t at) {
  const Analysis &analysis = program.analysis();
  at = std::min(at, program.text().size());
  std::vector<CompletionItem> items;
  bool units_only = expects_unit(program.text(), at);
  for (int id : visible_declarations(analysis, program.position(at))) {
    const Declaration &d = analysis.declarations[static_cast<std::size_t>(id)];
    if (is_predefined(d) || (units_only && d.kind != SymbolKind::unit)) continue;
    items.push_back({d.name, item_kind(d.kind), describe(analysis, id)});
  }
  if (units_only) {
    items.push_back({"number", ItemKind::unit, "the dimensionless unit"});
    return items;
  }
  for (const TokenSpelling &t : tokens())
    if (t.kind == TokenSpelling::Class::keyword) items.push_back({t.spelling, ItemKind::keyword, ""});
  return items;
}

std::optional<Signature> signature_help(const Program &program, std::size_t at) {
  const std::string &s = program.text();
  // The unclosed `(` before the cursor, and the commas after it.
  int nesting = 0, commas = 0;
  std::size_t i = std::min(at, s.size());
  for (; i > 0; --i) {
    char c = s[i - 1];
    if (c == ')') ++nesting;
    else if (c == '(' && nesting > 0) --nesting;
    else if (c == '(') break;
    else if (c == ',' && nesting == 0) ++commas;
    else if (c == ';') return std::nullopt;
  }
  if (i == 0) return std::nullopt;
  std::size_t name_end = i - 1;
  while (name_end > 0 && (s[name_end - 1] == ' ' || s[name_end - 1] == '\t')) --name_end;
  std::size_t name_begin = word_start(s, name_end);
  if (name_begin == name_end) return std::nullopt;
  std::string name = normalize(std::string_view(s).substr(name_begin, name_end - name_begin));
  const Analysis &analysis = program.analysis();
  for (int id : visible_declarations(analysis, program.position(name_begin))) {
    const Declaration &d = analysis.declarations[static_cast<std::size_t>(id)];
    if (d.kind != SymbolKind::procedure || d.normalized != name) continue;
    // Each parameter is its place in the label: a name as a plain string
    // could match inside "procedure".
    Signature signature;
    signature.label = "procedure " + d.name + "(";
    for (std::size_t k = 0; k < d.formals.size(); ++k) {
      if (k > 0) signature.label += ", ";
      std::size_t start = signature.label.size();
      const Declaration *f = declaration(analysis, d.formals[k]);
      signature.label += f ? f->name : "?";
      signature.parameters.emplace_back(start, signature.label.size());
    }
    signature.label += ")";
    signature.active_parameter = commas;
    signature.documentation = "arguments are variables, passed by reference";
    return signature;
  }
  return std::nullopt;
}

}  // namespace unitc::ide
