// The semantic value that travels with every grammar symbol on the parser's
// value stack, and with every token from the scanner (in `yylval`).
#pragma once

struct YYSTYPE {
  int ival;          // main value: symbol index, literal, operand, size or code position
  int uval;          // unit (index of a UNIT entry); for for_head the step direction
  int low_or_forid;  // lower bound of an array type; for for_head the counter's cell
  char prefix;       // operand prefix: 'M' global cell, 'S' frame cell, ' ' triple result
};
// The parser may copy values with memcpy and so grow its stacks.
#define YYSTYPE_IS_DECLARED 1
#define YYSTYPE_IS_TRIVIAL 1

// The value of the token the scanner returned last. Only `ival` is ever
// written, so the other fields of every token value stay zero.
extern YYSTYPE yylval;
// The parser's lookahead token (its code, or an empty/end marker).
extern int yychar;

int yyparse(void);
