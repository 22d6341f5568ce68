// Drives the scanner on its own, the way the parser pulls tokens, and
// records what it returns and everything it prints (echo and line-end
// listings). The source is put in a temporary file, so it reaches the
// scanner through the compiler's real reading code, a byte at a time exact.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "compiler/compilation.h"

struct ScannedToken {
  int code;
  int ival;            // INTEGER: its value; IDENT: the entry its lookup found
  std::string idname;  // normalised name (IDENT only)
  Name name{};         // IDENT: its value
};

struct ScanRun {
  std::vector<ScannedToken> tokens;
  std::string listing;  // the listing while scanning
  // Each time the scanner wrote a byte of the token value that it must
  // leave alone: any but those of an INTEGER's integer or an IDENT's name.
  std::vector<std::string> value_faults;
  // The compilation as the scan left it (its listing now goes nowhere).
  std::unique_ptr<Compilation> c;
};

// A new compilation with an empty code table and, in its symbol table, only
// the predefined unit "number" (entry 1) and `names`, in this order
// (entries 2, 3, ...).
std::unique_ptr<Compilation> prepare_tables(const std::vector<std::string> &names = {});

// Scans `file` with the compilation `c` until yylex reports the end of the
// input, with the tables as they are. The file stays open.
ScanRun scan_file(std::unique_ptr<Compilation> c, std::FILE *file);

// scan_file on prepare_tables(names) and a temporary file holding `source`.
ScanRun scan_source(const std::string &source, const std::vector<std::string> &names = {});

// "INTEGER(7) DOTS IDENT(a1b,0)": the tokens as a table row writes them.
std::string describe(const std::vector<ScannedToken> &tokens);

// The token's name, "BEGINN" for its code.
std::string token_name(int code);
