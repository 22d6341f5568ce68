#include "driver/diagnostics.h"

#include "codegen/listing.h"
#include "driver/output.h"

void fatal(const char *s) {
  out_printf("\nFatal Error: %s\n", s);
  dumpcode();
}

void error(const char *s) { out_printf("\nError: %s\n", s); }

void warning(const char *s) { out_printf("\nWarning: %s\n", s); }

void yyerror(const char *s) { out_printf("%s\n", s); }
