// Stand-in for the library's opcode_name() until the compiler core that
// defines it is merged; delete this file then.
#include "unitc/unitc.h"

namespace unitc {

const char *opcode_name(Opcode op) {
  static const char *const names[OPCODE_COUNT] = {
      "",     "CON", "+",    "-",  "*",   "/",  "%",   "=[]", ":=", "[]=", "_",  "ARG",
      "CALL", "RET", "JUMP", "JZ", "JNZ", "JM", "JNM", "JP",  "JNP", "++", "--", "ERROR",
  };
  int k = static_cast<int>(op);
  return k < OPCODE_COUNT ? names[k] : "";
}

}  // namespace unitc
