/*
 * Answers questions about names against a compiled document's analysis: which occurrence lies at a
 * cursor, which declarations a place can see, and how a declaration reads as text. Positions are
 * compared by line, then column, through before and contains, and the scope and visibility
 * searches build on these two. Scopes form a tree through parent indexes, and depth counts the
 * links so that the innermost scope or declaration can be chosen. visible_declarations groups its
 * candidates by their normalized names.
 */
#include "names.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace unitc::lsp {

std::string normalize(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '_') continue;
    // Only the first 8 kept characters count, and underscores are dropped first: "Max_Speed_Limit"
    // gives "maxspeed".
    if (out.size() == 8) break;
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

const std::vector<std::string> &keywords() {
  static const std::vector<std::string> words = {
      "program", "units", "alias", "const", "var", "number", "array", "of", "procedure", "begin",
      "end", "if", "then", "else", "while", "do", "for", "to", "downto",
  };
  return words;
}

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The keywords the scanner knows, with their plural spellings.
bool is_keyword(std::string_view name) {
  static const std::vector<std::string> all = {
      "const", "consts", "unit", "units", "alias", "aliases", "number", "numbers", "var", "vars",
      "program", "procedure", "array", "of", "begin", "end", "if", "then", "else", "for", "do",
      "to", "downto", "while"};
  std::string lower;
  // The whole name is lowered, with no 8-character cut and no underscore removal, so "Begin" is a
  // keyword but "beg_in" is not.
  for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return std::find(all.begin(), all.end(), lower) != all.end();
}

int depth(const unitc::Analysis &analysis, int scope) {
  int d = 0;
  // Counts the scope and each ancestor until an index falls outside the scopes table, so a
  // negative scope counts 0.
  for (; scope >= 0 && scope < static_cast<int>(analysis.scopes.size()); scope = analysis.scopes[static_cast<std::size_t>(scope)].parent) ++d;
  return d;
}

}  // namespace

bool is_identifier(std::string_view name) {
  // A leading digit or underscore is refused here, before the remaining characters are checked.
  if (name.empty() || !is_letter(name[0])) return false;
  for (char c : name)
    if (!is_letter(c) && !is_digit(c) && c != '_') return false;
  return !is_keyword(name);
}

bool before(unitc::Position a, unitc::Position b) {
  return a.line < b.line || (a.line == b.line && a.column < b.column);
}

bool contains(unitc::Span span, unitc::Position p) { return !before(p, span.begin) && !before(span.end, p); }

int occurrence_at(const Document &document, std::size_t at) {
  const auto &occurrences = document.result.analysis.occurrences;
  unitc::Position p = document.text.compiler_position(at);
  // The first occurrence that ends at or after the cursor.
  auto it = std::lower_bound(occurrences.begin(), occurrences.end(), p,
                             [](const unitc::Occurrence &o, unitc::Position q) { return before(o.span.end, q); });
  // The found occurrence holds the cursor only if it does not begin after it. lower_bound relies
  // on the occurrences' ends rising in order.
  if (it == occurrences.end() || before(p, it->span.begin)) return -1;
  return static_cast<int>(it - occurrences.begin());
}

std::vector<int> occurrences_of(const unitc::Analysis &analysis, int id) {
  std::vector<int> found;
  for (std::size_t i = 0; i < analysis.occurrences.size(); ++i)
    if (analysis.occurrences[i].declaration == id) found.push_back(static_cast<int>(i));
  return found;
}

int scope_at(const unitc::Analysis &analysis, unitc::Position p) {
  // Scope 0 is the default and is never compared. Because the comparison is strict, of two holding
  // scopes at equal depth the lower index stays.
  int best = 0;
  for (std::size_t i = 1; i < analysis.scopes.size(); ++i)
    if (contains(analysis.scopes[i].extent, p) && depth(analysis, static_cast<int>(i)) > depth(analysis, best))
      best = static_cast<int>(i);
  return best;
}

