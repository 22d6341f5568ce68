// Completion items and signature help as the protocol shapes them.
#include "features.h"

namespace unitc::lsp {

namespace {

// The protocol's CompletionItemKind.
int completion_kind(ide::ItemKind kind) {
  switch (kind) {
    case ide::ItemKind::unit: return 11;       // Unit
    case ide::ItemKind::constant: return 21;   // Constant
    case ide::ItemKind::procedure: return 3;   // Function
    case ide::ItemKind::variable: return 6;    // Variable
    case ide::ItemKind::formal: return 6;      // Variable
    case ide::ItemKind::keyword: return 14;    // Keyword
  }
  return 6;
}

}  // namespace

json completion(const Document &document, std::size_t at) {
  json items = json::array();
  for (const auto &item : ide::completion(document.program, at)) {
    json j = {{"label", item.label}, {"kind", completion_kind(item.kind)}};
    if (!item.detail.empty()) j["detail"] = item.detail;
    items.push_back(std::move(j));
  }
  return {{"isIncomplete", false}, {"items", items}};
}

json signature_help(const Document &document, std::size_t at) {
  auto signature = ide::signature_help(document.program, at);
  if (!signature) return nullptr;
  json parameters = json::array();
  for (auto [begin, end] : signature->parameters) parameters.push_back({{"label", {begin, end}}});
  json s = {{"label", signature->label}, {"parameters", parameters}, {"documentation", signature->documentation}};
  return {{"signatures", {s}}, {"activeSignature", 0}, {"activeParameter", signature->active_parameter}};
}

}  // namespace unitc::lsp
