// The code table: the numbered triples of the whole program, in the order
// the translation asks for them, and the constant pool that lets every use
// of one constant value share a single "CON" triple.
#pragma once
#include "listing/diagnostics.h"
#include "unitc/unitc.h"

using unitc::Opcode;

// Triples are numbered 1 to 299; number 0 names no triple. The request for
// triple 300 reports "code table is too large" and stores nothing.
constexpr int CODE_SIZE = 300;
// Distinct constant values shared; further values get a "CON" per use.
constexpr int CONST_POOL_SIZE = 50;

struct code_type {
  Opcode opcode;
  char prefix1;  // 'M' global cell, 'S' frame cell, ' ' triple reference or plain number
  char prefix2;
  int first;
  int second;
};

struct const_pool_type {
  int value;
  int triple;  // the "CON" triple that yields the value
};

// The code table of a compilation.
struct CodeTable {
  code_type code[CODE_SIZE] = {};
  // The number the next triple receives; emitted triples are 1 to triple - 1.
  // It never exceeds CODE_SIZE.
  int triple = 1;
  const_pool_type const_pool[CONST_POOL_SIZE] = {};
  int constSize = 0;  // pool entries in use
  // Number of the first triple not yet listed.
  int showStart = 1;
  // For each triple: the source line under which it was first listed (0
  // until then), and the construct whose translation emitted it.
  int listed_line[CODE_SIZE] = {};
  unitc::Span emitted_by[CODE_SIZE] = {};
  // Told when a triple does not fit ("code table is too large").
  TableFullReporter *full = nullptr;
};

// The number the next triple will receive.
inline int next_triple(const CodeTable &t) { return t.triple; }

// Appends a triple emitted for `construct` (the place of the grammar rule
// whose action asks for it) and returns its number. A "CON" of a value
// already pooled is not emitted again: the existing triple's number is
// returned. When the table is full, reports through `full` and returns
// CODE_SIZE.
int emit(CodeTable &t, const unitc::Span &construct, Opcode opcode, int prefix1, int first, int prefix2,
         int second);
// For a "CON" request: the triple that already yields `first`, or 0 (and the
// value is pooled under the next triple's number while the pool has room).
// Any other opcode: 0.
int redundant(CodeTable &t, Opcode opcode, int first, int second);
// Fill in a jump target: `second` of a conditional jump (backpatch) or
// `first` of a "JUMP" (backpatch1). A number outside 1..299 changes nothing.
void backpatch(CodeTable &t, int trip, int val);
void backpatch1(CodeTable &t, int trip, int val);

// Empties the code table and the pool for a new program.
void code_reset(CodeTable &t);