bool visible_at(const unitc::Analysis &analysis, int id, unitc::Position p) {
  const unitc::Declaration &d = analysis.declarations[static_cast<std::size_t>(id)];
  // Predefined declarations are exempt from the rule that a declaration must come before the
  // place.
  if (before(p, d.span.begin) && !is_predefined(d)) return false;
  // Scope 0 or below is the outermost scope, which is seen at every place.
  if (d.scope <= 0) return true;
  return contains(analysis.scopes[static_cast<std::size_t>(d.scope)].extent, p);
}

std::vector<int> visible_declarations(const unitc::Analysis &analysis, unitc::Position p) {
  std::map<std::string, int> innermost;
  for (std::size_t i = 0; i < analysis.declarations.size(); ++i) {
    int id = static_cast<int>(i);
    if (!visible_at(analysis, id, p)) continue;
    // Declarations are grouped by their normalized name, so "Max_Speed" and "maxspeed" compete for
    // one slot.
    auto [it, fresh] = innermost.emplace(analysis.declarations[i].normalized, id);
    // The deeper scope wins, and on equal depth the later index replaces the earlier one because
    // the comparison is >=.
    if (!fresh && depth(analysis, analysis.declarations[i].scope) >= depth(analysis, analysis.declarations[static_cast<std::size_t>(it->second)].scope))
      it->second = id;
  }
  std::vector<int> ids;
  for (auto &[name, id] : innermost) ids.push_back(id);
  // The map iterates by name, so sorting puts the ids back in declaration order.
  std::sort(ids.begin(), ids.end());
  return ids;
}

bool is_predefined(const unitc::Declaration &declaration) { return declaration.span.begin.line == 0; }

std::string describe(const unitc::Analysis &analysis, int id) {
  const unitc::Declaration &d = analysis.declarations[static_cast<std::size_t>(id)];
  // A constant with no unit, or with the unit "number", gets no suffix: "const g = 10", not "const
  // g = 10 number".
  auto unit_suffix = [&] { return d.unit.empty() || d.unit == "number" ? std::string() : " " + d.unit; };
  switch (d.kind) {
    case unitc::SymbolKind::unit:
      // A unit whose unit differs from its own normalized name is shown as an alias of that unit.
      if (!d.unit.empty() && d.unit != d.normalized) return "unit " + d.name + " (alias of " + d.unit + ")";
      return "unit " + d.name;
    case unitc::SymbolKind::constant: return "const " + d.name + " = " + std::to_string(d.value) + unit_suffix();
    case unitc::SymbolKind::variable:
      if (d.size > 0)
        return "var " + d.name + " : array [" + std::to_string(d.low) + ".." + std::to_string(std::int64_t{d.low} + d.size - 1) +
               "] of " + (d.unit.empty() ? "number" : d.unit);
      return "var " + d.name + " : " + (d.unit.empty() ? "number" : d.unit);
    case unitc::SymbolKind::formal: {
      std::string owner;
      // The owning procedure is found through the formal's scope, and a scope out of range or one
      // with no procedure leaves the owner off.
      if (d.scope >= 0 && d.scope < static_cast<int>(analysis.scopes.size())) {
        int proc = analysis.scopes[static_cast<std::size_t>(d.scope)].procedure;
        if (proc >= 0) owner = " of " + analysis.declarations[static_cast<std::size_t>(proc)].name;
      }
      return "formal parameter " + d.name + owner + " (by reference: the unit of its argument)";
    }
    case unitc::SymbolKind::procedure: {
      std::string text = "procedure " + d.name;
      if (!d.formals.empty()) {
        text += "(";
        for (std::size_t i = 0; i < d.formals.size(); ++i)
          text += (i ? ", " : "") + analysis.declarations[static_cast<std::size_t>(d.formals[i])].name;
        text += ")";
      }
      return text;
    }
    case unitc::SymbolKind::none: break;
  }
  // Reached for SymbolKind::none, which reads as the bare name.
  return d.name;
}

}  // namespace unitc::lsp
