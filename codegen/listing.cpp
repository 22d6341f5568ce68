#include "codegen/listing.h"

#include "codegen/code.h"
#include "driver/output.h"

int showStart;

void dumpcode() {
  out_char('\n');
  for (int t = showStart; t < triple; ++t) {
    const code_type &c = code[t];
    // A prefix of code 0 (an erroneous operand) is written as that byte,
    // which printf's %c does too.
    out_printf("%4d: %-8s %c%-3d %c%-3d\n", t, c.opcode, c.prefix1, c.first, c.prefix2, c.second);
  }
  showStart = triple;
}
