#include "listing/listing.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

void Listing::to_nowhere() {
  flush();
  target_ = Target::nowhere;
}

void Listing::to_string(std::string *s) {
  flush();
  target_ = Target::string;
  string_ = s;
}

void Listing::to_stdout() {
  flush();
  target_ = Target::stdout_fd;
}

void Listing::to_callback(std::function<bool(std::string_view)> f) {
  flush();
  target_ = Target::callback;
  callback_ = std::move(f);
}

// Writes n bytes to standard output, retrying after interruptions.
void Listing::write_stdout(const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      stopped_ = true;
      throw CompilationStopped{
          3, std::string("unitc: cannot write the listing to standard output: ") + std::strerror(errno)};
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void Listing::deliver(const char *p, size_t n) {
  handed_on_ += n;
  if (stopped_) return;
  switch (target_) {
    case Target::nowhere: break;
    case Target::string: string_->append(p, n); break;
    case Target::stdout_fd: write_stdout(p, n); break;
    case Target::callback:
      if (!callback_(std::string_view(p, n))) {
        stopped_ = true;
        throw CompilationStopped{3, "unitc: the listing's receiver did not take it"};
      }
      break;
  }
}

void Listing::flush() {
  if (len_ > 0) {
    size_t n = len_;
    len_ = 0;
    deliver(buf_, n);
  }
}

void Listing::discard() {
  len_ = 0;
  stopped_ = true;
}

void Listing::bytes_slow(const char *p, size_t n) {
  flush();
  if (n >= BUFFER_SIZE) {
    deliver(p, n);
    return;
  }
  std::memcpy(buf_, p, n);
  len_ = n;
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

void Listing::int_field(int v, int width, bool left) {
  // 12 characters of number and 16 of padding at most; the rest is room
  // that keeps GCC's bounds check quiet about bytes()'s 16-byte moves.
  char text[48];
  if (width > 16) width = 16;  // no column of the listings is that wide
  bytes(text, static_cast<size_t>(put_int(text, v, width, left) - text));
}
