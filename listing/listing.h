// The listing stream: everything a compilation prints (the echo of the
// source, diagnostics, symbol-table and code listings) goes through one
// Listing, in the order the events happen.
//
// Output is gathered in one buffer and handed on in large blocks. The
// buffer is flushed before every read of the source, so a listing is
// complete on the screen whenever the compiler waits for input (a terminal
// user sees each line's listing as soon as the scanner has finished with
// the line).
//
// This is the bottom layer: it knows nothing of the tables that fill it.
#pragma once
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

// Thrown out of a compilation that cannot go on: the listing could not be
// written (status 3) or the source could not be read (status 2). The
// compilation's entry point catches it; nothing else does.
struct CompilationStopped {
  int status;
  std::string message;  // for standard error, without a newline
};

class Listing {
 public:
  // Large enough that a listing is written in few system calls; a single
  // piece larger than the buffer is handed on directly.
  static constexpr size_t BUFFER_SIZE = 1 << 16;

  // Where the text goes: nowhere, a string, standard output, or a callback
  // that returns false when it cannot take a piece.
  void to_nowhere();
  void to_string(std::string *s);
  void to_stdout();
  void to_callback(std::function<bool(std::string_view)> f);

  // Appends n bytes (NUL bytes included).
  void bytes(const char *p, size_t n) {
    if (n > BUFFER_SIZE - len_) {
      bytes_slow(p, n);
      return;
    }
    char *to = buf_ + len_;
    len_ += n;
    // Most pieces are a token of a few bytes, or a message of a few dozen:
    // a short loop, or two overlapping moves of fixed size, beat a call.
    if (n < 8) {
      for (size_t i = 0; i < n; ++i) to[i] = p[i];
    } else if (n <= 16) {
      std::memcpy(to, p, 8);
      std::memcpy(to + n - 8, p + n - 8, 8);
    } else if (n <= 32) {
      std::memcpy(to, p, 16);
      std::memcpy(to + n - 16, p + n - 16, 16);
    } else {
      std::memcpy(to, p, n);
    }
  }
  void chr(char c) {
    if (len_ == BUFFER_SIZE) bytes_slow(&c, 1);
    else buf_[len_++] = c;
  }
  void str(const char *s) { bytes(s, std::strlen(s)); }
  // v in decimal, right-aligned in `width` columns or left-aligned when
  // `left`, as printf's "%4d" and "%-3d" print it; `width` at most 16.
  void int_field(int v, int width, bool left);
  // The decimal digits of v, with a minus sign when it is negative.
  void integer(int v) { int_field(v, 0, false); }

  // Hands on what is buffered. Throws CompilationStopped (status 3) when
  // the destination cannot take it.
  void flush();
  // Drops what is buffered and sends nothing more (after a stop).
  void discard();
  // How many bytes have been written so far, buffered ones included.
  size_t written() const { return handed_on_ + len_; }

 private:
  enum class Target { nowhere, string, stdout_fd, callback };
  void bytes_slow(const char *p, size_t n);
  void deliver(const char *p, size_t n);
  void write_stdout(const char *p, size_t n);

  size_t len_ = 0;  // bytes waiting in buf_
  size_t handed_on_ = 0;  // bytes given to deliver
  Target target_ = Target::nowhere;
  bool stopped_ = false;
  std::string *string_ = nullptr;
  std::function<bool(std::string_view)> callback_;
  char buf_[BUFFER_SIZE];
};

// Writes v in decimal at `to`, right-aligned in `width` columns (blanks on
// the left) or left-aligned when `left` (blanks on the right); a wider
// number widens the column. Returns the end of what was written: at most
// 11 bytes more than `width`.
char *put_int(char *to, int v, int width, bool left);
