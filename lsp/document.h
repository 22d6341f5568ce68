// The open documents: each one's text and the compilation of its latest
// version, kept so that every request is answered without compiling again.
#pragma once
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "unitc/ide.h"
#include "text.h"
#include "unitc/unitc.h"

namespace unitc::lsp {

using nlohmann::json;

struct Document {
  std::string uri;
  long long version = 0;
  Text text;
  ide::Program program;  // the text compiled with its analysis
  Encoding encoding = Encoding::utf16;

  // Protocol positions and ranges of compiler places, and back.
  json position(std::size_t offset) const;
  json range(unitc::Span span) const;
  json range(std::size_t begin, std::size_t end) const;
  std::size_t offset(const json &position) const;  // a protocol Position object
  std::size_t offset(unitc::Position p) const { return program.offset(p); }
  // The compiler place of a protocol Position object.
  unitc::Position place(const json &position) const { return program.position(offset(position)); }
  // Protocol TextEdits of the layer's edits.
  json edits(const std::vector<ide::Edit> &edits) const;
};

// Compiles `text` and makes it the document's current version.
void update(Document &document, std::string text, long long version,
            unitc::UnitsMode units = unitc::UnitsMode::standard);

class Documents {
 public:
  Document &open(const std::string &uri, Encoding encoding);
  Document *find(const std::string &uri);
  void close(const std::string &uri) { documents_.erase(uri); }
  template <class F>
  void for_each(F f) {
    for (auto &[uri, document] : documents_) f(*document);
  }

 private:
  std::map<std::string, std::unique_ptr<Document>> documents_;
};

}  // namespace unitc::lsp
