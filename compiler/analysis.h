// The analysis for editors: while the compiler translates, the recorder
// notes what its lookups found and what units its checks saw (see
// unitc::Analysis). It exists only when the caller asked for it; every
// hook below returns at once otherwise, so a plain compilation pays one
// test per hook.
//
// Declarations are identified by the order in which they were entered, not
// by their symbol-table index: the entries of a procedure are discarded
// when it ends and their indexes given to later names. The recorder keeps
// which declaration each live entry holds, and an identifier's occurrence
// is resolved when the scanner looks it up, so it denotes exactly the
// entry that lookup found.
#pragma once
#include <vector>

#include "parser/semantic.h"
#include "unitc/unitc.h"

struct Compilation;

// The recorder's own state, held by the compilation while it records.
struct AnalysisRecorder {
  unitc::Analysis data;
  // The declaration that each live symbol-table entry holds (-1: none).
  std::vector<int> declaration_of;
  // The entries up to this one have their declarations recorded.
  int recorded_size = 1;
  int scope = 0;  // the scope being compiled
  // The program's declarations have ended (its var part is placed).
  bool program_declarations_ended = false;
  // The PROGRAM keyword, while the name after it is still to come.
  unitc::Span program_keyword;
  // Spans of the arguments read since the last call.
  std::vector<unitc::Span> arguments;
};

// Starts recording for this compilation.
void start_analysis(Compilation &c);
// Completes the data (the entries still live, the open scopes) and hands
// it over.
unitc::Analysis finish_analysis(Compilation &c);

// ---- Hooks (each returns at once unless recording) ----

// The scanner looked an identifier of `length` bytes up and found entry k.
void record_name(Compilation &c, int k, int length);
// The table was reset at the PROGRAM keyword: the next identifier is the
// program's name, which names nothing.
void record_program_heading(Compilation &c);
// A declaring action ran for the name at `where`; whether it entered the
// name shows in the table.
void record_declaration(Compilation &c, const YYLTYPE &where);
// A procedure's name was declared (or rejected): its scope opens.
void record_procedure(Compilation &c, const YYLTYPE &where);
// A procedure's body opens (its declarations have ended) and ends.
void record_procedure_body(Compilation &c);
void record_procedure_end(Compilation &c);
// A group of variables was completed; where the program's own declarations
// end (before its first procedure, a stray semicolon or its statements).
void record_var_group(Compilation &c);
void record_program_declarations_end(Compilation &c, unitc::Position where);
// The program was read to its closing full stop.
void record_program_end(Compilation &c);
// Expressions: two operands combined by the operator at `op`, a unit cast
// (its braces at `braces`), a parenthesised expression.
void record_combined(Compilation &c, int left_unit, int right_unit, int unit, const YYLTYPE &op);
void record_cast(Compilation &c, YYSTYPE value, const YYLTYPE &braces);
void record_parenthesized(Compilation &c, YYSTYPE value, const YYLTYPE &open, const YYLTYPE &close);
// An assignment to entry k (its target runs over `name` and `subscript`).
void record_assignment(Compilation &c, int k, YYSTYPE value, const YYLTYPE &name,
                       const YYLTYPE &subscript, const YYLTYPE &expression);
// A call's argument, and the call of the name at `name` that takes them.
void record_argument(Compilation &c, const YYLTYPE &where);
void record_call(Compilation &c, const YYLTYPE &name);
