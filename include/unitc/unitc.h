// unitc as a library: compile a program of the unit language into its
// listing and its results as data, and run the compiled triples.
//
// One call of compile() is one whole compilation with tables of its own:
// calls are independent of each other, whatever an earlier one ran into
// (a full table, an exhausted parser stack, a syntax error, an unreadable
// source or an unwritable listing). Nothing here ends the process.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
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
};

// ---- Symbols ----

enum class SymbolKind : std::uint8_t { none = 0, unit = 1, constant = 2, procedure = 3, variable = 4, formal = 5 };

struct Symbol {
  SymbolKind kind = SymbolKind::none;
  std::string name;        // as spelled where it was declared
  std::string normalized;  // as the compiler keeps it: no underscores, lower case, 8 characters at most
  std::string unit;        // normalised name of its unit ("number" when dimensionless)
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
};

// ---- Compiling ----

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
  static ListingSink to_stdout() { return {Kind::stdout_stream, {}}; }
  static ListingSink to_callback(std::function<bool(std::string_view)> f) {
    return {Kind::callback, std::move(f)};
  }
};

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
  std::vector<Symbol> globals;  // the global symbol table at the end, entry 1 ("number") first
  std::vector<Procedure> procedures;  // in declaration order
  std::vector<Diagnostic> diagnostics;  // in the order the listing shows them, the first 10000
  std::size_t diagnostics_omitted = 0;  // how many more the listing shows
  // Read to its end with no error, no syntax error and no table overflow
  // (warnings allowed).
  bool runnable = false;
};

Result compile(Source source, ListingSink sink = ListingSink::to_string());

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
    refused,        // more cells declared than max_cells: nothing ran
    not_runnable,   // the compilation had errors: nothing ran
  };
  Outcome outcome = Outcome::not_runnable;
  std::string message;  // the runtime error or the reason it stopped
  int triple = 0;       // the triple executing when it stopped (runtime_error, step_limit)
  Position where;       // the start of that triple's construct
  // Executed triples. A "CON" is a constant and "_" the tail of the triple
  // before it: neither counts. A triple that fails does not count.
  std::int64_t steps = 0;
  std::vector<Value> globals;  // the global variables in declaration order, at the end
};

RunResult run(const Result &compiled, const RunOptions &options = {});

// What `unitc --run` prints on standard output: one line per global
// variable, `dist = 1600 m`, `i = 5` (no unit for number) or
// `t[1..4] = 61 62 63 64 s` for an array. Empty when nothing ran.
std::string format_values(const RunResult &result);

}  // namespace unitc
