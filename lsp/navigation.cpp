// Definition, references, highlights and rename as the protocol shapes them.
#include "errors.h"
#include "features.h"

namespace unitc::lsp {

namespace {

json location(const Document &document, unitc::Span span) {
  return {{"uri", document.uri}, {"range", document.range(span)}};
}

// A refused rename as the error the protocol answers with.
[[noreturn]] void refuse(const ide::RenameCheck &check) {
  int code = check.status == ide::RenameCheck::Status::invalid_name ? INVALID_PARAMS : REQUEST_FAILED;
  throw RequestError{code, check.message};
}

}  // namespace

json definition(const Document &document, std::size_t at) {
  auto span = ide::definition(document.program, document.program.position(at));
  return span ? location(document, *span) : json(nullptr);
}

json references(const Document &document, std::size_t at, bool include_declaration) {
  json found = json::array();
  for (const auto &r : ide::references(document.program, document.program.position(at), include_declaration))
    found.push_back(location(document, r.span));
  return found;
}

json highlights(const Document &document, std::size_t at) {
  json found = json::array();
  // 3 is a write (the declaration), 2 a read.
  for (const auto &r : ide::references(document.program, document.program.position(at), true))
    found.push_back({{"range", document.range(r.span)}, {"kind", r.is_declaration ? 3 : 2}});
  return found;
}

json prepare_rename(const Document &document, std::size_t at) {
  ide::RenameCheck check = ide::prepare_rename(document.program, document.program.position(at));
  if (check.status == ide::RenameCheck::Status::no_name) return nullptr;
  if (check.status != ide::RenameCheck::Status::ok) refuse(check);
  return {{"range", document.range(check.range)}, {"placeholder", check.placeholder}};
}

json rename(const Document &document, std::size_t at, const std::string &new_name) {
  std::vector<ide::Edit> edits;
  ide::RenameCheck check = ide::rename(document.program, document.program.position(at), new_name, edits);
  if (check.status != ide::RenameCheck::Status::ok) refuse(check);
  return {{"changes", {{document.uri, document.edits(edits)}}}};
}

}  // namespace unitc::lsp
