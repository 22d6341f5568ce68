// The listing stream: everything the compiler prints on standard output
// (the echo of the source, diagnostics, symbol-table and code listings)
// goes through these functions, in the order the events happen.
//
// Output is gathered in one buffer and written in large blocks. The buffer
// is flushed before every read of the source, so a listing is complete on
// the screen whenever the compiler waits for input (a terminal user sees
// each line's listing as soon as the scanner has finished with the line).
#pragma once
#include <cstddef>
#include <cstring>
#include <string>

// The buffer itself, visible only so that the appends below can be inlined:
// the echo appends every token, and a call per token would cost more than
// the copy.
namespace out_detail {
constexpr size_t BUFFER_SIZE = 1 << 16;
extern char buf[BUFFER_SIZE];
extern size_t len;  // bytes waiting in buf
// Appends what does not fit in the room left.
void bytes_slow(const char *p, size_t n);
}  // namespace out_detail

// Appends n bytes (NUL bytes included) to the listing.
inline void out_bytes(const char *p, size_t n) {
  using namespace out_detail;
  if (n > BUFFER_SIZE - len) {
    bytes_slow(p, n);
    return;
  }
  char *to = buf + len;
  len += n;
  // Most pieces are a token of a few bytes: a short loop beats a call.
  if (n <= 16) {
    for (size_t i = 0; i < n; ++i) to[i] = p[i];
  } else {
    std::memcpy(to, p, n);
  }
}

inline void out_char(char c) {
  using namespace out_detail;
  if (len == BUFFER_SIZE) bytes_slow(&c, 1);
  else buf[len++] = c;
}

inline void out_str(const char *s) { out_bytes(s, std::strlen(s)); }

// Writes v in decimal at `to`, right-aligned in `width` columns (blanks on
// the left) or left-aligned when `left` (blanks on the right); a wider
// number widens the column, as printf's "%4d" and "%-3d" do. Returns the
// end of what was written: at most 11 bytes more than `width`.
char *put_int(char *to, int v, int width, bool left);
// Appends v as put_int writes it; `width` at most 16.
void out_int_field(int v, int width, bool left);
// Appends the decimal digits of v, with a minus sign when it is negative.
void out_int(int v);

// Writes what is buffered to standard output. If standard output cannot be
// written, the run cannot produce its listing: the failure is reported in
// one line on standard error and the process ends with status 3.
void out_flush();

// Flushes the listing at the end of the run and returns the exit status:
// `status` when everything was written, 3 (after a line on standard error)
// when the listing could not be written completely.
int out_finish(int status);

// Where the listing goes: standard output (the default), a string (tests),
// or nowhere (the fuzzer). A string sink must outlive its use.
void out_to_stdout();
void out_to_string(std::string *sink);
void out_to_nowhere();
