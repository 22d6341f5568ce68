#include "codegen/listing.h"

#include <cstring>

#include "codegen/code.h"

// Appends one triple's line, laid out as "%4d: %-8s %c%-3d %c%-3d\n". A
// prefix of code 0 (an erroneous operand) is written as that byte.
static void list_triple(Listing &out, int t, const code_type &c) {
  char line[64];  // 4 fields of at most 11 characters, the opcode and the separators
  char *q = put_int(line, t, 4, false);
  *q++ = ':';
  *q++ = ' ';
  const char *op = unitc::opcode_name(c.opcode);
  size_t n = std::strlen(op);
  std::memcpy(q, op, n);
  q += n;
  for (; n < 8; ++n) *q++ = ' ';
  *q++ = ' ';
  *q++ = c.prefix1;
  q = put_int(q, c.first, 3, true);
  *q++ = ' ';
  *q++ = c.prefix2;
  q = put_int(q, c.second, 3, true);
  *q++ = '\n';
  out.bytes(line, static_cast<size_t>(q - line));
}

void list_pending(CodeTable &t, Listing &out, int line) {
  out.chr('\n');
  for (int k = t.showStart; k < t.triple; ++k) {
    list_triple(out, k, t.code[k]);
    if (t.listed_line[k] == 0) t.listed_line[k] = line;
  }
  t.showStart = t.triple;
}
