// unitc as a library: compile a program of the unit language into its
// listing and its results as data, and run the compiled triples.
//
// One call of compile() is one whole compilation with tables of its own:
// calls are independent of each other, whatever an earlier one ran into
// (a full table, an exhausted parser stack, a syntax error, an unreadable
// source or an unwritable listing). Nothing here ends the process.
//
// Threads: compile() and run() keep no state outside the call, so they may
// be called from several threads at once, each compile() with its own
// source and sink, each run() with a Result that no thread changes while it
// runs (concurrent runs may share one). ListingSink::to_stdout() from
// several threads at once interleaves the listings.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unitc {

// ---- Positions ----

// A place in the source: line and column from 1, the column counted in
// bytes (a tab is one column). Line 0 means "no position".
struct Position {
  int line = 0;
  int column = 0;
  bool operator==(const Position &) const = default;
};

// A stretch of the source from `begin` up to, not including, `end` (the
// position just past its last byte). An empty span has begin == end.
struct Span {
  Position begin;
  Position end;
  bool operator==(const Span &) const = default;
};

// ---- The code table ----

// The triples' operations, in the order of the opcode table. `none` is the
// empty opcode of the unused entry 0.
enum class Opcode : std::uint8_t {
  none,
  con,         // "CON"   yields the literal in `first`
  add,         // "+"
  sub,         // "-"
  mul,         // "*"
  div,         // "/"
  mod,         // "%"
  load_elem,   // "=[]"   yields element `second` of the array at `first`
  assign,      // ":="    stores `second` into the cell `first`
  store_elem,  // "[]="   stores the value of the "_" after it into element `second` of `first`
  cont,        // "_"     carries the third operand of the triple before it
  arg,         // "ARG"   hands the variable `first` to the call that follows
  call,        // "CALL"  `first` arguments, `second` local cells; the entry is in the "_" after it
  ret,         // "RET"
  jump,        // "JUMP"  to −first
  jz,          // "JZ"    to −second when the value of −first is zero
  jnz,         // "JNZ"   ... not zero
  jm,          // "JM"    ... less than zero
  jnm,         // "JNM"   ... zero or more
  jp,          // "JP"    ... greater than zero
  jnp,         // "JNP"   ... zero or less
  inc,         // "++"    adds 1 to the cell `first`
  dec,         // "--"    subtracts 1 from the cell `first`
  error,       // "ERROR" the place of a rejected statement or operand
};
constexpr int OPCODE_COUNT = static_cast<int>(Opcode::error) + 1;

// The opcode as the listing prints it ("" for none).
const char *opcode_name(Opcode op);

// What an operand of a triple holds. A reference to a triple t is written
// -t (space prefix); the roles say which kind of reference it is.
enum class OperandRole : std::uint8_t {
  none,       // unused (0)
  number,     // a plain number, even when negative: a literal, a count of arguments or cells
  value,      // read: a variable's cell ("M", "S") or the value of triple t
  cell,       // a variable's cell that the triple assigns or steps
  reference,  // a variable handed to the call that follows, by reference
  array,      // the first cell of an array
  target,     // the triple t that a jump leads to (0 until it is filled in)
  entry,      // the first triple t of the procedure that a call runs
};

// Each opcode's properties, as every reader of triples needs them: the
// runner's decoder and trace, the JSON document and, through it, the page.
struct OpcodeInfo {
  Opcode opcode = Opcode::none;
  const char *name = "";  // as the listing prints it
  OperandRole first = OperandRole::none;
  OperandRole second = OperandRole::none;
  // The triple is continued by a "_" right after it, whose first operand
  // has this role; none when no "_" follows.
  OperandRole continued = OperandRole::none;
  // Other triples read the triple's value as -t.
  bool yields = false;
  // Which operand holds the jump target: 1 first, 2 second, 0 none.
  int target_operand() const {
    return first == OperandRole::target ? 1 : second == OperandRole::target ? 2 : 0;
  }
};

// The properties of `op`; an opcode outside the enumeration gets those of
// `none`.
const OpcodeInfo &opcode_info(Opcode op);

