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

#include "compiler/compilation.h"
#include "parser/semantic.h"
#include "unitc/unitc.h"

// The recorder: its state, and what each hook records.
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
  // Where the heading of the procedure being declared begins.
  unitc::Position procedure_heading;
  // Spans of the arguments read since the last call.
  std::vector<unitc::Span> arguments;

  void name(Compilation &c, int k, int length);
  void program_heading(Compilation &c);
  void declaration(Compilation &c, const YYLTYPE &where);
  void procedure_start(Compilation &c);
  void procedure(Compilation &c, const YYLTYPE &where);
  void procedure_body(Compilation &c);
  void procedure_end(Compilation &c);
  void var_group(Compilation &c);
  void program_declarations_end(unitc::Position where);
  void program_end(Compilation &c);
  void combined(Compilation &c, int left_unit, int right_unit, int unit, const YYLTYPE &op);
  void cast(Compilation &c, YYSTYPE value, const YYLTYPE &braces);
  void parenthesized(Compilation &c, YYSTYPE value, const YYLTYPE &open, const YYLTYPE &close);
  void assignment(Compilation &c, int k, YYSTYPE value, const YYLTYPE &name,
                  const YYLTYPE &subscript, const YYLTYPE &expression);
  void argument(const YYLTYPE &where);
  void call(Compilation &c, const YYLTYPE &name);
};

// Starts recording for this compilation.
void start_analysis(Compilation &c);
// Completes the data (the entries still live, the open scopes) and hands
// it over; empty when nothing was recorded.
unitc::Analysis finish_analysis(Compilation &c);

// ---- Hooks: each does nothing unless recording ----

// The scanner looked an identifier of `length` bytes up and found entry k.
inline void record_name(Compilation &c, int k, int length) {
  if (c.analysis) c.analysis->name(c, k, length);
}
// The table was reset. When that happens at the PROGRAM keyword (the token
// just read), the next identifier is the program's name, which names
// nothing.
inline void record_program_heading(Compilation &c) {
  if (c.analysis) c.analysis->program_heading(c);
}
// A declaring action ran for the name at `where`; whether it entered the
// name shows in the table.
inline void record_declaration(Compilation &c, const YYLTYPE &where) {
  if (c.analysis) c.analysis->declaration(c, where);
}
// A procedure declaration starts (its PROCEDURE keyword is the lookahead
// token); the program's own declarations have ended.
inline void record_procedure_start(Compilation &c) {
  if (c.analysis) c.analysis->procedure_start(c);
}
// A procedure's name was declared (or rejected): its scope opens.
inline void record_procedure(Compilation &c, const YYLTYPE &where) {
  if (c.analysis) c.analysis->procedure(c, where);
}
// A procedure's body opens (its declarations have ended), and it ends.
inline void record_procedure_body(Compilation &c) {
  if (c.analysis) c.analysis->procedure_body(c);
}
inline void record_procedure_end(Compilation &c) {
  if (c.analysis) c.analysis->procedure_end(c);
}
// A group of variables was completed.
inline void record_var_group(Compilation &c) {
  if (c.analysis) c.analysis->var_group(c);
}
// Where the program's own declarations end (before its first procedure, a
// stray semicolon or its statements); the first report counts.
inline void record_program_declarations_end(Compilation &c, unitc::Position where) {
  if (c.analysis) c.analysis->program_declarations_end(where);
}
// The program was read to its closing full stop.
inline void record_program_end(Compilation &c) {
  if (c.analysis) c.analysis->program_end(c);
}
// Two operands of these units combined by the operator at `op` into `unit`.
inline void record_combined(Compilation &c, int left_unit, int right_unit, int unit,
                            const YYLTYPE &op) {
  if (c.analysis) c.analysis->combined(c, left_unit, right_unit, unit, op);
}
// A unit cast (its braces at `braces`) that gave `value`.
inline void record_cast(Compilation &c, YYSTYPE value, const YYLTYPE &braces) {
  if (c.analysis) c.analysis->cast(c, value, braces);
}
// A parenthesised expression.
inline void record_parenthesized(Compilation &c, YYSTYPE value, const YYLTYPE &open,
                                 const YYLTYPE &close) {
  if (c.analysis) c.analysis->parenthesized(c, value, open, close);
}
// A cast of a parenthesised expression: the parentheses keep the unit of
// the `contents`, the cast gives `value` its own.
inline void record_parenthesized_cast(Compilation &c, YYSTYPE contents, YYSTYPE value,
                                      const YYLTYPE &braces, const YYLTYPE &open,
                                      const YYLTYPE &close) {
  if (!c.analysis) return;
  c.analysis->parenthesized(c, contents, open, close);
  c.analysis->cast(c, value, braces);
}
// An assignment to entry k, its target over `name` and `subscript`.
inline void record_assignment(Compilation &c, int k, YYSTYPE value, const YYLTYPE &name,
                              const YYLTYPE &subscript, const YYLTYPE &expression) {
  if (c.analysis) c.analysis->assignment(c, k, value, name, subscript, expression);
}
// A call's argument, and the call of the name at `name` that takes the
// arguments read since the last call.
inline void record_argument(Compilation &c, const YYLTYPE &where) {
  if (c.analysis) c.analysis->argument(where);
}
inline void record_call(Compilation &c, const YYLTYPE &name) {
  if (c.analysis) c.analysis->call(c, name);
}
