#include "driver/output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

enum class Sink { stdout_fd, string, nowhere };

Sink sink = Sink::stdout_fd;
std::string *sink_string = nullptr;

[[noreturn]] void write_failed(int err) {
  std::fprintf(stderr, "unitc: cannot write the listing to standard output: %s\n",
               std::strerror(err));
  std::fflush(stderr);
  std::_Exit(3);
}

// Writes n bytes to standard output, retrying after interruptions.
void write_all(const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      write_failed(errno);
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void deliver(const char *p, size_t n) {
  switch (sink) {
    case Sink::stdout_fd: write_all(p, n); break;
    case Sink::string: sink_string->append(p, n); break;
    case Sink::nowhere: break;
  }
}

}  // namespace

// Large enough that a listing is written in few system calls; a single
// piece larger than the buffer is written directly.
char out_detail::buf[out_detail::BUFFER_SIZE];
size_t out_detail::len = 0;

using out_detail::BUFFER_SIZE;
using out_detail::buf;
using out_detail::len;

void out_flush() {
  if (len > 0) {
    size_t n = len;
    len = 0;
    deliver(buf, n);
  }
}

void out_detail::bytes_slow(const char *p, size_t n) {
  out_flush();
  if (n >= BUFFER_SIZE) {
    deliver(p, n);
    return;
  }
  std::memcpy(buf, p, n);
  len = n;
}

char *put_int(char *to, int v, int width, bool left) {
  // Digits are produced from the right; the magnitude is taken as unsigned,
  // so the most negative int has one too.
  char digits[12];
  char *d = digits + sizeof digits;
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  do {
    *--d = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) *--d = '-';
  int n = static_cast<int>(digits + sizeof digits - d);
  int pad = width > n ? width - n : 0;
  if (!left)
    for (; pad > 0; --pad) *to++ = ' ';
  std::memcpy(to, d, static_cast<size_t>(n));
  to += n;
  for (; pad > 0; --pad) *to++ = ' ';
  return to;
}

void out_int_field(int v, int width, bool left) {
  char text[12 + 16];
  if (width > 16) width = 16;  // no column of the listings is that wide
  out_bytes(text, static_cast<size_t>(put_int(text, v, width, left) - text));
}

void out_int(int v) { out_int_field(v, 0, false); }

int out_finish(int status) {
  out_flush();
  return status;
}

void out_to_stdout() {
  out_flush();
  sink = Sink::stdout_fd;
  sink_string = nullptr;
}

void out_to_string(std::string *s) {
  out_flush();
  sink = Sink::string;
  sink_string = s;
}

void out_to_nowhere() {
  out_flush();
  sink = Sink::nowhere;
  sink_string = nullptr;
}
