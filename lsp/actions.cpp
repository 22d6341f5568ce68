// The compiler's diagnostics, the quick fixes offered for them, and the
// unit of each assignment's right-hand side as an inlay hint.
#include <algorithm>

#include "features.h"
#include "names.h"

namespace unitc::lsp {

namespace {

bool starts_with(const std::string &s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool overlaps(std::size_t a_begin, std::size_t a_end, std::size_t b_begin, std::size_t b_end) {
  return a_begin <= b_end && b_begin <= a_end;
}

json text_edit(const Document &document, std::size_t begin, std::size_t end, const std::string &text) {
  return {{"range", document.range(begin, end)}, {"newText", text}};
}

json quick_fix(const Document &document, const std::string &title, json edits, const json &diagnostic) {
  return {{"title", title}, {"kind", "quickfix"}, {"diagnostics", {diagnostic}},
          {"edit", {{"changes", {{document.uri, std::move(edits)}}}}}};
}

// The detailed message (the names, both units, the expected tokens) where
// the library gives one, else the listing's message.
template <class D>
const std::string &shown_message(const D &d) {
  if constexpr (requires { d.detail; }) {
    if (!d.detail.empty()) return d.detail;
  }
  return d.message;
}

json diagnostic_json(const Document &document, const unitc::Diagnostic &d) {
  int severity = d.kind == unitc::DiagnosticKind::warning ? 2 : 1;
  return {{"range", document.range(d.span)}, {"severity", severity}, {"source", "unitc"}, {"message", shown_message(d)}};
}

// Whether the right-hand side needs parentheses for a cast in front of it
// to cover all of it: a name, a literal, an element or a parenthesised
// expression does not.
bool needs_parentheses(const Document &document, const unitc::Assignment &a) {
  for (const auto &e : document.result.analysis.expressions) {
    if (!(e.span == a.value)) continue;
    char first = document.text.str()[document.offset(e.op.begin)];
    if (e.op.begin == e.span.begin && first == '(') continue;
    return true;
  }
  return false;
}

// Cast the right-hand side of the assignment the diagnostic is about to the
// target's unit.
void add_cast(const Document &document, const unitc::Diagnostic &d, const json &diagnostic, json &actions) {
  for (const auto &a : document.result.analysis.assignments) {
    unitc::Span whole{a.target.begin, a.value.end};
    if (!contains(whole, d.span.begin) || a.target_unit.empty() || a.value_unit.empty() ||
        a.target_unit == a.value_unit)
      continue;
    std::size_t begin = document.offset(a.value.begin), end = document.offset(a.value.end);
    std::string cast = "{" + a.target_unit + "} ";
    json edits = json::array();
    if (needs_parentheses(document, a)) {
      edits.push_back(text_edit(document, begin, begin, cast + "("));
      edits.push_back(text_edit(document, end, end, ")"));
    } else {
      edits.push_back(text_edit(document, begin, begin, cast));
    }
    actions.push_back(quick_fix(document, "Cast the right-hand side to " + a.target_unit, edits, diagnostic));
    return;
  }
}

// Declare the undefined name the diagnostic is about, with unit number, in
// the innermost var part that sees it.
void add_declaration(const Document &document, const unitc::Diagnostic &d, const json &diagnostic, json &actions) {
  const auto &analysis = document.result.analysis;
  const unitc::Occurrence *name = nullptr;
  for (const auto &o : analysis.occurrences)
    if (o.declaration < 0 && o.span.begin.line == d.span.begin.line && !before(o.span.end, d.span.begin) &&
        !before(d.span.end, o.span.begin)) {
      name = &o;
      break;
    }
  if (name == nullptr || analysis.scopes.empty() || !is_identifier(name->spelling)) return;
  const unitc::Scope &scope = analysis.scopes[static_cast<std::size_t>(scope_at(analysis, name->span.begin))];
  std::size_t at = document.offset(scope.var_insert);
  // A new var part goes on a line of its own, before or after the place.
  bool line_start = at == 0 || document.text.str()[at - 1] == '\n';
  std::string text = scope.has_var_part ? ";\n    " + name->spelling + " : number"
                     : line_start       ? "var " + name->spelling + " : number;\n"
                                        : "\nvar " + name->spelling + " : number;";
  actions.push_back(quick_fix(document, "Declare " + name->spelling + " : number",
                              json::array({text_edit(document, at, at, text)}), diagnostic));
}

}  // namespace

json diagnostics(const Document &document) {
  json list = json::array();
  for (const auto &d : document.result.diagnostics) list.push_back(diagnostic_json(document, d));
  return {{"uri", document.uri}, {"version", document.version}, {"diagnostics", list}};
}

json code_actions(const Document &document, std::size_t begin, std::size_t end) {
  json actions = json::array();
  for (const auto &d : document.result.diagnostics) {
    std::size_t d_begin = document.offset(d.span.begin), d_end = document.offset(d.span.end);
    if (!overlaps(begin, end, d_begin, d_end)) continue;
    json diagnostic = diagnostic_json(document, d);
    if (starts_with(d.message, "unmatched units")) add_cast(document, d, diagnostic, actions);
    if (starts_with(d.message, "undefined variable on left side") || starts_with(d.message, "variable or constant required"))
      add_declaration(document, d, diagnostic, actions);
  }
  return actions;
}

json inlay_hints(const Document &document, std::size_t begin, std::size_t end) {
  json hints = json::array();
  for (const auto &a : document.result.analysis.assignments) {
    std::size_t at = document.offset(a.value.end);
    if (a.value_unit.empty() || at < begin || at > end) continue;
    hints.push_back({{"position", document.position(at)}, {"label", ": " + a.value_unit}, {"kind", 1}, {"paddingLeft", true}});
  }
  return hints;
}

}  // namespace unitc::lsp
