#include "codegen/code.h"

int redundant(CodeTable &t, Opcode opcode, int first, int /*second*/) {
  if (opcode != Opcode::con) return 0;
  for (int k = 0; k < t.constSize; ++k)
    if (t.const_pool[k].value == first) return t.const_pool[k].triple;
  // Pooled before emit checks for room: a value first met while the table
  // is full is pooled with the number CODE_SIZE, which no triple holds.
  if (t.constSize < CONST_POOL_SIZE) t.const_pool[t.constSize++] = const_pool_type{first, t.triple};
  return 0;
}

int emit(CodeTable &t, const unitc::Span &construct, Opcode opcode, int prefix1, int first, int prefix2,
         int second) {
  int shared = redundant(t, opcode, first, second);
  if (shared > 0) return shared;
  if (t.triple >= CODE_SIZE) {
    t.full->table_full("code table is too large\n");
    return CODE_SIZE;
  }
  int k = t.triple++;
  t.code[k] = code_type{opcode, static_cast<char>(prefix1), static_cast<char>(prefix2), first, second};
  t.emitted_by[k] = construct;
  return k;
}

static bool in_table(int trip) { return trip >= 1 && trip < CODE_SIZE; }

void backpatch(CodeTable &t, int trip, int val) {
  if (in_table(trip)) t.code[trip].second = val;
}

void backpatch1(CodeTable &t, int trip, int val) {
  if (in_table(trip)) t.code[trip].first = val;
}

void code_reset(CodeTable &t) {
  t.code[0].opcode = Opcode::none;
  t.showStart = 1;
  t.triple = 1;
  t.constSize = 0;
}
