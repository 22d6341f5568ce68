// The compiler's four ways of reporting a problem. All of them print to the
// listing (standard output), so each message stands right below the source
// text that caused it. None of them stops the compilation.
#pragma once

// A full table (symbol table or code table): the message, then the triples
// not yet listed.
void fatal(const char *s);
// A semantic error found while translating.
void error(const char *s);
// A questionable construct that is still translated.
void warning(const char *s);
// The parser's report of a syntax error or of its exhausted stack; printed
// directly behind the echo of the offending token.
void yyerror(const char *s);
