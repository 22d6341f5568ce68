/*
 * Turns byte offsets and compiler places into protocol positions and back, in the document's
 * negotiated encoding, and keeps the open documents by uri. Document's methods build json values
 * one position at a time through Text::to_lsp. PlaceWriter appends the same shapes as JSON text
 * through two Text::Cursor objects, one for range starts and one for range ends, so that each
 * advances through its own offsets. update compiles the new text and clears the cached written
 * answers, so that they are rebuilt for the new version.
 */
#include "document.h"

#include <climits>
#include <cstdint>

#include "errors.h"
#include "json_text.h"

namespace unitc::lsp {

json Document::position(std::size_t at) const {
  LspPosition p = text.to_lsp(at, encoding);
  return {{"line", p.line}, {"character", p.character}};
}

json Document::range(std::size_t begin, std::size_t end) const {
  return {{"start", position(begin)}, {"end", position(end)}};
}

json Document::range(unitc::Span span) const {
  std::size_t begin = offset(span.begin);
  // An end that lies before the begin is clamped to the begin, which gives an empty range rather
  // than a reversed one.
  return range(begin, std::max(begin, offset(span.end)));
}

namespace {

void write_position(std::string &out, LspPosition p) {
  out += "{\"character\":";
  write_number(out, p.character);
  out += ",\"line\":";
  write_number(out, p.line);
  out += '}';
}

}  // namespace

void PlaceWriter::position(std::string &out, std::size_t offset) { write_position(out, starts_.at(offset)); }

void PlaceWriter::range(std::string &out, unitc::Span span) {
  std::size_t begin = document_.offset(span.begin);
  // The end is clamped as in Document::range; starts go through starts_ and ends through ends_, so
  // each cursor is fed its own offsets in order.
  LspPosition start = starts_.at(begin), end = ends_.at(std::max(begin, document_.offset(span.end)));
  // The end is written before the start because that is the sorted key order a json object would
  // dump.
  out += "{\"end\":";
  write_position(out, end);
  out += ",\"start\":";
  write_position(out, start);
  out += '}';
}

void PlaceWriter::edits(std::string &out, const std::vector<ide::Edit> &edits) {
  out += '[';
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"newText\":";
    write_string(out, edits[i].text);
    out += ",\"range\":";
    range(out, edits[i].span);
    out += '}';
  }
  out += ']';
}

namespace {

// A line or character number of a position, held within an int.
int coordinate(const json &position, const char *key) {
  const json &v = position.at(key);
  // Values past INT_MAX become INT_MAX and negative ones -1, so any whole number fits an int; a
  // line of 5000000000 reads as INT_MAX.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() > INT_MAX ? INT_MAX : v.get<int>();
  if (v.is_number_integer()) return v.get<std::int64_t>() < 0 ? -1 : v.get<std::int64_t>() > INT_MAX ? INT_MAX : v.get<int>();
  throw RequestError{INVALID_PARAMS, std::string("a position's ") + key + " must be a whole number"};
}

}  // namespace

std::size_t Document::offset(const json &p) const {
  return text.from_lsp({coordinate(p, "line"), coordinate(p, "character")}, encoding);
}

void update(Document &document, std::string text, long long version, unitc::UnitsMode units) {
  // The program is compiled from the text before the next line moves that text into the Text.
  document.program = ide::Program(text, units);
  document.text = Text(std::move(text));
  document.version = version;
  // The cached answers belong to the previous version, so they are dropped.
  document.written = {};
}

Document &Documents::open(const std::string &uri, Encoding encoding) {
  // Opening a uri that is already open replaces its Document with a new default one.
  auto &slot = documents_[uri];
  slot = std::make_unique<Document>();
  slot->uri = uri;
  slot->encoding = encoding;
  return *slot;
}

Document *Documents::find(const std::string &uri) {
  auto it = documents_.find(uri);
  return it == documents_.end() ? nullptr : it->second.get();
}

}  // namespace unitc::lsp
