// One compilation: everything a translation reads and changes, from the
// scanner's position to the tables and the listing, belongs to one
// Compilation object, which the entry point creates for each program. The
// scanner and the parser receive it as a parameter, every action and table
// operation takes it as its first argument; nothing is global.
//
// Each subsystem declares its own part of the state beside its functions
// (ScanState in the scanner, ActionState with the actions, SymbolState and
// CodeState with their tables); the object joins them.
#pragma once
#include <string_view>
#include <vector>

#include "codegen/code.h"
#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "parser/actions.h"
#include "parser/semantic.h"
#include "scanner/scanner.h"
#include "symbols/symtab.h"
#include "unitc/unitc.h"

struct Compilation : ScanState, SymbolState, CodeState, ActionState {
  Listing out;
  DiagnosticLog diagnostics;
  // The location of the rule being reduced (the parser's own variable,
  // which it sets just before the rule's action runs): the construct that
  // the triples an action emits belong to.
  const YYLTYPE *construct;
  // The location of the token the scanner returned last (the parser's
  // lookahead once it has read one), for diagnostics that have no better
  // place.
  const YYLTYPE *lookahead;
  YYLTYPE token_span() const { return lookahead ? *lookahead : YYLTYPE{}; }
  // That token's value (the parser's own variable), for the syntax error's
  // detail that names it.
  const YYSTYPE *lookahead_value;
  // The parser's stacks once they outgrow their first 200 entries, held
  // here so that a compilation that stops in the middle still frees them.
  void *parser_stacks[2];
};

// The compiler's diagnostics with their places. All of them print to the
// listing, so each message stands right below the source text that caused
// it; none of them stops the compilation.

// A full table (symbol table or code table), at the token being read: the
// message, then the triples not yet listed.
void fatal(Compilation &c, const char *s);
// A semantic error found while translating. `detail`: the message with the
// names or units at fault, for the structured results (empty: the message).
void error(Compilation &c, const YYLTYPE &where, const char *s, std::string_view detail = {});
// A questionable construct that is still translated.
void warning(Compilation &c, const YYLTYPE &where, const char *s, std::string_view detail = {});

// The parser's stacks once they outgrow their first entries: allocated and
// freed through the compilation (see parser_stacks).
void *parser_stack_alloc(Compilation &c, size_t size);
void parser_stack_free(Compilation &c, void *block);

// Keeps procedure entry p and its frame (the entries above it) as they
// stand when its body opens, for the results.
void remember_procedure(Compilation &c, int p);

// The parser's report of a syntax error or of its exhausted stack, at the
// lookahead token; printed directly behind the echo of that token.
void yyerror(YYLTYPE *where, Compilation &c, void *scanner, const char *message);