// What an operand refers to, from its prefix character.
enum class OperandKind : std::uint8_t {
  global,  // 'M': a cell of the global area, numbered from 1
  frame,   // 'S': a cell of the running procedure's frame, numbered from 1
  value,   // ' ': -t is the value of triple t; anything else a plain number
  other,   // any other prefix byte (an erroneous operand carries 0)
};

struct Operand {
  char prefix = ' ';
  std::int32_t value = 0;
  OperandKind kind() const {
    return prefix == 'M'   ? OperandKind::global
           : prefix == 'S' ? OperandKind::frame
           : prefix == ' ' ? OperandKind::value
                           : OperandKind::other;
  }
  bool operator==(const Operand &) const = default;
};

struct Triple {
  Opcode opcode = Opcode::none;
  Operand first;
  Operand second;
  // The source line under which the listing first shows the triple; 0 when
  // the listing never showed it (the compilation ended before).
  int listed_line = 0;
  // The construct whose translation emitted the triple: for "/" the whole
  // `a / b`, for ":=" the assignment, for a loop's jumps the loop.
  Span span;
  // The source line the triple belongs to, the one line that the trace,
  // breakpoints, the debugger, the JSON and the playground's code view give
  // it (see triple_lines). 0 for a triple with no place.
  int line = 0;
};

// The rule that gives each triple of `code` its line:
//  - a triple belongs to the first line of the construct it was emitted for;
//  - a loop's closing triples (its step, "INC" or "DEC", and the "JUMP"
//    back) and the "RET" of a procedure or of the program belong to the
//    construct's last line: the loop's last line, the `end` (of the
//    program: the line of its final full stop);
//  - a "CON", which never runs alone, belongs to the line of the triple
//    after it, so that every line showing a triple has one that runs.
// So a breakpoint on a loop's first line stops once per pass (at its test),
// one on its last line once per pass (at its step), and one on `end` before
// the return, with the final values. A triple without a construct keeps the
// line under which the listing shows it.
void triple_lines(std::vector<Triple> &code);

// The role of operand 1 or 2 of triple t (numbered from 1) of `code`. The
// first operand of a "_" takes the role that the triple before it gives its
// continuation (none when that triple has none).
OperandRole operand_role(const std::vector<Triple> &code, int t, int operand);

// The triple that a jump leads to: 0 when `triple` is no jump, or when its
// target is not filled in.
int jump_target(const Triple &triple);

// ---- Symbols ----

enum class SymbolKind : std::uint8_t { none = 0, unit = 1, constant = 2, procedure = 3, variable = 4, formal = 5 };
// The kind in words: "unit", "constant", "procedure", "variable", "formal", "none".
const char *symbol_kind_name(SymbolKind k);

struct Symbol {
  SymbolKind kind = SymbolKind::none;
  std::string name;        // as spelled where it was declared
  std::string normalized;  // as the compiler keeps it: no underscores, lower case, 8 characters at most
  std::string unit;        // normalised name of its unit ("number" when dimensionless)
  // Its unit as that unit's declaration spells it ("kilometres" where
  // `unit` is "kilometr"), so that a program's own unit and a procedure's
  // unit of the same name are told apart by where they come from.
  std::string unit_spelling;
  int unit_index = 0;      // the entry of its unit in the same table (0: none)
  int index = 0;           // its entry number in the symbol table
  int nesting = 0;         // 1 global, 2 local
  // Variables and formals: first cell (`base`), cells (0 for a simple
  // variable, else the array's element count) and lower bound.
  int base = 0;
  int size = 0;
  int low = 0;
  int value = 0;  // constants
  Span declared;  // the name at its declaration
};

struct Procedure {
  std::string name;  // as spelled
  int index = 0;     // its entry in the symbol table
  int entry = 0;     // its first triple
  int num_args = 0;
  int local_space = 0;
  // Its formals and locals as they stood when its body opened, in order.
  std::vector<Symbol> frame;
  int line = 0;  // the line of its heading (its name)
};

