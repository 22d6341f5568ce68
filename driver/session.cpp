#include "driver/session.h"

#include "codegen/code.h"
#include "parser/semantic.h"
#include "scanner/scanner.h"
#include "symbols/symtab.h"

int compile(std::FILE *source) {
  scanner_reset(source);
  symtab_clear();
  code_clear();
  yylval = YYSTYPE{};
  // The tables are ready before the first token, so a source that lacks its
  // PROGRAM heading still numbers its triples from 1 and knows "number".
  basicinit();
  return yyparse();
}
