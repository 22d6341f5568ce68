// Reading the source for the scanner's buffer layer.
//
// The buffer layer asks for at most max_size bytes at a time; a terminal is
// read one line at a time so that each line is scanned (and its listing
// printed) as soon as it is entered. A CR directly before an LF is dropped,
// as text-mode reading does on the platform the language comes from; any
// other CR reaches the scanner (and becomes a BAD token).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/output.h"
#include "scanner/scanner.h"

namespace {

[[noreturn]] void read_failed() {
  out_flush();
  std::fprintf(stderr, "%s\n", "input in flex scanner failed");
  std::exit(2);
}

// Reads one line at most, byte by byte.
size_t read_line(char *buf, size_t max_size) {
  size_t n = 0;
  int c = '*';
  while (n < max_size && (c = std::getc(yyin)) != EOF) {
    if (c == '\r') {
      int next = std::getc(yyin);
      if (next == '\n') c = '\n';
      else std::ungetc(next, yyin);
    }
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (c == EOF && std::ferror(yyin)) read_failed();
  return n;
}

// Reads one block.
size_t read_block(char *buf, size_t max_size) {
  size_t n;
  errno = 0;
  while ((n = std::fread(buf, 1, max_size, yyin)) == 0 && std::ferror(yyin)) {
    if (errno != EINTR) read_failed();
    errno = 0;
    std::clearerr(yyin);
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

}  // namespace

size_t scan_read(char *buf, size_t max_size, bool interactive) {
  // Everything listed so far is on the screen before the compiler waits.
  out_flush();
  if (interactive) return read_line(buf, max_size);
  size_t n = drop_cr_before_lf(buf, read_block(buf, max_size));
  // A CR that ends the block may pair with an LF that starts the next one.
  // (Checked after the block's own pairs are dropped, so that in CR CR LF
  // only the second CR goes.)
  if (n > 0 && buf[n - 1] == '\r') {
    int next = std::getc(yyin);
    if (next == '\n') buf[n - 1] = '\n';
    else if (next != EOF) std::ungetc(next, yyin);
    else if (std::ferror(yyin)) read_failed();
  }
  return n;
}