// ---- Diagnostics ----

enum class DiagnosticKind : std::uint8_t {
  error,           // "Error: ..."
  warning,         // "Warning: ..." and "WARNING: null declaration"
  syntax_error,    // the parser's "syntax error"
  table_overflow,  // "Fatal Error: ..." (a full table), and "memory exhausted"
};

struct Diagnostic {
  DiagnosticKind kind = DiagnosticKind::error;
  std::string message;  // as the listing prints it, without the "Error: " label or newlines
  // The message with the particulars the listing leaves out: the name at
  // fault (need subscript 't'), both units (unmatched units: m and s), the
  // token found and the tokens expected (syntax error: unexpected '+',
  // expecting ',' or ')'). Equal to `message` where there is nothing to add.
  std::string detail;
  // Where an editor puts its marker. `span.end` equals `span.begin` where
  // the diagnostic concerns a place rather than a stretch of text.
  Span span;
  // What kind of fault it is, as a short stable name ("unmatched-units",
  // "undefined-variable"): the same for every message of that kind, and
  // kept from release to release, so that tools can key on it.
  std::string code;
};

// Every diagnostic code, with the listing message that carries it.
struct DiagnosticCode {
  const char *code;
  const char *message;
};
const std::vector<DiagnosticCode> &diagnostic_codes();

// ---- Tokens ----

// The language's tokens that have one spelling: its keywords (any letter
// case; some with a plural that is the same token) and its punctuation.
// The scanner, the syntax errors' wording, completion and the editors'
// grammars all follow this table.
struct TokenSpelling {
  enum class Class : std::uint8_t {
    keyword,      // a word the scanner reserves
    reserved,     // a word the grammar names but no program can contain
    punctuation,  // an operator or separator
  };
  const char *name;      // the grammar's name for it ("BEGINN")
  const char *spelling;  // "begin", ":="
  const char *plural;    // "units" for "unit"; "" when there is none
  Class kind;
};
const std::vector<TokenSpelling> &tokens();

// ---- Analysis (for editors) ----
//
// What the compiler found out about the names and units of a program, for
// hover, go to definition, references and rename. Recorded only when
// CompileOptions::analysis asks for it; otherwise Result::analysis stays
// empty and the compilation costs what it always did.

// Every declared name, in declaration order; its id is its index in
// Analysis::declarations. Symbol-table indexes are reused once a procedure
// ends, so they cannot identify a declaration; this id does.
struct Declaration {
  SymbolKind kind = SymbolKind::none;  // unit, constant, procedure, variable, formal
  std::string name;        // as spelled at its declaration
  std::string normalized;  // as the compiler keeps it
  std::string unit;        // normalised unit name ("number" when dimensionless); "" for a procedure
  // The declaration of its unit (for an alias, of the unit it names): its
  // identity, and its `name` the unit's spelling. -1 where there is none.
  int unit_id = -1;
  int scope = -1;          // index into Analysis::scopes of the scope it is declared in
  Span span;               // the name at its declaration
  int base = 0, size = 0, low = 0, value = 0;  // cells, array and constant data as in Symbol
  std::vector<int> formals;  // a procedure: the ids of its formals, in order
  int procedure_scope = -1;  // a procedure: the scope of its body
  int entry = 0, num_args = 0, local_space = 0;  // a procedure's code data
  // The dimensional mode: a unit's definition by a units pragma, as a
  // product of base units (m/s); "" for a base unit and in the default mode.
  std::string definition;
};

// Every occurrence of a name, in source order: declarations, uses, units
// after `:` and in `{ }`, procedure names in calls; also names in text the
// parser skipped after a syntax error. Each denotes what the compiler's
// lookup found when the name was read; a rejected declaration (a duplicate)
// denotes the entry that made it one. The program's own name is none.
struct Occurrence {
  Span span;
  int declaration = -1;         // the declaration it denotes; -1 for an undefined name
  bool is_declaration = false;  // the declaring occurrence itself
  std::string spelling;         // as written here
};

