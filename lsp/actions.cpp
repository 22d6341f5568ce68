// The compiler's diagnostics with their codes, the layer's fixes as quick
// fixes, and the units of right-hand sides as inlay hints.
#include "features.h"

namespace unitc::lsp {

namespace {

json diagnostic_json(const Document &document, const unitc::Diagnostic &d) {
  int severity = d.kind == unitc::DiagnosticKind::warning ? 2 : 1;
  // The detailed message (the names, both units, the expected tokens).
  const std::string &message = d.detail.empty() ? d.message : d.detail;
  return {{"range", document.range(d.span)}, {"severity", severity}, {"source", "unitc"},
          {"code", d.code}, {"message", message}};
}

}  // namespace

json diagnostics(const Document &document) {
  json list = json::array();
  for (const auto &d : document.program.result().diagnostics) list.push_back(diagnostic_json(document, d));
  return {{"uri", document.uri}, {"version", document.version}, {"diagnostics", list}};
}

json code_actions(const Document &document, std::size_t begin, std::size_t end) {
  json actions = json::array();
  const auto &found = document.program.result().diagnostics;
  for (const auto &fix : ide::fixes(document.program, document.program.position(begin), document.program.position(end))) {
    json diagnostic = diagnostic_json(document, found[static_cast<std::size_t>(fix.diagnostic)]);
    actions.push_back({{"title", fix.title}, {"kind", "quickfix"}, {"diagnostics", {diagnostic}},
                       {"edit", {{"changes", {{document.uri, document.edits(fix.edits)}}}}}});
  }
  return actions;
}

json inlay_hints(const Document &document, std::size_t begin, std::size_t end) {
  json hints = json::array();
  for (const auto &h : ide::inlay_hints(document.program, document.program.position(begin), document.program.position(end)))
    hints.push_back({{"position", document.position(document.offset(h.at))}, {"label", h.label}, {"kind", 1}, {"paddingLeft", true}});
  return hints;
}

}  // namespace unitc::lsp
