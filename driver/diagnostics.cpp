#include "driver/diagnostics.h"

#include "codegen/listing.h"
#include "driver/output.h"

// The messages are printed as text, never as a format.

void fatal(const char *s) {
  out_str("\nFatal Error: ");
  out_str(s);
  out_char('\n');
  dumpcode();
}

void error(const char *s) {
  out_str("\nError: ");
  out_str(s);
  out_char('\n');
}

void warning(const char *s) {
  out_str("\nWarning: ");
  out_str(s);
  out_char('\n');
}

void yyerror(const char *s) {
  out_str(s);
  out_char('\n');
}