// Scope 0 is the program; then one per procedure, in declaration order.
struct Scope {
  // The procedure's declaration id: -1 for the program, and for a procedure
  // whose name was rejected (its formals and locals still live here).
  int procedure = -1;
  int parent = -1;
  Span extent;         // from its heading to its end
  // Where a new variable declaration goes: the end of the last variable
  // declaration, or where a `var` part would start when there is none.
  Position var_insert;
  bool has_var_part = false;
};

// Every expression the compiler combined (an operator), cast (`{ }`) or
// parenthesised, in the order the compiler reduced them (inner ones first).
// A unit is "" where the compiler had none: an operand in error (an
// undefined name, an array without its subscript) carries no unit.
// A base unit and its exponent: a unit of the dimensional mode is a
// product of these (m^2 is {m, 2}; m/s is {m, 1}, {s, -1}).
struct UnitPower {
  std::string unit;  // the base unit's normalised name
  int exponent = 0;
};

struct ExpressionUnit {
  Span span;  // the whole expression
  // Its operator; for a cast the braces with the unit between them; for
  // parentheses the same as `span`, from "(" to just past ")".
  Span op;
  std::string unit;  // the unit the compiler gave it (normalised; "number")
  // Both operands' units where they did not match (the compiler then gave
  // "number"), else both "".
  std::string left_unit, right_unit;
  // The dimensional mode: the unit's base units with their exponents, in
  // the order of their names (empty for number, and in the default mode).
  std::vector<UnitPower> dimension;
  // The same units as declarations (see Declaration::unit_id); -1 for none.
  int unit_id = -1, left_unit_id = -1, right_unit_id = -1;
};

struct Assignment {
  Span target;  // the variable (with its subscript)
  Span value;   // the right-hand side
  // The units the assignment's check compared; target_unit is "" when the
  // target is no variable (the compiler then checks nothing).
  std::string target_unit, value_unit;
  int target_unit_id = -1, value_unit_id = -1;  // as declarations; -1 for none
};

struct Call {
  Span span;           // the whole call
  Span name;           // the procedure's name
  int procedure = -1;  // its declaration id; -1 when the name is not a procedure
  std::vector<Span> arguments;
};

struct Analysis {
  std::vector<Declaration> declarations;
  std::vector<Occurrence> occurrences;
  std::vector<Scope> scopes;
  std::vector<ExpressionUnit> expressions;
  std::vector<Assignment> assignments;
  std::vector<Call> calls;
};

// ---- Compiling ----

// How units combine. standard: the language's rule (a product of two
// metres is metres, metres times seconds draws "unmatched units").
// dimensional: a unit is a product of base units with integer exponents;
// `*` and `/` combine them, comparisons are checked too, and the units
// pragma `(*$units mps = m/s *)` defines units in terms of others.
enum class UnitsMode : std::uint8_t { standard, dimensional };

// Where the source comes from: bytes in memory, or an open stream (read
// the way a file is; a terminal is read one line at a time).
struct Source {
  static Source bytes(std::string_view text) { return Source{text, nullptr}; }
  static Source stream(std::FILE *f) { return Source{{}, f}; }
  std::string_view text;
  std::FILE *file = nullptr;
};

// Where the listing goes while it is produced.
struct ListingSink {
  enum class Kind { none, string, stdout_stream, callback };
  Kind kind = Kind::none;
  // Kind::callback: receives the listing piece by piece, in order; returns
  // false when it cannot take it (the compilation then stops, status 3).
  std::function<bool(std::string_view)> callback;
  static ListingSink none() { return {}; }
  static ListingSink to_string() { return {Kind::string, {}}; }
  // Writes to file descriptor 1 directly, not through C stdio's `stdout`:
  // whatever the caller wrote with stdio must be flushed before (fflush).
  static ListingSink to_stdout() { return {Kind::stdout_stream, {}}; }
  static ListingSink to_callback(std::function<bool(std::string_view)> f) {
    return {Kind::callback, std::move(f)};
  }
};

class Checkpoints;  // see compile_edited

