#include "codegen/code.h"

#include <cstring>

#include "codegen/listing.h"
#include "driver/diagnostics.h"

code_type code[CODE_SIZE];
int triple;
const_pool_type const_pool[CONST_POOL_SIZE];
int constSize;

int redundant(const char *opcode, int first, int /*second*/) {
  if (std::strcmp(opcode, "CON") != 0) return 0;
  for (int k = 0; k < constSize; ++k)
    if (const_pool[k].value == first) return const_pool[k].triple;
  // Pooled before emit checks for room: a value first met while the table
  // is full is pooled with the number CODE_SIZE, which no triple holds.
  if (constSize < CONST_POOL_SIZE) const_pool[constSize++] = const_pool_type{first, triple};
  return 0;
}

int emit(const char *opcode, int prefix1, int first, int prefix2, int second) {
  int shared = redundant(opcode, first, second);
  if (shared > 0) return shared;
  if (triple >= CODE_SIZE) {
    fatal("code table is too large\n");
    return CODE_SIZE;
  }
  code_type &t = code[triple];
  std::strncpy(t.opcode, opcode, OPCODE_LENGTH);
  t.opcode[OPCODE_LENGTH] = '\0';
  t.prefix1 = static_cast<char>(prefix1);
  t.first = first;
  t.prefix2 = static_cast<char>(prefix2);
  t.second = second;
  return triple++;
}

static bool in_table(int trip) { return trip >= 1 && trip < CODE_SIZE; }

void backpatch(int trip, int val) {
  if (in_table(trip)) code[trip].second = val;
}

void backpatch1(int trip, int val) {
  if (in_table(trip)) code[trip].first = val;
}

void code_reset() {
  code[0].opcode[0] = '\0';
  showStart = 1;
  triple = 1;
  constSize = 0;
}

void code_clear() {
  std::memset(code, 0, sizeof code);
  std::memset(const_pool, 0, sizeof const_pool);
  triple = constSize = showStart = 0;
}
