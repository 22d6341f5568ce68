// Going from a name to its declaration and its other occurrences, and
// renaming it everywhere it denotes the same entry.
#include <map>

#include "features.h"
#include "names.h"
#include "errors.h"

namespace unitc::lsp {

namespace {

// The declaration denoted by the name under the cursor; -1 when none.
int declaration_at(const Document &document, std::size_t at) {
  int o = occurrence_at(document, at);
  return o < 0 ? -1 : document.result.analysis.occurrences[static_cast<std::size_t>(o)].declaration;
}

json location(const Document &document, unitc::Span span) {
  return {{"uri", document.uri}, {"range", document.range(span)}};
}

// What the name `normalized` would denote at `p` if declaration `renamed`
// were called `new_name`: the innermost declaration it sees.
int resolve(const unitc::Analysis &analysis, const std::string &normalized, unitc::Position p, int renamed,
            const std::string &new_name) {
  int found = -1;
  for (std::size_t i = 0; i < analysis.declarations.size(); ++i) {
    int id = static_cast<int>(i);
    const std::string &name = id == renamed ? new_name : analysis.declarations[i].normalized;
    if (name != normalized || !visible_at(analysis, id, p)) continue;
    if (found < 0 || analysis.declarations[i].scope >= analysis.declarations[static_cast<std::size_t>(found)].scope)
      found = id;
  }
  return found;
}

// Why renaming declaration `id` to `new_name` is refused, or "".
std::string rename_refusal(const unitc::Analysis &analysis, int id, const std::string &new_name) {
  const unitc::Declaration &renamed = analysis.declarations[static_cast<std::size_t>(id)];
  std::string wanted = normalize(new_name);
  if (wanted == renamed.normalized) return "";
  for (const auto &other : analysis.declarations)
    if (&other != &renamed && other.normalized == wanted && other.scope == renamed.scope)
      return new_name + " would be the same name as " + other.name + ", declared in the same scope";
  // Every occurrence that is, or would become, spelled as the new name must
  // still denote what it denotes now.
  for (const auto &o : analysis.occurrences) {
    if (o.is_declaration) continue;
    bool is_renamed = o.declaration == id;
    if (!is_renamed && normalize(o.spelling) != wanted) continue;
    int now = resolve(analysis, is_renamed ? wanted : normalize(o.spelling), o.span.begin, id, wanted);
    if (now == o.declaration) continue;
    std::string where = "line " + std::to_string(o.span.begin.line);
    if (is_renamed)
      return "the use of " + renamed.name + " on " + where + " would denote " +
             analysis.declarations[static_cast<std::size_t>(now)].name + " instead";
    return "the use of " + o.spelling + " on " + where + " would denote the renamed " + renamed.name;
  }
  return "";
}

}  // namespace

json definition(const Document &document, std::size_t at) {
  int id = declaration_at(document, at);
  if (id < 0) return nullptr;
  const unitc::Declaration &d = document.result.analysis.declarations[static_cast<std::size_t>(id)];
  if (is_predefined(d)) return nullptr;
  return location(document, d.span);
}

json references(const Document &document, std::size_t at, bool include_declaration) {
  int id = declaration_at(document, at);
  json found = json::array();
  if (id < 0) return found;
  const auto &analysis = document.result.analysis;
  for (int o : occurrences_of(analysis, id)) {
    const auto &occurrence = analysis.occurrences[static_cast<std::size_t>(o)];
    if (include_declaration || !occurrence.is_declaration) found.push_back(location(document, occurrence.span));
  }
  return found;
}

json highlights(const Document &document, std::size_t at) {
  int id = declaration_at(document, at);
  json found = json::array();
  if (id < 0) return found;
  const auto &analysis = document.result.analysis;
  for (int o : occurrences_of(analysis, id)) {
    const auto &occurrence = analysis.occurrences[static_cast<std::size_t>(o)];
    // 3 is a write (the declaration), 2 a read.
    found.push_back({{"range", document.range(occurrence.span)}, {"kind", occurrence.is_declaration ? 3 : 2}});
  }
  return found;
}

json prepare_rename(const Document &document, std::size_t at) {
  int o = occurrence_at(document, at);
  if (o < 0) return nullptr;
  const auto &analysis = document.result.analysis;
  const auto &occurrence = analysis.occurrences[static_cast<std::size_t>(o)];
  if (occurrence.declaration < 0)
    throw RequestError{REQUEST_FAILED, occurrence.spelling + " is not declared: there is nothing to rename"};
  if (is_predefined(analysis.declarations[static_cast<std::size_t>(occurrence.declaration)]))
    throw RequestError{REQUEST_FAILED, occurrence.spelling + " is predefined"};
  return {{"range", document.range(occurrence.span)}, {"placeholder", occurrence.spelling}};
}

json rename(const Document &document, std::size_t at, const std::string &new_name) {
  prepare_rename(document, at);
  int id = declaration_at(document, at);
  if (id < 0) throw RequestError{REQUEST_FAILED, "there is no name here to rename"};
  if (!is_identifier(new_name))
    throw RequestError{INVALID_PARAMS, "'" + new_name + "' is not a name: a letter, then letters, digits or underscores, and no keyword"};
  const auto &analysis = document.result.analysis;
  std::string refusal = rename_refusal(analysis, id, new_name);
  if (!refusal.empty()) throw RequestError{REQUEST_FAILED, "cannot rename: " + refusal};
  json edits = json::array();
  for (int o : occurrences_of(analysis, id))
    edits.push_back({{"range", document.range(analysis.occurrences[static_cast<std::size_t>(o)].span)}, {"newText", new_name}});
  return {{"changes", {{document.uri, edits}}}};
}

}  // namespace unitc::lsp
