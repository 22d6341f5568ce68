// The compiler's diagnostics with their codes, the layer's fixes as quick
// fixes, and the units of right-hand sides as inlay hints, written as
// JSON text: a document of a megabyte can have tens of thousands of each.
#include <climits>

#include "features.h"
#include "json_text.h"

namespace unitc::lsp {

namespace {

void write_diagnostic(std::string &out, PlaceWriter &places, const unitc::Diagnostic &d) {
  int severity = d.kind == unitc::DiagnosticKind::warning ? 2 : 1;
  // The detailed message (the names, both units, the expected tokens).
  const std::string &message = d.detail.empty() ? d.message : d.detail;
  out += "{\"code\":";
  write_string(out, d.code);
  out += ",\"message\":";
  write_string(out, message);
  out += ",\"range\":";
  places.range(out, d.span);
  out += ",\"severity\":";
  write_number(out, severity);
  out += ",\"source\":\"unitc\"}";
}

}  // namespace

std::string diagnostics(const Document &document) {
  const auto &found = document.program.result().diagnostics;
  std::string out;
  out.reserve(found.size() * 160 + 64);
  out += "{\"diagnostics\":[";
  PlaceWriter places(document);
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (i > 0) out += ',';
    write_diagnostic(out, places, found[i]);
  }
  out += "],\"uri\":";
  write_string(out, document.uri);
  out += ",\"version\":";
  write_number(out, document.version);
  out += '}';
  return out;
}

std::string code_actions(const Document &document, std::size_t begin, std::size_t end, bool automatic) {
  const auto &found = document.program.result().diagnostics;
  std::string out = "[";
  PlaceWriter places(document);
  const auto checking = automatic ? ide::FixChecking::within_budget : ide::FixChecking::at_least_one;
  for (const auto &fix : ide::fixes(document.program, document.program.position(begin), document.program.position(end), checking)) {
    if (out.size() > 1) out += ',';
    out += "{\"diagnostics\":[";
    write_diagnostic(out, places, found[static_cast<std::size_t>(fix.diagnostic)]);
    out += "],\"edit\":{\"changes\":{";
    write_string(out, document.uri);
    out += ':';
    places.edits(out, fix.edits);
    out += "}},\"kind\":\"quickfix\",\"title\":";
    write_string(out, fix.title);
    out += '}';
  }
  return out + ']';
}

bool check_left_fixes(Documents &documents) {
  bool checked = false;
  documents.for_each([&](Document &d) { checked = checked || ide::check_left_fixes(d.program); });
  return checked;
}

std::string inlay_hints(const Document &document, std::size_t begin, std::size_t end) {
  auto &written = document.written;
  if (!written.hint_text) {
    // Every hint of the document, in the order the layer gives them.
    std::string text;
    PlaceWriter places(document);
    const unitc::Position first{0, 0}, last{INT_MAX, INT_MAX};
    for (const auto &h : ide::inlay_hints(document.program, first, last)) {
      std::size_t at = text.size();
      text += "{\"kind\":1,\"label\":";
      write_string(text, h.label);
      text += ",\"paddingLeft\":true,\"position\":";
      places.position(text, document.offset(h.at));
      text += '}';
      written.hints.push_back({h.at, at, text.size()});
      text += ',';  // between this hint and the next, within a run
    }
    written.hint_text = std::move(text);
  }
  // Those that stand within the range, as the layer chooses them.
  unitc::Position from = document.program.position(begin), to = document.program.position(end);
  auto before = [](unitc::Position a, unitc::Position b) { return a.line < b.line || (a.line == b.line && a.column < b.column); };
  auto within = [&](unitc::Position p) { return !before(p, from) && !before(to, p); };
  std::string out = "[";
  const std::string &text = *written.hint_text;
  for (std::size_t i = 0; i < written.hints.size(); ++i) {
    if (!within(written.hints[i].at)) continue;
    // A run of hints within the range is copied at once.
    std::size_t j = i;
    while (j + 1 < written.hints.size() && within(written.hints[j + 1].at)) ++j;
    if (out.size() > 1) out += ',';
    out.append(text, written.hints[i].begin, written.hints[j].end - written.hints[i].begin);
    i = j;
  }
  return out + ']';
}

}  // namespace unitc::lsp
