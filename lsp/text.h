// A document's text and the two ways of counting places in it: the
// compiler's (lines end at LF only; columns are bytes from 1) and the
// protocol's (lines end at LF, CR LF or a lone CR; characters are counted
// in UTF-8 bytes or UTF-16 code units, as negotiated; both from 0).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "unitc/unitc.h"

namespace unitc::lsp {

enum class Encoding { utf8, utf16 };

struct LspPosition {
  int line = 0;
  int character = 0;
};

class Text {
 public:
  Text() : Text(std::string()) {}
  explicit Text(std::string text);

  const std::string &str() const { return text_; }

  // The byte offset of a compiler position (clamped to the text).
  std::size_t offset(unitc::Position p) const;
  // The protocol position of a byte offset, and back. A position past the
  // end of its line means the line's end; past the last line, the text's end.
  LspPosition to_lsp(std::size_t offset, Encoding encoding) const;
  std::size_t from_lsp(LspPosition p, Encoding encoding) const;
  // The compiler position of a byte offset.
  unitc::Position compiler_position(std::size_t offset) const;

 private:
  std::size_t line_end(std::size_t line) const;  // where protocol line `line`'s terminator starts

  std::string text_;
  std::vector<std::size_t> lf_starts_;    // compiler lines: offsets after each LF, from line 1
  std::vector<std::size_t> line_starts_;  // protocol lines: offsets after each line end, from line 0
};

}  // namespace unitc::lsp
