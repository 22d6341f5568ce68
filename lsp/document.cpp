#include "lsp/document.h"

namespace unitc::lsp {

json Document::position(std::size_t at) const {
  LspPosition p = text.to_lsp(at, encoding);
  return {{"line", p.line}, {"character", p.character}};
}

json Document::range(std::size_t begin, std::size_t end) const {
  return {{"start", position(begin)}, {"end", position(end)}};
}

json Document::range(unitc::Span span) const {
  std::size_t begin = text.offset(span.begin);
  return range(begin, std::max(begin, text.offset(span.end)));
}

std::size_t Document::offset(const json &p) const {
  return text.from_lsp({p.at("line").get<int>(), p.at("character").get<int>()}, encoding);
}

void update(Document &document, std::string text, long long version) {
  document.text = Text(std::move(text));
  document.version = version;
  unitc::CompileOptions options;
  options.analysis = true;
  document.result = unitc::compile(unitc::Source::bytes(document.text.str()), unitc::ListingSink::none(), options);
}

Document &Documents::open(const std::string &uri, Encoding encoding) {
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
