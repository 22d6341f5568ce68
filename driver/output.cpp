#include "driver/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

enum class Sink { stdout_fd, string, nowhere };

// Large enough that a listing is written in few system calls; a single
// piece larger than the buffer is written directly.
constexpr size_t OUT_BUFFER_SIZE = 1 << 16;

char out_buf[OUT_BUFFER_SIZE];
size_t out_len = 0;  // bytes waiting in out_buf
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

void out_flush() {
  if (out_len > 0) {
    size_t n = out_len;
    out_len = 0;
    deliver(out_buf, n);
  }
}

void out_bytes(const char *p, size_t n) {
  if (n > OUT_BUFFER_SIZE - out_len) {
    out_flush();
    if (n >= OUT_BUFFER_SIZE) {
      deliver(p, n);
      return;
    }
  }
  std::memcpy(out_buf + out_len, p, n);
  out_len += n;
}

void out_char(char c) {
  if (out_len == OUT_BUFFER_SIZE) out_flush();
  out_buf[out_len++] = c;
}

void out_str(const char *s) { out_bytes(s, std::strlen(s)); }

void out_printf(const char *fmt, ...) {
  char text[512];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof text) {
    out_bytes(text, static_cast<size_t>(n));
    return;
  }
  // Longer than the local buffer: format again into storage of the right size.
  std::string big(static_cast<size_t>(n) + 1, '\0');
  va_start(ap, fmt);
  std::vsnprintf(big.data(), big.size(), fmt, ap);
  va_end(ap);
  out_bytes(big.data(), static_cast<size_t>(n));
}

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
