#include "codegen/code.h"

#include "compiler/compilation.h"

int redundant(Compilation &c, Opcode opcode, int first, int /*second*/) {
  if (opcode != Opcode::con) return 0;
  for (int k = 0; k < c.constSize; ++k)
    if (c.const_pool[k].value == first) return c.const_pool[k].triple;
  // Pooled before emit checks for room: a value first met while the table
  // is full is pooled with the number CODE_SIZE, which no triple holds.
  if (c.constSize < CONST_POOL_SIZE) c.const_pool[c.constSize++] = const_pool_type{first, c.triple};
  return 0;
}

int emit(Compilation &c, Opcode opcode, int prefix1, int first, int prefix2, int second) {
  int shared = redundant(c, opcode, first, second);
  if (shared > 0) return shared;
  if (c.triple >= CODE_SIZE) {
    fatal(c, "code table is too large\n");
    return CODE_SIZE;
  }
  int t = c.triple++;
  c.code[t] = code_type{opcode, static_cast<char>(prefix1), static_cast<char>(prefix2), first, second};
  c.emitted_by[t] = c.construct ? *c.construct : unitc::Span{};
  return t;
}

static bool in_table(int trip) { return trip >= 1 && trip < CODE_SIZE; }

void backpatch(Compilation &c, int trip, int val) {
  if (in_table(trip)) c.code[trip].second = val;
}

void backpatch1(Compilation &c, int trip, int val) {
  if (in_table(trip)) c.code[trip].first = val;
}

void code_reset(Compilation &c) {
  c.code[0].opcode = Opcode::none;
  c.showStart = 1;
  c.triple = 1;
  c.constSize = 0;
}