struct Result {
  // 0 the program was read to its end, 1 the parser gave up on a syntax
  // error, 2 the parser's stack was exhausted or the source could not be
  // read, 3 the listing could not be written.
  int status = 0;
  // For status 2 after a read failure and status 3: the message the command
  // prints on standard error (without a newline).
  std::string failure;
  // The listing, when the sink was ListingSink::to_string().
  std::string listing;

  std::vector<Triple> code;   // triples 1.. in order; code[0] is triple 1
  int main_entry = 0;         // the triple where the main program's code begins (0: none)
  int program_line = 0;       // the line of the PROGRAM keyword (0: none)
  std::vector<Symbol> globals;  // the global symbol table at the end, entry 1 ("number") first
  std::vector<Procedure> procedures;  // in declaration order
  std::vector<Diagnostic> diagnostics;  // in the order the listing shows them, the first 10000
  std::size_t diagnostics_omitted = 0;  // how many more the listing shows
  // Read to its end with no error, no syntax error and no table overflow
  // (warnings allowed).
  bool runnable = false;
  // The units mode the program was compiled in.
  UnitsMode units = UnitsMode::standard;
  // Names, scopes and units for editors: filled only when
  // CompileOptions::analysis asked for them.
  Analysis analysis;
  // Kept when CompileOptions::checkpoints asked for them; with them, every
  // diagnostic counted by its code, kept above or not, in the order of
  // diagnostic_codes() (and a last count for any without a code).
  std::shared_ptr<const Checkpoints> checkpoints;
  std::vector<long> diagnostic_counts;
};

// ---- Watching a compilation ----
//
// A compilation can report what it does, step by step, to an observer:
// every token the parser reads, every shift and reduction of the LR
// automaton, what each rule's action did to the tables, and each step of an
// error recovery. The events come in the order they happen; replaying them
// rebuilds the code table, the symbol table at each of its listings and the
// diagnostics. A compilation without an observer reports nothing.

enum class EventKind : std::uint8_t {
  token,           // read: `symbol` its grammar symbol, `text`, `span`
  shift,           // a token shifted: `state` -> `to`; `symbol`, `span` the token
  reduce,          // rule `rule` (`symbol` its left side) pops `length` states, uncovering
                   // `state`, and goes to `to`; `span` the construct; `text` the rule as
                   // the grammar writes it ("expression: expression PLUS expression",
                   // "else_part: %empty")
  emit,            // triple `triple` appended: `code`
  patch,           // a jump's target, operand `operand` (1 or 2) of triple `triple`, set
                   // to `value`
  enter,           // entry `entry->index` added to the symbol table: `entry`
  complete,        // entry `entry->index` changed: `entry` as it is now
  scope_open,      // a procedure's names begin at entry `value` + 1
  scope_close,     // the procedure's names are discarded: the table ends at entry `value`
  symbols_listed,  // the symbol table printed to the listing as it stands
  diagnostic,      // `diagnostic`, the `value`-th of the compilation (from 0)
  syntax_error,    // detected in `state` at token `symbol` (`span`); `value` 1 when reported
  pop,             // recovery: `state` popped, its symbol `symbol` (`span`)
  discard,         // recovery: the lookahead token `symbol` (`span`) skipped
  resume,          // recovery: the error token shifted, `state` -> `to`
  put_back,        // a recovery rule made `symbol` the lookahead again
  end,             // the parse ended: `value` the parser's status (0 accepted)
  unit,            // the expression just reduced has unit number `value` (`span` the
                   // expression); `text` the unit in words, as messages name units
};

// A symbol-table entry as the compiler holds it.
struct EntryState {
  int index = 0;
  SymbolKind kind = SymbolKind::none;
  std::string_view name;        // as spelled at its declaration
  std::string_view normalized;  // as the table keeps it
  int nesting = 0;
  int unit = 0;     // the entry giving its unit (1: number)
  int data[3] = {}; // procedure: first triple, formals, local cells; variable: base, size, low;
                    // constant: value
};

