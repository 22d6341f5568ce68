// The open documents: each one's text and the compilation of its latest
// version, kept so that every request is answered without compiling again.
#pragma once
#include <map>
#include <memory>
#include <optional>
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

  // The answers about the whole text, written as JSON text once per
  // version, when first asked for or just after a change: a client asks
  // for them again on every scroll and every change.
  struct Written {
    std::optional<std::string> semantic_tokens;  // the whole result
    // Every inlay hint's JSON object, one after another, each with where
    // it stands and where its text is, so that a range is a selection.
    struct Hint {
      unitc::Position at;
      std::size_t begin, end;
    };
    std::optional<std::string> hint_text;
    std::vector<Hint> hints;
  };
  mutable Written written;

  // Protocol positions and ranges of compiler places, and back.
  json position(std::size_t offset) const;
  json range(unitc::Span span) const;
  json range(std::size_t begin, std::size_t end) const;
  std::size_t offset(const json &position) const;  // a protocol Position object
  std::size_t offset(unitc::Position p) const { return program.offset(p); }
  // The compiler place of a protocol Position object.
  unitc::Position place(const json &position) const { return program.position(offset(position)); }
};

// Writes protocol positions, ranges and TextEdits as JSON text (json_text.h)
// for the answers that run long: places taken in source order are counted
// on from the one before (Text::Cursor), the starts and ends of ranges
// each in their own order.
class PlaceWriter {
 public:
  explicit PlaceWriter(const Document &document)
      : document_(document), starts_(document.text, document.encoding), ends_(document.text, document.encoding) {}
  void position(std::string &out, std::size_t offset);
  void range(std::string &out, unitc::Span span);
  void edits(std::string &out, const std::vector<ide::Edit> &edits);

 private:
  const Document &document_;
  Text::Cursor starts_, ends_;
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
