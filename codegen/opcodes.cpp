#include "unitc/unitc.h"

namespace unitc {

// The listing's text of each opcode, in the order of the enumeration.
static const char *const opcode_names[OPCODE_COUNT] = {
    "",   "CON",  "+",   "-",   "*",    "/",  "%",  "=[]", ":=", "[]=", "_",  "ARG",
    "CALL", "RET", "JUMP", "JZ", "JNZ", "JM", "JNM", "JP", "JNP", "++", "--", "ERROR",
};

const char *opcode_name(Opcode op) {
  int k = static_cast<int>(op);
  return k < OPCODE_COUNT ? opcode_names[k] : "";
}

}  // namespace unitc
