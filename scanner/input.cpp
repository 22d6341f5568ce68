// Reading the source for the scanner's buffer layer.
//
// The buffer layer asks for at most max_size bytes at a time; a terminal is
// read one line at a time so that each line is scanned (and its listing
// printed) as soon as it is entered. A CR directly before an LF is dropped,
// as text-mode reading does on the platform the language comes from; any
// other CR reaches the scanner (and becomes a BAD token).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/compilation.h"
#include "scanner/scanner.h"

namespace {

[[noreturn]] void read_failed() { throw CompilationStopped{2, "input in flex scanner failed"}; }

// Reads one line at most, byte by byte.
size_t read_line(std::FILE *in, char *buf, size_t max_size) {
  size_t n = 0;
  int c = '*';
  while (n < max_size && (c = std::getc(in)) != EOF) {
    if (c == '\r') {
      int next = std::getc(in);
      if (next == '\n') c = '\n';
      else std::ungetc(next, in);
    }
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (c == EOF && std::ferror(in)) read_failed();
  return n;
}

// Reads one block.
size_t read_block(std::FILE *in, char *buf, size_t max_size) {
  size_t n;
  errno = 0;
  while ((n = std::fread(buf, 1, max_size, in)) == 0 && std::ferror(in)) {
    if (errno != EINTR) read_failed();
    errno = 0;
    std::clearerr(in);
  }
  return n;
}

// Drops every CR that directly precedes an LF in buf[0..n); returns the new length.
size_t drop_cr_before_lf(char *buf, size_t n) {
  char *cr = static_cast<char *>(std::memchr(buf, '\r', n));
  if (cr == nullptr) return n;
  char *to = cr;
  for (char *from = cr; from < buf + n; ++from) {
    if (*from == '\r' && from + 1 < buf + n && from[1] == '\n') continue;
    *to++ = *from;
  }
  return static_cast<size_t>(to - buf);
}

// Takes up to max_size bytes of a source held in memory.
size_t take_bytes(ScanState &s, char *buf, size_t max_size) {
  size_t n = std::min(max_size, s.bytes.size() - s.bytes_taken);
  std::memcpy(buf, s.bytes.data() + s.bytes_taken, n);
  s.bytes_taken += n;
  return n;
}

// The byte after a block, if it is an LF (which it then consumes), so that
// a CR at the block's end pairs with it.
bool next_is_lf(ScanState &s) {
  if (s.from_bytes) {
    if (s.bytes_taken < s.bytes.size() && s.bytes[s.bytes_taken] == '\n') {
      ++s.bytes_taken;
      return true;
    }
    return false;
  }
  int next = std::getc(s.file);
  if (next == '\n') return true;
  if (next != EOF) std::ungetc(next, s.file);
  else if (std::ferror(s.file)) read_failed();
  return false;
}

}  // namespace

size_t scan_read(Compilation &c, char *buf, size_t max_size, bool interactive) {
  // Everything listed so far is on the screen before the compiler waits.
  c.out.flush();
  if (interactive) return read_line(c.file, buf, max_size);
  size_t got = c.from_bytes ? take_bytes(c, buf, max_size) : read_block(c.file, buf, max_size);
  size_t n = drop_cr_before_lf(buf, got);
  // A CR that ends the block may pair with an LF that starts the next one.
  // (Checked after the block's own pairs are dropped, so that in CR CR LF
  // only the second CR goes.)
  if (n > 0 && buf[n - 1] == '\r' && next_is_lf(c)) buf[n - 1] = '\n';
  return n;
}
