// unitc: compiles one source program and writes its listing to standard
// output.  Usage: unitc [file]. Without a file, or when the file cannot be
// opened, the source is read from standard input.
#include <cstdio>

#include "driver/output.h"
#include "driver/session.h"

int main(int argc, char **argv) {
  // Only the first argument counts. A file that cannot be opened leaves the
  // input unset, and the scanner then reads standard input.
  std::FILE *source = argc > 1 ? std::fopen(argv[1], "r") : nullptr;
  int status = compile(source);
  // The result of the parse is the exit status: 0 accepted, 1 given up
  // after a syntax error, 2 parser stack exhausted.
  return out_finish(status);
}
