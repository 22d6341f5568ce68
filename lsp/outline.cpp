// The outline and the semantic tokens (five numbers for each name in the
// document) as the protocol shapes them, written as JSON text.
#include "features.h"
#include "json_text.h"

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
  // Reached for SymbolKind::none or any unlisted value, which is shown as a Variable.
  return 13;
}

void write_symbol(std::string &out, PlaceWriter &places, const ide::OutlineSymbol &s) {
  out += '{';
  // Only procedures carry a children array. It is written first because "children" sorts before
  // the other keys, as a json object would dump them.
  if (s.kind == unitc::SymbolKind::procedure) {
    out += "\"children\":[";
    for (std::size_t i = 0; i < s.children.size(); ++i) {
      if (i > 0) out += ',';
      write_symbol(out, places, s.children[i]);
    }
    out += "],";
  }
  out += "\"detail\":";
  write_string(out, s.detail);
  out += ",\"kind\":";
  write_number(out, symbol_kind(s.kind));
  out += ",\"name\":";
  write_string(out, s.name);
  out += ",\"range\":";
  places.range(out, s.range);
  out += ",\"selectionRange\":";
  places.range(out, s.selection);
  out += '}';
}

// Token types are indexes into the legend's tokenTypes and must stay in the same order.
enum TokenType { TYPE, VARIABLE, PARAMETER, FUNCTION };
// Modifiers are bit flags: bit i stands for the legend's i-th tokenModifiers entry, so a declared
// constant is 3.
enum TokenModifier { DECLARATION = 1, READONLY = 2 };

}  // namespace

std::string document_symbols(const Document &document) {
  std::string out = "[";
  PlaceWriter places(document);
  for (const auto &s : ide::outline(document.program)) {
    if (out.size() > 1) out += ',';
    write_symbol(out, places, s);
  }
  return out + ']';
}

json semantic_tokens_legend() {
  return {{"tokenTypes", {"type", "variable", "parameter", "function"}},
          {"tokenModifiers", {"declaration", "readonly"}}};
}

std::string semantic_tokens(const Document &document) {
  // The cached text for this version is returned as it is; update clears it whenever the text
  // changes.
  if (document.written.semantic_tokens) return *document.written.semantic_tokens;
  std::string out = "{\"data\":[";
  // Two cursors, as in PlaceWriter, so that token starts and token ends each advance in source
  // order.
  Text::Cursor starts(document.text, document.encoding), ends(document.text, document.encoding);
  // The previous emitted token's start, which each token's deltas are taken from.
  LspPosition last;
  auto tokens = ide::semantic_tokens(document.program);
  // Reserves about 16 bytes per token, for five short numbers and their commas.
  out.reserve(tokens.size() * 16 + 16);
  for (const auto &t : tokens) {
    int type = VARIABLE, modifiers = t.declaration ? DECLARATION : 0;
    switch (t.kind) {
      case unitc::SymbolKind::unit: type = TYPE; break;
      case unitc::SymbolKind::constant: modifiers |= READONLY; break;
      case unitc::SymbolKind::procedure: type = FUNCTION; break;
      case unitc::SymbolKind::formal: type = PARAMETER; break;
      default: break;
    }
    LspPosition start = starts.at(document.offset(t.span.begin));
    LspPosition end = ends.at(document.offset(t.span.end));
    // A token that crosses lines or has no width is skipped, and last is not moved for it, because
    // the encoding gives each token one line and a positive length.
    if (end.line != start.line || end.character <= start.character) continue;
    int delta_line = start.line - last.line;
    int delta_char = delta_line == 0 ? start.character - last.character : start.character;
    for (int n : {delta_line, delta_char, end.character - start.character, type, modifiers}) {
      // A comma goes before every number except the first one after the opening bracket.
      if (out.back() != '[') out += ',';
      write_number(out, n);
    }
    last = start;
  }
  out += "]}";
  // Stored in the mutable cache, so that a const Document keeps it for the next request of this
  // version.
  document.written.semantic_tokens = out;
  return out;
}

}  // namespace unitc::lsp
