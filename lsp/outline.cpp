// The document's outline (its declarations, procedures with their own)
// and semantic tokens that tell units, constants, variables, formals and
// procedures apart.
#include "features.h"
#include "names.h"

namespace unitc::lsp {

namespace {

// The protocol's symbol kinds.
int symbol_kind(unitc::SymbolKind kind) {
  switch (kind) {
    case unitc::SymbolKind::unit: return 26;        // TypeParameter: a unit types a value
    case unitc::SymbolKind::constant: return 14;    // Constant
    case unitc::SymbolKind::procedure: return 12;   // Function
    case unitc::SymbolKind::variable: return 13;    // Variable
    case unitc::SymbolKind::formal: return 13;      // Variable
    case unitc::SymbolKind::none: break;
  }
  return 13;
}

json symbol(const Document &document, int id) {
  const auto &analysis = document.result.analysis;
  const unitc::Declaration &d = analysis.declarations[static_cast<std::size_t>(id)];
  json range = document.range(d.span);
  json item = {{"name", d.name}, {"detail", describe(analysis, id)}, {"kind", symbol_kind(d.kind)},
               {"range", range}, {"selectionRange", range}};
  if (d.kind == unitc::SymbolKind::procedure && d.procedure_scope > 0 &&
      d.procedure_scope < static_cast<int>(analysis.scopes.size())) {
    const unitc::Scope &scope = analysis.scopes[static_cast<std::size_t>(d.procedure_scope)];
    std::size_t begin = std::min(document.offset(scope.extent.begin), document.offset(d.span.begin));
    std::size_t end = std::max(document.offset(scope.extent.end), document.offset(d.span.end));
    item["range"] = document.range(begin, end);
    json children = json::array();
    for (std::size_t i = 0; i < analysis.declarations.size(); ++i)
      if (analysis.declarations[i].scope == d.procedure_scope) children.push_back(symbol(document, static_cast<int>(i)));
    item["children"] = children;
  }
  return item;
}

enum TokenType { TYPE, VARIABLE, PARAMETER, FUNCTION };
enum TokenModifier { DECLARATION = 1, READONLY = 2 };

}  // namespace

json document_symbols(const Document &document) {
  const auto &analysis = document.result.analysis;
  json symbols = json::array();
  for (std::size_t i = 0; i < analysis.declarations.size(); ++i) {
    const auto &d = analysis.declarations[i];
    if (d.scope <= 0 && !is_predefined(d)) symbols.push_back(symbol(document, static_cast<int>(i)));
  }
  return symbols;
}

json semantic_tokens_legend() {
  return {{"tokenTypes", {"type", "variable", "parameter", "function"}},
          {"tokenModifiers", {"declaration", "readonly"}}};
}

json semantic_tokens(const Document &document) {
  const auto &analysis = document.result.analysis;
  json data = json::array();
  LspPosition last;
  for (const auto &o : analysis.occurrences) {
    if (o.declaration < 0) continue;
    const auto &d = analysis.declarations[static_cast<std::size_t>(o.declaration)];
    int type = VARIABLE, modifiers = o.is_declaration ? DECLARATION : 0;
    switch (d.kind) {
      case unitc::SymbolKind::unit: type = TYPE; break;
      case unitc::SymbolKind::constant: modifiers |= READONLY; break;
      case unitc::SymbolKind::procedure: type = FUNCTION; break;
      case unitc::SymbolKind::formal: type = PARAMETER; break;
      default: break;
    }
    LspPosition start = document.text.to_lsp(document.offset(o.span.begin), document.encoding);
    LspPosition end = document.text.to_lsp(document.offset(o.span.end), document.encoding);
    if (end.line != start.line || end.character <= start.character) continue;
    int delta_line = start.line - last.line;
    int delta_char = delta_line == 0 ? start.character - last.character : start.character;
    data.insert(data.end(), {delta_line, delta_char, end.character - start.character, type, modifiers});
    last = start;
  }
  return {{"data", data}};
}

}  // namespace unitc::lsp