// One event. Only the fields its kind names are meaningful; `text`,
// `code`, `entry` and `diagnostic` are valid during the observer's call only.
struct CompileEvent {
  EventKind kind = EventKind::token;
  int state = 0;
  int to = 0;
  int symbol = 0;  // a grammar symbol: see grammar_symbol_name
  int rule = 0;
  int length = 0;
  int triple = 0;
  int operand = 0;
  int value = 0;
  Span span;
  std::size_t listed = 0;  // bytes of the listing written when it happened
  std::string_view text;
  const Triple *code = nullptr;
  const EntryState *entry = nullptr;
  const Diagnostic *diagnostic = nullptr;
};

class CompileObserver {
 public:
  virtual void event(const CompileEvent &e) = 0;

 protected:
  ~CompileObserver() = default;
};

// The grammar, for naming what the events show: a symbol's name as the
// grammar writes it (IDENT, PLUS, expression; "end of file", "error"); the
// symbol through which the parser enters state `state`; a rule's left side
// and length. Out-of-range numbers give "" or -1.
std::string_view grammar_symbol_name(int symbol);
int state_symbol(int state);
int rule_left(int rule);
int rule_length(int rule);
// What an event says, in words: "token IDENT 'x' at 3:5", "reduce rule 83
// expression: expression PLUS expression", "emit triple 12 + M1 -11". The
// parser's events (token to end) describe a step; the others what the
// action of the rule reduced last did (is_parser_event tells them apart).
std::string describe_event(const CompileEvent &e);
bool is_parser_event(EventKind kind);
// How many grammar symbols, rules and states there are.
int grammar_symbols();
int grammar_rules();
int grammar_states();

struct EventRecord;  // unitc/event_record.h

struct CompileOptions {
  bool analysis = false;  // record Result::analysis
  CompileObserver *observer = nullptr;  // told every event of the compilation when set
  EventRecord *record = nullptr;  // every event written into it when set (with or without an observer)
  UnitsMode units = UnitsMode::standard;
  // Keep checkpoints (Result::checkpoints) for compile_edited. Not kept for
  // an observed or recorded compilation; in the dimensional units mode they
  // hold only the diagnostics' counts by code.
  bool checkpoints = false;
};

Result compile(Source source, ListingSink sink = ListingSink::to_string(),
               const CompileOptions &options = {});

// ---- Compiling an edited text from a checkpoint ----
//
// A compilation asked for checkpoints keeps, every few kilobytes of the
// source, the compiler's whole state between two tokens. A compilation of
// the same text with some text inserted starts from the last checkpoint
// before the insertions, and stops at the first checkpoint after them where
// its state is again the original's (every place moved by the insertions):
// from there on, the two compilations do the same. So the diagnostics that
// the insertions change are found by compiling a few kilobytes, whatever
// the size of the program, unless the insertions change what follows them
// to the end (a name declared at the top, a table filled up).

// The state at the checkpoints (Result::checkpoints) is opaque, and
// shared by copies of the Result.

// Text inserted into the original at byte `offset`, which is the place
// `at`. The insertions of one edit come in the order of their offsets.
struct Insertion {
  std::size_t offset = 0;
  Position at;
  std::string text;
};

struct EditedDiagnostics {
  // The original's diagnostics reported from `first` to `last` - 1 (counted
  // in the order they were reported, kept in Result::diagnostics or not)
  // are those between where the edited compilation started and where it
  // stopped; `original_counts` counts them by code, in the order of
  // diagnostic_codes() (and a last count for any without a code).
  std::size_t first = 0, last = 0;
  std::vector<long> original_counts;
  // What the edited text reports in their stead: how many, how many of
  // each code (as original_counts), and those at the place `look_at`.
  std::size_t reported = 0;
  std::vector<long> counts;
  std::vector<Diagnostic> at_place;
  // The bytes of edited source that were compiled.
  std::size_t compiled = 0;
  // False when it gave up after `limit` bytes: then only `compiled` holds.
  bool finished = true;
};

