// One compilation: resets every table and the scanner, then parses the
// whole source. The driver runs it once; the fuzzer and the tests run it
// many times in one process.
#pragma once
#include <cstdio>

// Compiles the program read from `source` (standard input when null) and
// returns the parser's result: 0 accepted, 1 syntax error not recovered,
// 2 parser stack exhausted. The listing goes to the current output sink.
int compile(std::FILE *source);
