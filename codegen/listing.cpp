#include "codegen/listing.h"

#include <cstring>

#include "codegen/code.h"
#include "driver/output.h"

int showStart;

// Appends one triple's line, laid out as "%4d: %-8s %c%-3d %c%-3d\n". A
// prefix of code 0 (an erroneous operand) is written as that byte.
static void list_triple(int t, const code_type &c) {
  char line[64];  // 4 fields of at most 11 characters, the opcode and the separators
  char *q = put_int(line, t, 4, false);
  *q++ = ':';
  *q++ = ' ';
  size_t n = strnlen(c.opcode, sizeof c.opcode);
  std::memcpy(q, c.opcode, n);
  q += n;
  for (; n < 8; ++n) *q++ = ' ';
  *q++ = ' ';
  *q++ = c.prefix1;
  q = put_int(q, c.first, 3, true);
  *q++ = ' ';
  *q++ = c.prefix2;
  q = put_int(q, c.second, 3, true);
  *q++ = '\n';
  out_bytes(line, static_cast<size_t>(q - line));
}

void dumpcode() {
  out_char('\n');
  for (int t = showStart; t < triple; ++t) list_triple(t, code[t]);
  showStart = triple;
}
