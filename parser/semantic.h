// The semantic value and the location that travel with every grammar
// symbol on the parser's stacks, and with every token from the scanner.
#pragma once
#include "unitc/unitc.h"

struct YYSTYPE {
  int ival;          // main value: symbol index, literal, operand, size or code position
  int uval;          // unit (index of a UNIT entry); for for_head the step direction
  int low_or_forid;  // lower bound of an array type; for for_head the counter's cell
  char prefix;       // operand prefix: 'M' global cell, 'S' frame cell, ' ' triple result
  int name;          // IDENT: where the scanner keeps its spelling (see spelling_at)
};
// The parser may copy values with memcpy and so grow its stacks.
#define YYSTYPE_IS_DECLARED 1
#define YYSTYPE_IS_TRIVIAL 1

// A symbol's location: from its first byte to just past its last.
typedef unitc::Span YYLTYPE;
#define YYLTYPE_IS_DECLARED 1
#define YYLTYPE_IS_TRIVIAL 1
