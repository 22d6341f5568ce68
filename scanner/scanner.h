// The scanner: turns the source into tokens, echoes every byte it consumes
// to the listing, and lists the pending triples after each run of line feeds.
#pragma once
#include <cstdio>

// Returns the code of the next token (0 at the end of the input); for
// IDENT and INTEGER its value is in yylval.ival.
int yylex(void);
extern "C" int yywrap(void);

// The input stream; standard input when it is null at the first yylex call.
extern std::FILE *yyin;

// Forgets all scanner state and makes `source` the next input.
void scanner_reset(std::FILE *source);

// Identifier action: normalises yytext into idname and sets yylval.ival to
// the newest symbol-table entry of that name (0 when there is none).
void setid(void);

// The value of a run of decimal digits; values beyond 32 bits wrap
// modulo 2^32, without a message.
int scan_integer(const char *digits, int length);

// Fills buf with up to max_size bytes of the source (one line at most when
// `interactive`), with each CR that directly precedes an LF dropped.
// Returns the number of bytes stored, 0 at the end of the input.
// A read error stops the program (standard error, exit status 2).
size_t scan_read(char *buf, size_t max_size, bool interactive);
