#include "text.h"

#include <algorithm>

namespace unitc::lsp {

namespace {

// The length in bytes of the UTF-8 sequence that starts with `lead`; a byte
// that cannot start one counts alone.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  return 1;
}

// UTF-16 code units of the character starting at `lead`: a character
// beyond the basic plane takes a surrogate pair.
int utf16_units(std::size_t bytes) { return bytes == 4 ? 2 : 1; }

}  // namespace

Text::Text(std::string text) : text_(std::move(text)) {
  lf_starts_.push_back(0);
  line_starts_.push_back(0);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    char c = text_[i];
    if (c == '\n') {
      lf_starts_.push_back(i + 1);
      line_starts_.push_back(i + 1);
    } else if (c == '\r' && (i + 1 == text_.size() || text_[i + 1] != '\n')) {
      line_starts_.push_back(i + 1);
    }
  }
  // The same walk along each line as to_lsp and from_lsp make, so that a
  // mark is a boundary they would step on.
  for (std::size_t line = 0; line < line_starts_.size(); ++line) {
    std::size_t i = line_starts_[line], end = line_end(line), last = i, units = 0;
    while (i < end) {
      if (i - last >= MARK_STRIDE) {
        marks_.push_back({i, units});
        last = i;
      }
      std::size_t n = std::min(sequence_length(static_cast<unsigned char>(text_[i])), end - i);
      units += static_cast<std::size_t>(utf16_units(n));
      i += n;
    }
  }
}

Text::Mark Text::mark_at_or_before(std::size_t line_start, std::size_t offset) const {
  auto after = std::upper_bound(marks_.begin(), marks_.end(), offset,
                                [](std::size_t at, const Mark &m) { return at < m.offset; });
  if (after == marks_.begin() || std::prev(after)->offset < line_start) return {line_start, 0};
  return *std::prev(after);
}

std::size_t Text::offset(unitc::Position p) const {
  if (p.line < 1) return 0;
  if (static_cast<std::size_t>(p.line) > lf_starts_.size()) return text_.size();
  std::size_t at = lf_starts_[static_cast<std::size_t>(p.line) - 1] + static_cast<std::size_t>(std::max(p.column, 1) - 1);
  return std::min(at, text_.size());
}

std::size_t Text::line_end(std::size_t line) const {
  if (line + 1 >= line_starts_.size()) return text_.size();
  std::size_t end = line_starts_[line + 1] - 1;  // the LF or lone CR
  if (text_[end] == '\n' && end > line_starts_[line] && text_[end - 1] == '\r') --end;
  return end;
}

LspPosition Text::to_lsp(std::size_t offset, Encoding encoding) const {
  offset = std::min(offset, text_.size());
  auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  std::size_t line = static_cast<std::size_t>(after - line_starts_.begin()) - 1;
  std::size_t start = line_starts_[line];
  offset = std::min(offset, line_end(line));  // inside a CR LF: the line's end
  if (encoding == Encoding::utf8) return {static_cast<int>(line), static_cast<int>(offset - start)};
  Mark from = mark_at_or_before(start, offset);
  std::size_t units = from.units;
  for (std::size_t i = from.offset; i < offset;) {
    std::size_t n = std::min(sequence_length(static_cast<unsigned char>(text_[i])), offset - i);
    units += static_cast<std::size_t>(utf16_units(n));
    i += n;
  }
  return {static_cast<int>(line), static_cast<int>(units)};
}

std::size_t Text::from_lsp(LspPosition p, Encoding encoding) const {
  if (p.line < 0) return 0;
  if (static_cast<std::size_t>(p.line) >= line_starts_.size()) return text_.size();
  std::size_t line = static_cast<std::size_t>(p.line);
  std::size_t start = line_starts_[line], end = line_end(line);
  if (p.character <= 0) return start;
  std::size_t want = static_cast<std::size_t>(p.character);
  if (encoding == Encoding::utf8) return std::min(start + want, end);
  // The last mark of the line with no more units than wanted.
  auto first = std::lower_bound(marks_.begin(), marks_.end(), start,
                                [](const Mark &m, std::size_t at) { return m.offset < at; });
  auto past = std::lower_bound(first, marks_.end(), end, [](const Mark &m, std::size_t at) { return m.offset < at; });
  auto above = std::upper_bound(first, past, want, [](std::size_t u, const Mark &m) { return u < m.units; });
  Mark from = above == first ? Mark{start, 0} : *std::prev(above);
  std::size_t units = from.units, i = from.offset;
  while (i < end && units < want) {
    std::size_t n = std::min(sequence_length(static_cast<unsigned char>(text_[i])), end - i);
    units += static_cast<std::size_t>(utf16_units(n));
    i += n;
  }
  return i;
}

}  // namespace unitc::lsp

namespace unitc::lsp {

unitc::Position Text::compiler_position(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  auto after = std::upper_bound(lf_starts_.begin(), lf_starts_.end(), offset);
  std::size_t line = static_cast<std::size_t>(after - lf_starts_.begin());
  return {static_cast<int>(line), static_cast<int>(offset - lf_starts_[line - 1]) + 1};
}

}  // namespace unitc::lsp

namespace unitc::lsp {

LspPosition Text::Cursor::at(std::size_t offset) {
  const Text &t = text_;
  offset = std::min(offset, t.text_.size());
  if (offset < offset_) {
    // Backwards: counted afresh, and counted on from the line's start.
    LspPosition p = t.to_lsp(offset, encoding_);
    line_ = static_cast<std::size_t>(p.line);
    offset_ = t.line_starts_[line_];
    units_ = 0;
    return p;
  }
  if (line_ + 1 < t.line_starts_.size() && offset >= t.line_starts_[line_ + 1]) {
    auto after = std::upper_bound(t.line_starts_.begin() + static_cast<std::ptrdiff_t>(line_), t.line_starts_.end(), offset);
    line_ = static_cast<std::size_t>(after - t.line_starts_.begin()) - 1;
    offset_ = t.line_starts_[line_];
    units_ = 0;
  }
  std::size_t start = t.line_starts_[line_];
  offset = std::min(offset, t.line_end(line_));  // inside a CR LF: the line's end
  if (encoding_ == Encoding::utf8) return {static_cast<int>(line_), static_cast<int>(offset - start)};
  // Far ahead, from the nearest mark (a boundary of the same walk).
  if (offset - offset_ > MARK_STRIDE) {
    Mark from = t.mark_at_or_before(start, offset);
    if (from.offset > offset_) {
      offset_ = from.offset;
      units_ = from.units;
    }
  }
  std::size_t i = offset_, units = units_;
  while (i < offset) {
    std::size_t n = sequence_length(static_cast<unsigned char>(t.text_[i]));
    if (n > offset - i) {
      // The offset falls inside a character: it counts, as in to_lsp, but
      // the walk goes on from the boundary before it.
      units_ = units;
      offset_ = i;
      return {static_cast<int>(line_), static_cast<int>(units + static_cast<std::size_t>(utf16_units(offset - i)))};
    }
    units += static_cast<std::size_t>(utf16_units(n));
    i += n;
  }
  offset_ = i;
  units_ = units;
  return {static_cast<int>(line_), static_cast<int>(units)};
}

}  // namespace unitc::lsp