// The edited text `edited` is `text` (the source of `original`) with the
// `insertions`; `look_at` is a place in it. Nothing when `original` kept
// no checkpoints. It gives up at the first checkpoint past `limit` bytes
// compiled where the states still differ.
std::optional<EditedDiagnostics> compile_edited(const Result &original, std::string_view text,
                                                std::string_view edited,
                                                const std::vector<Insertion> &insertions, Position look_at,
                                                std::size_t limit = SIZE_MAX);

// ---- Running ----

// What a run of the triples does: the global cells M1..Mn start at 0; each
// call gets a fresh frame whose formals are bound by reference to the
// variables its "ARG"s name, and whose locals start at 0; arithmetic wraps
// in 32 bits, "/" truncates toward zero and "%" takes the dividend's sign.
struct RunOptions {
  // More global cells than this: refused before starting. The frames of
  // the active calls count too: a call that would go beyond is a runtime
  // error. (At most 2^31 - 1 cells exist, whatever this says.)
  std::int64_t max_cells = std::int64_t{64} << 20;
  std::int64_t max_steps = 0;   // stop before triple max_steps + 1 (0: no limit)
  int max_depth = 100000;       // a call with this many calls active is a runtime error
  // Called with one line (no newline) for every executed triple when set:
  // the --trace output. Tracing runs the triples one at a time, slowly.
  std::function<void(std::string_view line)> trace;
};

// A global variable's final value(s).
struct Value {
  const Symbol *symbol = nullptr;  // into the Result the run was given
  std::string name;                // as spelled in its declaration
  std::string unit;                // its unit as declared, "" for number
  bool is_array = false;
  int low = 0;                      // an array's lower bound
  std::vector<std::int32_t> cells;  // one for a simple variable, else the array's elements
};

struct RunResult {
  enum class Outcome {
    finished,       // the main program's "RET" was reached
    runtime_error,  // `message` says what went wrong at `triple`
    step_limit,     // max_steps triples ran; `triple` is the next one
    refused,        // more cells than max_cells, or than a run can have: nothing ran
    not_runnable,   // the compilation had errors: nothing ran
    out_of_memory,  // the memory for the cells or the calls could not be had
  };
  Outcome outcome = Outcome::not_runnable;
  std::string message;  // the runtime error or the reason it stopped
  // refused: true when by max_cells; false when the program's variables
  // cannot exist in any run (an array of 2^31 cells or more, or variables
  // that together pass 2^31 - 1 cells: the compiler's sizes wrap).
  bool over_max_cells = false;
  // The triple executing when it stopped (runtime_error, step_limit, and
  // out_of_memory when a call's frame could not be had; else 0).
  int triple = 0;
  Position where;       // the start of that triple's construct
  // Executed triples. A "CON" is a constant and "_" the tail of the triple
  // before it: neither counts. A triple that fails does not count.
  std::int64_t steps = 0;
  std::vector<Value> globals;  // the global variables in declaration order, at the end
};

// `compiled` may come from compile() or from its caller, who may build or
// change its tables. They are checked before anything runs: a variable
// layout that cannot exist is refused; every operand, jump target, call and
// frame is checked against the tables, and a triple that fails the check
// (or an "ERROR") becomes a runtime error "triple N cannot run: ..." at the
// place where control would reach it. No table makes a run read or write
// outside its own memory. Memory that cannot be had ends it with
// out_of_memory instead of an exception (only the trace callback's own
// exceptions pass through).
RunResult run(const Result &compiled, const RunOptions &options = {});

// What the runner decodes the code table into, as text: its instruction
// streams, one instruction a line, with the names of the instruction
// forms. For reading what a run will do; the format may change.
std::string dump_decoded(const Result &compiled);

// What `unitc --run` prints on standard output: one line per global
// variable, `dist = 1600 m`, `i = 5` (no unit for number) or
// `t[1..4] = 61 62 63 64 s` for an array. Empty when nothing ran.
std::string format_values(const RunResult &result);
// One of those lines, with its newline.
std::string format_value(const Value &value);

}  // namespace unitc
