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
#include <cstring>

#include "listing/listing.h"
#include "scanner/source.h"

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

// A block's CR pairs dropped; a CR that ends the block may pair with an LF
// that starts the next one, which `next_is_lf` consumes if it is there.
// (Checked after the block's own pairs are dropped, so that in CR CR LF
// only the second CR goes.)
template <class NextIsLf>
size_t finish_block(char *buf, size_t got, NextIsLf next_is_lf) {
  size_t n = drop_cr_before_lf(buf, got);
  if (n > 0 && buf[n - 1] == '\r' && next_is_lf()) buf[n - 1] = '\n';
  return n;
}

}  // namespace

size_t StreamReader::read(char *buf, size_t max_size, bool interactive) {
  if (interactive) return read_line(in_, buf, max_size);
  return finish_block(buf, read_block(in_, buf, max_size), [this] {
    int next = std::getc(in_);
    if (next == '\n') return true;
    if (next != EOF) std::ungetc(next, in_);
    else if (std::ferror(in_)) read_failed();
    return false;
  });
}

size_t BytesReader::read(char *buf, size_t max_size, bool) {
  size_t n = std::min(max_size, bytes_.size() - taken_);
  std::memcpy(buf, bytes_.data() + taken_, n);
  taken_ += n;
  return finish_block(buf, n, [this] {
    if (taken_ < bytes_.size() && bytes_[taken_] == '\n') {
      ++taken_;
      return true;
    }
    return false;
  });
}
