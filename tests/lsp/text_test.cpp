// Positions between the compiler (lines end at LF; byte columns from 1) and
// the protocol (lines end at LF, CR LF or a lone CR; UTF-8 or UTF-16
// characters from 0), and the framing of messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/text.h"
#include "lsp/transport.h"

namespace {

using unitc::lsp::Encoding;
using unitc::lsp::MessageReader;
using unitc::lsp::LspPosition;
using unitc::lsp::Text;

struct Place {
  const char *why;
  std::string text;
  unitc::Position compiler;  // where the compiler reports the first byte of "x"
  int line, utf16, utf8;     // the protocol's position of that byte
};

// Each text has one `x` after something that counts differently.
const std::vector<Place> places = {
    {"plain ASCII", "ab\ncd x", {2, 4}, 1, 3, 3},
    {"a two-byte character in a comment", "(* \xC3\xA9 *) x", {1, 10}, 0, 8, 9},
    {"a three-byte character", "(* \xE2\x82\xAC *) x", {1, 11}, 0, 8, 10},
    {"a character beyond the basic plane takes two UTF-16 units", "(* \xF0\x9D\x84\x9E *) x", {1, 12}, 0, 9, 11},
    {"CR LF ends one line", "a\r\nb x", {2, 3}, 1, 2, 2},
    {"a lone CR ends a protocol line but not a compiler line", "(* a\rb *) x", {1, 11}, 1, 5, 5},
    {"a lone CR after CR LF", "a\r\n\rx", {2, 2}, 2, 0, 0},
    {"a tab is one column", "\tx", {1, 2}, 0, 1, 1},
};

TEST(TextPositions, CompilerPlaceToProtocolAndBack) {
  for (const auto &p : places) {
    Text text(p.text);
    std::size_t at = text.offset(p.compiler);
    ASSERT_EQ(p.text[at], 'x') << p.why;
    auto u16 = text.to_lsp(at, Encoding::utf16);
    auto u8 = text.to_lsp(at, Encoding::utf8);
    EXPECT_EQ(u16.line, p.line) << p.why;
    EXPECT_EQ(u16.character, p.utf16) << p.why;
    EXPECT_EQ(u8.line, p.line) << p.why;
    EXPECT_EQ(u8.character, p.utf8) << p.why;
    EXPECT_EQ(text.from_lsp(u16, Encoding::utf16), at) << p.why;
    EXPECT_EQ(text.from_lsp(u8, Encoding::utf8), at) << p.why;
    EXPECT_EQ(text.compiler_position(at), p.compiler) << p.why;
  }
}

TEST(TextPositions, OutOfRangeIsClamped) {
  Text text("ab\r\ncd\n");
  EXPECT_EQ(text.from_lsp({0, 99}, Encoding::utf16), 2u);  // the line's end, before CR LF
  EXPECT_EQ(text.from_lsp({9, 0}, Encoding::utf16), text.str().size());
  EXPECT_EQ(text.from_lsp({-1, 5}, Encoding::utf16), 0u);
  EXPECT_EQ(text.offset({99, 1}), text.str().size());
  // Inside CR LF there is no protocol position: it is the line's end.
  auto p = text.to_lsp(3, Encoding::utf16);
  EXPECT_EQ(p.line, 0);
  EXPECT_EQ(p.character, 2);
}

TEST(TextPositions, UTF16InsideASurrogatePairStopsAfterIt) {
  Text text("\xF0\x9D\x84\x9Ex");
  EXPECT_EQ(text.from_lsp({0, 1}, Encoding::utf16), 4u);
  EXPECT_EQ(text.from_lsp({0, 2}, Encoding::utf16), 4u);
}

// Positions counted from the line's start, one character at a time: what
// the marks along long lines must give, everywhere.
LspPosition counted_utf16(const std::string &s, std::size_t offset) {
  int line = 0, units = 0;
  for (std::size_t i = 0; i < offset;) {
    if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) {
      ++line;
      units = 0;
      ++i;
      continue;
    }
    if (s[i] == '\r') {  // the CR of CR LF: its line ends before it
      ++i;
      continue;
    }
    auto lead = static_cast<unsigned char>(s[i]);
    std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
    n = std::min(n, offset - i);
    for (std::size_t k = 1; k < n; ++k)
      if (s[i + k] == '\n' || s[i + k] == '\r') n = k;
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return {line, units};
}

TEST(TextPositions, LongLinesCountAsShortOnesDo) {
  // Long lines of characters of every width, a cut sequence and line ends
  // of each kind, so that marks fall inside and between all of them.
  std::string s;
  const char *pieces[] = {"ab", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E", "\xE2\x82", "\x80", "x"};
  for (int k = 0; k < 3000; ++k) {
    s += pieces[(k * 7 + k / 5) % 7];
    if (k == 1200) s += "\r\n";
    if (k == 2100) s += "\r";
    if (k == 2500) s += "\n";
  }
  Text text(s);
  for (std::size_t at = 0; at <= s.size(); ++at) {
    if (at > 0 && s[at - 1] == '\r' && at < s.size() && s[at] == '\n') continue;  // inside CR LF
    LspPosition want = counted_utf16(s, at);
    LspPosition got = text.to_lsp(at, Encoding::utf16);
    ASSERT_EQ(got.line, want.line) << "at " << at;
    ASSERT_EQ(got.character, want.character) << "at " << at;
  }
  // And back: each line walked from its start, a whole character at a time.
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) starts.push_back(i + 1);
  for (std::size_t line = 0; line < starts.size(); ++line) {
    std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 1 : s.size();
    if (end > starts[line] && s[end] == '\n' && s[end - 1] == '\r') --end;
    std::size_t i = starts[line];
    for (int want = 0; i < end; ++want) {
      ASSERT_EQ(text.from_lsp({static_cast<int>(line), want}, Encoding::utf16), i) << "line " << line << " unit " << want;
      auto lead = static_cast<unsigned char>(s[i]);
      std::size_t n = std::min<std::size_t>(lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1, end - i);
      if (n == 4) {  // inside the pair: after it
        ++want;
        ASSERT_EQ(text.from_lsp({static_cast<int>(line), want}, Encoding::utf16), i + n) << "line " << line;
      }
      i += n;
    }
  }
}

// A cursor walking offsets in rising order (by strides short and long,
// landing inside characters and CR LF, now and then stepping back) gives
// what to_lsp gives for each, in both encodings.
TEST(TextPositions, ACursorCountsOnAsToLspCountsAfresh) {
  std::string s;
  const char *pieces[] = {"ab", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E", "\xE2\x82", "\x80", "x", "\r\n", "\r", "\n"};
  for (int k = 0; k < 4000; ++k) s += pieces[(k * 7 + k / 5) % (k % 300 < 200 ? 7 : 10)];
  Text text(s);
  for (Encoding encoding : {Encoding::utf16, Encoding::utf8})
    for (std::size_t stride : {1u, 3u, 97u, 700u}) {
      Text::Cursor cursor(text, encoding);
      for (std::size_t at = 0, k = 0; at <= s.size() + 5; at += stride, ++k) {
        std::size_t offset = k % 50 == 49 ? at / 2 : at;  // now and then backwards
        LspPosition want = text.to_lsp(offset, encoding), got = cursor.at(offset);
        ASSERT_EQ(got.line, want.line) << "at " << offset << " stride " << stride;
        ASSERT_EQ(got.character, want.character) << "at " << offset << " stride " << stride;
      }
    }
}

// Reads every message of `input`, handed over `chunk` bytes at a time.
std::vector<std::string> read_all(const std::string &input, std::size_t chunk) {
  std::size_t pos = 0;
  MessageReader reader([&](char *buf, std::size_t n) {
    n = std::min({n, chunk, input.size() - pos});
    input.copy(buf, n, pos);
    pos += n;
    return n;
  });
  std::vector<std::string> got;
  std::string body;
  for (;;) {
    auto status = reader.next(body);
    if (status == MessageReader::Status::end) return got;
    got.push_back(status == MessageReader::Status::message ? body
                  : status == MessageReader::Status::malformed ? "<malformed>" : "<too large>");
  }
}

TEST(Framing, MessagesAndBrokenHeaders) {
  struct Case {
    const char *why;
    std::string input;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"two messages", "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]", {"{}", "[1]"}},
      {"other headers and any letter case", "Content-Type: x\r\ncontent-length: 2\r\n\r\n{}", {"{}"}},
      {"bare LF line ends", "Content-Length: 2\n\n{}", {"{}"}},
      {"a body with line ends of its own", "Content-Length: 6\r\n\r\n\r\n\r\n{}", {"\r\n\r\n{}"}},
      {"no Content-Length, then a good message", "X: 1\r\n\r\nContent-Length: 1\r\n\r\n1", {"<malformed>", "1"}},
      {"a length that is not a number", "Content-Length: 1x\r\n\r\nContent-Length: 1\r\n\r\n1", {"<malformed>", "1"}},
      {"two lengths: the body is skipped", "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}Content-Length: 1\r\n\r\n1",
       {"<malformed>", "1"}},
      {"a long header line beside a usable length: the body is skipped",
       "Content-Length: 2\r\nX: " + std::string(5000, 'a') + "\r\n\r\n{}Content-Length: 1\r\n\r\n1", {"<malformed>", "1"}},
      {"a header line without a colon", "garbage\r\n\r\n", {"<malformed>"}},
      {"a body cut short by the end", "Content-Length: 10\r\n\r\n{}", {}},
      {"a header cut short by the end", "Content-Len", {}},
      {"a length over the limit, cut short by the end", "Content-Length: 999999999999\r\n\r\n{}", {}},
      {"an endless header line", std::string(5000, 'a') + "\r\n\r\nContent-Length: 1\r\n\r\n1", {"<malformed>", "1"}},
  };
  for (const auto &c : cases)
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20})
      EXPECT_EQ(read_all(c.input, chunk), c.expected) << c.why << " (chunks of " << chunk << ")";
}

}  // namespace
