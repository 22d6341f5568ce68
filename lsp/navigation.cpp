// Definition, references, highlights and rename as the protocol shapes
// them; all but prepareRename written as JSON text, as a name can occur
// tens of thousands of times in a long document.
#include "errors.h"
#include "features.h"
#include "json_text.h"

namespace unitc::lsp {

namespace {

void write_location(std::string &out, const Document &document, PlaceWriter &places, unitc::Span span) {
  out += "{\"range\":";
  places.range(out, span);
  out += ",\"uri\":";
  write_string(out, document.uri);
  out += '}';
}

// A refused rename as the error the protocol answers with.
[[noreturn]] void refuse(const ide::RenameCheck &check) {
  int code = check.status == ide::RenameCheck::Status::invalid_name ? INVALID_PARAMS : REQUEST_FAILED;
  throw RequestError{code, check.message};
}

}  // namespace

std::string definition(const Document &document, std::size_t at) {
  auto span = ide::definition(document.program, document.program.position(at));
  if (!span) return "null";
  std::string out;
  PlaceWriter places(document);
  write_location(out, document, places, *span);
  return out;
}

std::string references(const Document &document, std::size_t at, bool include_declaration) {
  std::string out = "[";
  PlaceWriter places(document);
  for (const auto &r : ide::references(document.program, document.program.position(at), include_declaration)) {
    if (out.size() > 1) out += ',';
    write_location(out, document, places, r.span);
  }
  return out + ']';
}

std::string highlights(const Document &document, std::size_t at) {
  std::string out = "[";
  PlaceWriter places(document);
  // 3 is a write (the declaration), 2 a read.
  for (const auto &r : ide::references(document.program, document.program.position(at), true)) {
    if (out.size() > 1) out += ',';
    out += r.is_declaration ? "{\"kind\":3,\"range\":" : "{\"kind\":2,\"range\":";
    places.range(out, r.span);
    out += '}';
  }
  return out + ']';
}

json prepare_rename(const Document &document, std::size_t at) {
  ide::RenameCheck check = ide::prepare_rename(document.program, document.program.position(at));
  if (check.status == ide::RenameCheck::Status::no_name) return nullptr;
  if (check.status != ide::RenameCheck::Status::ok) refuse(check);
  return {{"range", document.range(check.range)}, {"placeholder", check.placeholder}};
}

std::string rename(const Document &document, std::size_t at, const std::string &new_name) {
  std::vector<ide::Edit> edits;
  ide::RenameCheck check = ide::rename(document.program, document.program.position(at), new_name, edits);
  if (check.status != ide::RenameCheck::Status::ok) refuse(check);
  std::string out = "{\"changes\":{";
  write_string(out, document.uri);
  out += ':';
  PlaceWriter places(document);
  places.edits(out, edits);
  return out + "}}";
}

}  // namespace unitc::lsp
