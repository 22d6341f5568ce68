// The watcher of a compilation that an observer or a record asked to see:
// it turns the parser's moves and the actions' effects into events
// (unitc::CompileEvent), which it tells both.
//
// The watched parser (yyparse_watched: the grammar compiled a second time,
// with these points) calls it where it reads a token, reduces, detects an
// error and resumes after one. What the actions do to the code table, the
// symbol table and the diagnostics is found by comparing them with the
// watcher's copy at each of those points, so that every change is
// reported, however an action made it, and the actions need no points of
// their own (but one: the symbol table's listing). A compilation without
// either runs the plain parser, which has none of this.
#pragma once
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "compiler/compilation.h"
#include "symbols/symtab.h"
#include "unitc/unitc.h"

struct Watch {
  Watch(unitc::CompileObserver *o, unitc::EventRecord *r) : observer(o), record(r) {}
  unitc::CompileObserver *observer;  // either may be null
  unitc::EventRecord *record;
  // The parser's state stack as the events have built it: each state with
  // the place of its symbol; frames 0 to depth - 1 (frame 0 is state 0).
  struct Frame {
    int state;
    YYLTYPE span;
  };
  std::vector<Frame> frames = std::vector<Frame>(256);
  size_t depth = 1;
  int top() const { return frames[depth - 1].state; }
  void push(int state, const YYLTYPE &span) {
    if (depth == frames.size()) frames.resize(depth * 2);
    frames[depth++] = Frame{state, span};
  }
  // The symbol table as the events have shown it: entries 1..size (the
  // vector may hold more).
  std::vector<symtab_type> entries{1};
  int size = 0;
  int nesting = 1;
  size_t diagnostics = 0;
  int triples = 1;  // the next triple's number as reported
  // Jumps reported with their target still 0: triple and operand.
  std::vector<std::pair<int, int>> open_jumps;
  // The lookahead as last read or put back, and whether the parser still
  // holds it (neither shifted nor dropped).
  int token = 0;
  YYLTYPE token_span{};
  bool holding = false;
  // A rule was reduced (its action may have changed the tables) since the
  // tables were last compared. Set at first: the tables hold "number".
  bool reduced = true;
  // Between a syntax error and the parser's resumption.
  bool recovering = false;
  // Each rule's text, made when it is first reduced.
  std::vector<std::string> rules;
  // An expression reduced whose unit is still to be told: the frame of
  // its value (0: none), and its unit once read (`unit_read`). The value
  // stack as of the parser's last point; the parser's stacks move only
  // when they grow, and the unit is read before they do.
  size_t value_frame = 0;
  bool unit_read = false;
  int unit = 0;
  const YYSTYPE *values = nullptr;
  // The words for each unit met, made when first told; forgotten when the
  // symbol table changes, since they name units by what is in scope.
  std::vector<std::string> unit_words;
};

// start_watch, yyparse_watched and watch_end: see compiler/compilation.h.

// The parser's points. Each first catches up with the parser's stack:
// states above those already reported were shifted (`symbol`: the grammar
// symbol through which the parser enters state `to`; the watched parser
// gives it from its tables, as it gives a token's).
void watch_shift(Compilation &c, int to, int symbol);
inline size_t watch_depth(const Compilation &c) { return c.watch->depth; }
void watch_before_token(Compilation &c);
void watch_token(Compilation &c, int token_code, int symbol, const YYSTYPE &value, const YYLTYPE &where);
// Before the action of a rule: the stack still holds its right side.
struct Reduction {
  int rule;    // bison's number, from 0
  int length;  // of its right side
  int left;    // its left side's grammar symbol
  int to;      // the state it goes to from the state it uncovers
};
void watch_reduce(Compilation &c, const Reduction &r, const YYLTYPE &construct);
void watch_syntax_error(Compilation &c, int state);
// A recovery about to shift the error token into state `to`, its stack now
// `depth` states deep (what is above was popped), the lookahead discarded
// when `no_lookahead`.
void watch_resume(Compilation &c, size_t depth, int to, const YYLTYPE &error_span, bool no_lookahead);
void watch_put_back(Compilation &c, int token_code);
// The one point of the actions.
void watch_symbols_listed(Compilation &c);
// The parser's value stack at its points, and before its stacks move.
inline void watch_values(Compilation &c, const YYSTYPE *values) { c.watch->values = values; }
void watch_stacks_move(Compilation &c, const YYSTYPE *values);

// For the watcher, from the grammar's tables: the grammar symbol of a
// token code.
int token_symbol(int token_code);
