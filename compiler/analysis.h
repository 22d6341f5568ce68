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
#include <string_view>
#include <vector>

#include "compiler/compilation.h"
#include "scanner/semantic.h"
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

  void name(const Compilation &c, int k, std::string_view spelling);
  void program_heading(const Compilation &c);
  void declaration(const Compilation &c, const YYLTYPE &where);
  void procedure_start(const Compilation &c, const YYLTYPE &construct);
  void procedure(const Compilation &c, const YYLTYPE &where);
  void procedure_body(const YYLTYPE &construct);
  void procedure_end(const Compilation &c, const YYLTYPE &construct);
  void var_group(const YYLTYPE &construct);
  void program_declarations_end(unitc::Position where);
  void program_end(const YYLTYPE &construct);
  void combined(const Compilation &c, int left_unit, int right_unit, int unit,
                const YYLTYPE &op, const YYLTYPE &construct);
  void cast(const Compilation &c, const ExprValue &value, const YYLTYPE &braces,
            const YYLTYPE &construct);
  void parenthesized(const Compilation &c, const ExprValue &value, const YYLTYPE &open,
                     const YYLTYPE &close);
  void assignment(const Compilation &c, const Name &target, const ExprValue &value,
                  const YYLTYPE &name, const YYLTYPE &subscript, const YYLTYPE &expression);
  void argument(const YYLTYPE &where);
  void call(const YYLTYPE &name, const YYLTYPE &construct);
};

// Starts recording for this compilation.
void start_analysis(Compilation &c);
// Completes the data (the entries still live, the open scopes) and hands
// it over; empty when nothing was recorded.
unitc::Analysis finish_analysis(Compilation &c);

// ---- Hooks: each does nothing unless recording ----
// `construct` is always the location of the grammar rule being reduced.

// The scanner looked the identifier `spelling` up and found entry k (the
// identifier is the match just consumed; its place follows from the
// scanner's position). The view is the scanner's buffer: it is copied.
inline void record_name(const Compilation &c, int k, std::string_view spelling) {
  if (c.analysis) c.analysis->name(c, k, spelling);
}
// The table was reset. When that happens at the PROGRAM keyword (the token
// just read), the next identifier is the program's name, which names
// nothing.
inline void record_program_heading(const Compilation &c) {
  if (c.analysis) c.analysis->program_heading(c);
}
// A declaring action ran for the name at `where`; whether it entered the
// name shows in the table.
inline void record_declaration(const Compilation &c, const YYLTYPE &where) {
  if (c.analysis) c.analysis->declaration(c, where);
}
// A procedure declaration starts (its PROCEDURE keyword is the lookahead
// token); the program's own declarations have ended.
inline void record_procedure_start(const Compilation &c, const YYLTYPE &construct) {
  if (c.analysis) c.analysis->procedure_start(c, construct);
}
// A procedure's name was declared (or rejected): its scope opens.
inline void record_procedure(const Compilation &c, const YYLTYPE &where) {
  if (c.analysis) c.analysis->procedure(c, where);
}
// A procedure's body opens (its declarations have ended), and it ends.
inline void record_procedure_body(const Compilation &c, const YYLTYPE &construct) {
  if (c.analysis) c.analysis->procedure_body(construct);
}
inline void record_procedure_end(const Compilation &c, const YYLTYPE &construct) {
  if (c.analysis) c.analysis->procedure_end(c, construct);
}
// A group of variables was completed.
inline void record_var_group(const Compilation &c, const YYLTYPE &construct) {
  if (c.analysis) c.analysis->var_group(construct);
}
// Where the program's own declarations end (before its first procedure, a
// stray semicolon or its statements); the first report counts.
inline void record_program_declarations_end(const Compilation &c, unitc::Position where) {
  if (c.analysis) c.analysis->program_declarations_end(where);
}
// The program was read to its closing full stop.
inline void record_program_end(const Compilation &c, const YYLTYPE &construct) {
  if (c.analysis) c.analysis->program_end(construct);
}
// Two operands of these units combined by the operator at `op` into `unit`.
inline void record_combined(const Compilation &c, int left_unit, int right_unit, int unit,
                            const YYLTYPE &op, const YYLTYPE &construct) {
  if (c.analysis) c.analysis->combined(c, left_unit, right_unit, unit, op, construct);
}
// A unit cast (its braces at `braces`) that gave `value`.
inline void record_cast(const Compilation &c, const ExprValue &value, const YYLTYPE &braces,
                        const YYLTYPE &construct) {
  if (c.analysis) c.analysis->cast(c, value, braces, construct);
}
// A parenthesised expression.
inline void record_parenthesized(const Compilation &c, const ExprValue &value, const YYLTYPE &open,
                                 const YYLTYPE &close) {
  if (c.analysis) c.analysis->parenthesized(c, value, open, close);
}
// A cast of a parenthesised expression: the parentheses keep the unit of
// the `contents`, the cast gives `value` its own.
inline void record_parenthesized_cast(const Compilation &c, const ExprValue &contents,
                                      const ExprValue &value, const YYLTYPE &braces,
                                      const YYLTYPE &open, const YYLTYPE &close,
                                      const YYLTYPE &construct) {
  if (!c.analysis) return;
  c.analysis->parenthesized(c, contents, open, close);
  c.analysis->cast(c, value, braces, construct);
}
// An assignment to the name `target`, over `name` and `subscript`.
inline void record_assignment(const Compilation &c, const Name &target, const ExprValue &value,
                              const YYLTYPE &name, const YYLTYPE &subscript,
                              const YYLTYPE &expression) {
  if (c.analysis) c.analysis->assignment(c, target, value, name, subscript, expression);
}
// A call's argument, and the call of the name at `name` that takes the
// arguments read since the last call.
inline void record_argument(const Compilation &c, const YYLTYPE &where) {
  if (c.analysis) c.analysis->argument(where);
}
inline void record_call(const Compilation &c, const YYLTYPE &name, const YYLTYPE &construct) {
  if (c.analysis) c.analysis->call(name, construct);
}
