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

  // Protocol positions of many offsets, as to_lsp gives them, each counted
  // on from the one before while they rise: an answer with a position for
  // every name of a long line costs one walk along it.
  class Cursor {
   public:
    Cursor(const Text &text, Encoding encoding) : text_(text), encoding_(encoding) {}
    LspPosition at(std::size_t offset);

   private:
    const Text &text_;
    Encoding encoding_;
    std::size_t line_ = 0, offset_ = 0, units_ = 0;  // a character boundary reached, on line_
  };

 private:
  std::size_t line_end(std::size_t line) const;  // where protocol line `line`'s terminator starts

  // Marks along each protocol line, a character boundary every MARK_STRIDE
  // bytes or so, with the UTF-16 units from the line's start to it: a
  // position is counted from the nearest mark, not from its line's start,
  // so that one long line costs no more than many short ones.
  struct Mark {
    std::size_t offset;
    std::size_t units;
  };
  static constexpr std::size_t MARK_STRIDE = 256;
  Mark mark_at_or_before(std::size_t line_start, std::size_t offset) const;

  std::string text_;
  std::vector<std::size_t> lf_starts_;    // compiler lines: offsets after each LF, from line 1
  std::vector<std::size_t> line_starts_;  // protocol lines: offsets after each line end, from line 0
  std::vector<Mark> marks_;               // in the order of their offsets
};

}  // namespace unitc::lsp
