// libFuzzer target: compiles each input as a whole source program.
//
// Every run starts from freshly reset tables and scanner (compile() does
// that), and the listing goes nowhere, so inputs do not influence each
// other and the fuzzer is not slowed down by output.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/types.h>

#include "driver/output.h"
#include "driver/session.h"

namespace {

// The input, read through a stdio stream the way a source file is.
struct Source {
  const uint8_t *data;
  size_t size;
  size_t pos;
};

ssize_t source_read(void *cookie, char *buf, size_t n) {
  Source *s = static_cast<Source *>(cookie);
  size_t left = s->size - s->pos;
  if (n > left) n = left;
  std::memcpy(buf, s->data + s->pos, n);
  s->pos += n;
  return static_cast<ssize_t>(n);
}

int source_close(void *) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  out_to_nowhere();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Source source{data, size, 0};
  cookie_io_functions_t io{};
  io.read = source_read;
  io.close = source_close;
  std::FILE *f = fopencookie(&source, "r", io);
  if (f == nullptr) return 0;
  int status = compile(f);
  std::fclose(f);
  // The parser knows three results only: accepted, gave up, stack exhausted.
  if (status < 0 || status > 2) __builtin_trap();
  return 0;
}
