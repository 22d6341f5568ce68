// The code table: the numbered triples of the whole program, in the order
// the translation asks for them, and the constant pool that lets every use
// of one constant value share a single "CON" triple.
#pragma once

// Triples are numbered 1 to 299; number 0 names no triple. The request for
// triple 300 reports "code table is too large" and stores nothing.
constexpr int CODE_SIZE = 300;
// Distinct constant values shared; further values get a "CON" per use.
constexpr int CONST_POOL_SIZE = 50;
constexpr int OPCODE_LENGTH = 8;

struct code_type {
  char opcode[OPCODE_LENGTH + 1];
  char prefix1;  // 'M' global cell, 'S' frame cell, ' ' triple reference or plain number
  char prefix2;
  int first;
  int second;
};

struct const_pool_type {
  int value;
  int triple;  // the "CON" triple that yields the value
};

extern code_type code[CODE_SIZE];
// The number the next triple receives; emitted triples are 1 to triple - 1.
// It never exceeds CODE_SIZE.
extern int triple;
extern const_pool_type const_pool[CONST_POOL_SIZE];
extern int constSize;  // pool entries in use

// Appends a triple and returns its number. A "CON" of a value already
// pooled is not emitted again: the existing triple's number is returned.
// When the table is full, reports through fatal() and returns CODE_SIZE.
int emit(const char *opcode, int prefix1, int first, int prefix2, int second);
// For a "CON" request: the triple that already yields `first`, or 0 (and the
// value is pooled under the next triple's number while the pool has room).
// Any other opcode: 0.
int redundant(const char *opcode, int first, int second);
// Fill in a jump target: `second` of a conditional jump (backpatch) or
// `first` of a "JUMP" (backpatch1). A number outside 1..299 changes nothing.
void backpatch(int trip, int val);
void backpatch1(int trip, int val);

// Empties the code table and the pool for a new program (part of basicinit).
void code_reset();
// Wipes the table, the pool and every counter, as at program start.
void code_clear();
