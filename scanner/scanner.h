// The scanner: turns the source into tokens, echoes every byte it consumes
// to the listing, keeps the position of each token, looks up each
// identifier as it reads it, and has the pending triples listed after each
// run of line feeds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "grammar.hpp"
#include "listing/listing.h"
#include "scanner/source.h"

// What the scanner asks of the compilation it reads for.
class ScannerClient {
 public:
  // The newest symbol-table entry with the name `spelling` (0: none), and
  // in `normalized` the name as the table keeps it. An identifier is looked
  // up when it is read, one token ahead of the parser.
  virtual int lookup(std::string_view spelling, char (&normalized)[8]) = 0;
  // After a run of line feeds that ends source line `line`: the triples
  // emitted so far are listed.
  virtual void line_end(int line) = 0;
  // A whole comment, told only while Scanner::comment_text is set: its
  // text after the "(*" up to and including the closing "*)" (less when
  // the input ended first), and the place of its "(*".
  virtual void comment(std::string_view text, const YYLTYPE &opening) = 0;

 protected:
  ~ScannerClient() = default;
};

// The spellings of the identifiers read last, each ended by a NUL, in a
// ring of fixed size: a compilation keeps the same memory however many
// identifiers it reads. A spelling stays until newer ones need its place;
// the values that refer to it are used long before, unless a single
// construct holds more than the ring of identifiers.
class SpellingStore {
 public:
  static constexpr std::uint32_t CAPACITY = 1 << 16;

  SpellingStore() : ring_(new char[CAPACITY]) {}

  // Keeps `length` bytes of `text`; returns where. A spelling is never
  // split across the ring's end; one that cannot fit at all is not kept.
  std::uint32_t add(const char *text, size_t length) {
    if (length >= CAPACITY) return next_ - CAPACITY - 1;
    std::uint32_t at = next_;
    std::uint32_t offset = at % CAPACITY;
    if (offset + length >= CAPACITY) {
      at += CAPACITY - offset;
      offset = 0;
    }
    char *to = ring_.get() + offset;
    for (size_t i = 0; i < length; ++i) to[i] = text[i];
    to[length] = '\0';
    next_ = at + static_cast<std::uint32_t>(length) + 1;
    return at;
  }
  // The spelling kept at `at`; a null view once newer ones took its place.
  std::string_view at(std::uint32_t at) const {
    if (next_ - at > CAPACITY) return {};
    return std::string_view(ring_.get() + at % CAPACITY);
  }

 private:
  std::unique_ptr<char[]> ring_;
  std::uint32_t next_ = 0;  // where the next spelling goes, counting every byte ever kept
};

// The scanner of one compilation.
struct Scanner {
  void *flex = nullptr;  // flex's scanner object
  SourceReader *reader = nullptr;
  Listing *out = nullptr;
  ScannerClient *client = nullptr;
  // Set when the buffer layer reports the end of the input: the raw read
  // returns 0 both for a NUL byte and for the end, and this tells them apart.
  bool input_ended = false;
  // Position: the current line (from 1), the offset of the next byte to be
  // consumed and the offset of the current line's first byte. Offsets count
  // the bytes the scanner sees (a CR dropped before an LF is not counted).
  int line = 1;
  std::int64_t offset = 0;
  std::int64_t line_start = 0;
  // Whether the last token's match took a blank along that is not yet
  // echoed.
  bool held_blank = false;
  // The byte of the BAD token read last, for the message that names it.
  unsigned char bad_byte = 0;
  // The `(*` of a comment that the end of the input left open (its line is
  // 0 otherwise): the end of the input is reported there.
  YYLTYPE open_comment{};
  // Where the text of each comment is kept while it is read, so that the
  // client can be told it; null (the default) when nobody asks, and then
  // no comment's text is looked at.
  std::string *comment_text = nullptr;
  // The spelling of every identifier read; a Name holds where its own is.
  SpellingStore spellings;
};

// Creates the flex scanner for `s`, whose reader, listing and client are
// set; scanner_close frees it.
void scanner_open(Scanner &s);
void scanner_close(Scanner &s);

// Returns the code of the next token (0 at the end of the input) and sets
// its location; the value of IDENT is a Name, that of INTEGER an integer.
int yylex(YYSTYPE *value, YYLTYPE *location, void *scanner);

// The spelling of the identifier `name`; its normalised name once the
// spelling is no longer kept. The view may point into `name`.
inline std::string_view spelling_of(const Scanner &s, const Name &name) {
  std::string_view kept = s.spellings.at(name.spelling);
  if (kept.data() != nullptr) return kept;
  size_t n = 0;
  while (n < sizeof name.normalized && name.normalized[n] != '\0') ++n;
  return std::string_view(name.normalized, n);
}

// The location of the token of `length` bytes that starts the match of
// `match_length` bytes just consumed.
inline void locate_token(const Scanner &s, YYLTYPE &loc, int match_length, int length) {
  int begin = static_cast<int>(s.offset - s.line_start) + 1 - match_length;
  loc.begin = unitc::Position{s.line, begin};
  loc.end = unitc::Position{s.line, begin + length};
}

// The location of the end of the input: the `(*` of a comment left open,
// else just past the last token (whose location `loc` still holds).
inline void locate_end(const Scanner &s, YYLTYPE &loc) {
  if (s.open_comment.begin.line > 0) loc = s.open_comment;
  else loc.begin = loc.end;
}

// Identifier action: keeps the spelling of the identifier `text` and looks
// it up.
Name scan_identifier(Scanner &s, const char *text, int length);

// The value of a run of decimal digits; values beyond 32 bits wrap
// modulo 2^32, without a message.
int scan_integer(const char *digits, int length);
