// The values that travel with the grammar's symbols on the parser's stacks
// (the members of the grammar's %union), and the location of every symbol.
// All are small and trivially copyable, so the parser may copy them with
// memcpy and so grow its stacks.
#pragma once
#include <cstdint>

#include "unitc/unitc.h"

// An identifier as the scanner read it: the symbol-table entry that its
// name found at that moment (0: none), where the scanner keeps its
// spelling (spelling_of), and its normalised name (as the symbol table
// keeps names: no underscores, lower case, at most 8 characters, padded
// with NUL bytes). Its place is the token's location.
struct Name {
  int entry;
  std::uint32_t spelling;
  char normalized[8];
};

// An expression's value: an operand of a triple and its unit.
struct ExprValue {
  int value;    // a cell number, or -t for the value of triple t
  int unit;     // the index of a UNIT entry; 0 when an error left it unknown
  char prefix;  // 'M' global cell, 'S' frame cell, ' ' triple result, 0 after an error
};

// The type of a group of variables.
struct VarType {
  int size;  // cells of an array (0: a simple variable)
  int unit;
  int low;   // an array's lower bound
};

// A for loop between its head and its body.
struct ForHead {
  int test;       // the triple of the test (limit minus counter)
  int cell;       // the counter's cell
  int direction;  // 1 counting up, -1 down
  char prefix;    // the counter's cell prefix
};

// A symbol's location: from its first byte to just past its last.
typedef unitc::Span YYLTYPE;
#define YYLTYPE_IS_DECLARED 1
#define YYLTYPE_IS_TRIVIAL 1
