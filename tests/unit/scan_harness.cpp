/*
 * Runs the scanner over a file or a string and records each token, everything it prints, and any
 * value field a token's action writes that it should leave alone. prepare_tables builds a fresh
 * compilation and adds test names to the symbol table as variables. scan_file sends output into a
 * string, points the scanner's reader at the file, opens the scanner and calls yylex until it
 * returns 0, then closes the scanner and detaches both reader and output. scan_source writes a
 * string to a temporary file and passes it through scan_file. describe renders tokens as the text
 * the tests compare against.
 */
#include "scan_harness.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "grammar.hpp"
#include "scanner/scanner.h"
#include "symbols/symtab.h"
#include "tests/unit/fresh_tables.h"

namespace {

// A value no scanner action produces, so any write to a byte of it shows.
YYSTYPE untouched() {
  YYSTYPE v;
  // Every byte, padding included, gets the same fill, so memcmp can compare two values byte for
  // byte.
  std::memset(&v, 0xa5, sizeof v);
  return v;
}

bool same(const YYSTYPE &a, const YYSTYPE &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

std::unique_ptr<Compilation> prepare_tables(const std::vector<std::string> &names) {
  std::unique_ptr<Compilation> c = fresh_compilation(nullptr);
  for (const std::string &name : names) {
    // The pre-increment puts each name just past the last used entry and leaves symsize counting
    // it.
    symtab_type &e = c->symbols.symtab[++c->symbols.symsize];
    // snprintf cuts a name longer than the field and still ends it with a NUL.
    std::snprintf(e.name, sizeof e.name, "%s", name.c_str());
    e.nesting = 1;
    e.type = KIND_VAR;
    e.unit = 1;
  }
  return c;
}

std::string token_name(int code) {
  switch (code) {
    case CONST: return "CONST";
    case UNIT: return "UNIT";
    case ALIAS: return "ALIAS";
    case NUMBER: return "NUMBER";
    case VAR: return "VAR";
    case PROGRAM: return "PROGRAM";
    case PROCEDURE: return "PROCEDURE";
    case ARRAY: return "ARRAY";
    case OF: return "OF";
    case BEGINN: return "BEGINN";
    case END: return "END";
    case IF: return "IF";
    case THEN: return "THEN";
    case ELSE: return "ELSE";
    case WHILE: return "WHILE";
    case DO: return "DO";
    case FOR: return "FOR";
    case TO: return "TO";
    case DOWNTO: return "DOWNTO";
    case CASE: return "CASE";
    case INTEGER: return "INTEGER";
    case IDENT: return "IDENT";
    case SEMICOLON: return "SEMICOLON";
    case COLON: return "COLON";
    case DOTS: return "DOTS";
    case COMMA: return "COMMA";
    case PERIOD: return "PERIOD";
    case LBRACKET: return "LBRACKET";
    case RBRACKET: return "RBRACKET";
    case LPAREN: return "LPAREN";
    case RPAREN: return "RPAREN";
    case LBRACE: return "LBRACE";
    case RBRACE: return "RBRACE";
    case BAD: return "BAD";
    case ASSIGN: return "ASSIGN";
    case GE: return "GE";
    case GT: return "GT";
    case LE: return "LE";
    case LT: return "LT";
    case NE: return "NE";
    case EQ: return "EQ";
    case MINUS: return "MINUS";
    case PLUS: return "PLUS";
    case MOD: return "MOD";
    case DIV: return "DIV";
    case TIMES: return "TIMES";
  }
  // A code with no case here prints as "code" followed by its number.
  return "code" + std::to_string(code);
}

std::string describe(const std::vector<ScannedToken> &tokens) {
  std::string s;
  for (const ScannedToken &t : tokens) {
    if (!s.empty()) s += ' ';
    s += token_name(t.code);
    // Only INTEGER and IDENT carry a value, written as e.g. "INTEGER(12)" or "IDENT(y,0)", where 0
    // is the entry.
    if (t.code != INTEGER && t.code != IDENT) continue;
    s += '(';
    if (t.code == IDENT) {
      s += t.idname;
      s += ',';
    }
    s += std::to_string(t.ival);
    s += ')';
  }
  return s;
}

ScanRun scan_file(std::unique_ptr<Compilation> c, std::FILE *file) {
  ScanRun run;
  std::string listing;
  // The listing string is local, so output is sent nowhere before it is moved into the result.
  c->out.to_string(&listing);
  StreamReader reader(file);
  c->scan.reader = &reader;
  scanner_open(c->scan);
  // Far more calls than any test source has tokens: the bound only stops a
  // scanner that never reports the end of the input.
  for (int guard = 0; guard < 1000000; ++guard) {
    YYSTYPE value = untouched();
    YYLTYPE location{};
    int code = yylex(&value, &location, c->scan.flex);
    if (code == 0) break;
    ScannedToken t{code, 0, ""};
    // expected starts from the same fill and copies only the field this kind of token sets, so any
    // other byte written shows up in same().
    YYSTYPE expected = untouched();
    if (code == INTEGER) {
      expected.integer = t.ival = value.integer;
    } else if (code == IDENT) {
      expected.name = value.name;
      t.ival = value.name.entry;
      t.name = value.name;
      // strnlen stops at the array's end if normalized fills it with no NUL.
      t.idname.assign(value.name.normalized, strnlen(value.name.normalized, sizeof value.name.normalized));
    }
    run.tokens.push_back(t);
    if (!same(value, expected))
      run.value_faults.push_back(token_name(code) + ", token " + std::to_string(run.tokens.size()) +
                                 ", changed a field it must leave alone");
  }
  scanner_close(c->scan);
  c->scan.reader = nullptr;
  c->out.to_nowhere();
  run.listing = std::move(listing);
  run.c = std::move(c);
  return run;
}

ScanRun scan_source(const std::string &source, const std::vector<std::string> &names) {
  std::FILE *file = std::tmpfile();
  // Without the file there is nothing to scan, so the test fails by exception.
  if (file == nullptr) throw std::runtime_error("no temporary file");
  std::fwrite(source.data(), 1, source.size(), file);
  std::rewind(file);
  ScanRun run = scan_file(prepare_tables(names), file);
  std::fclose(file);
  return run;
}
