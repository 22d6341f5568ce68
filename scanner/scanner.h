// The scanner: turns the source into tokens, echoes every byte it consumes
// to the listing, keeps the position of each token, and lists the pending
// triples after each run of line feeds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "parser/semantic.h"

struct Compilation;

// The scanner's part of a compilation: where the source comes from and how
// far it has been read.
struct ScanState {
  void *scanner;  // flex's scanner object
  // The source: a stream, or bytes in memory (`from_bytes`).
  std::FILE *file;
  bool from_bytes;
  std::string_view bytes;
  size_t bytes_taken;
  // Set when the buffer layer reports the end of the input: the raw read
  // returns 0 both for a NUL byte and for the end, and this tells them apart.
  bool input_ended;
  // Position: the current line (from 1), the offset of the next byte to be
  // consumed and the offset of the current line's first byte. Offsets count
  // the bytes the scanner sees (a CR dropped before an LF is not counted).
  int line;
  std::int64_t offset;
  std::int64_t line_start;
  // The byte of the BAD token read last, for the message that names it.
  unsigned char bad_byte;
  // The `(*` of a comment that the end of the input left open (its line is
  // 0 otherwise): the end of the input is reported there.
  YYLTYPE open_comment;
  // The spelling of every identifier read, each ended by a NUL; a token's
  // value holds the offset of its own.
  std::string spellings;
};

// The spelling of the identifier whose value holds `at`.
inline std::string_view spelling_at(const ScanState &s, int at) {
  return std::string_view(s.spellings.c_str() + at);
}

// Creates the scanner for a compilation whose source is set in its
// ScanState; scanner_close frees it.
void scanner_open(Compilation &c);
void scanner_close(Compilation &c);

// Returns the code of the next token (0 at the end of the input); for
// IDENT and INTEGER its value is in value->ival. Sets its location.
int yylex(YYSTYPE *value, YYLTYPE *location, void *scanner);

// The location of the token of `length` bytes just consumed.
inline void locate_token(const ScanState &s, YYLTYPE &loc, int length) {
  int end = static_cast<int>(s.offset - s.line_start) + 1;
  loc.begin = unitc::Position{s.line, end - length};
  loc.end = unitc::Position{s.line, end};
}

// The location of the end of the input: the `(*` of a comment left open,
// else just past the last token (whose location `loc` still holds).
inline void locate_end(const ScanState &s, YYLTYPE &loc) {
  if (s.open_comment.begin.line > 0) loc = s.open_comment;
  else loc.begin = loc.end;
}

// Identifier action: normalises the identifier `text` into idname, keeps
// its spelling (in `spellings`, at the offset it stores in value->name),
// and stores in value->ival the newest symbol-table entry of that name (0
// when there is none).
void setid(Compilation &c, const char *text, int length, YYSTYPE *value);

// The value of a run of decimal digits; values beyond 32 bits wrap
// modulo 2^32, without a message.
int scan_integer(const char *digits, int length);

// Fills buf with up to max_size bytes of the source (one line at most when
// `interactive`), with each CR that directly precedes an LF dropped, after
// handing on the listing so far. Returns the number of bytes stored, 0 at
// the end of the input. A read error stops the compilation (status 2).
size_t scan_read(Compilation &c, char *buf, size_t max_size, bool interactive);
