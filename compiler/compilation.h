// One compilation: the entry point creates one Compilation object for each
// program. It holds the parts of a translation as members: the listing and
// the diagnostics, the scanner, the symbol table, the code table and the
// declaration actions' state. Each part knows only itself and the narrow
// interfaces it is given (the scanner asks its client to look names up and
// to list the pending triples; a full table tells its reporter); the
// compilation implements those interfaces and wires the parts together.
// Only the grammar's actions and the entry point see the whole.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "codegen/code.h"
#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "scanner/scanner.h"
#include "symbols/symtab.h"
#include "unitc/unitc.h"

struct DimensionalUnits;  // compiler/dimensional.h
struct DimensionalUnitsDelete {
  void operator()(DimensionalUnits *d) const;
};
// What the declaration actions remember between the rules of a construct.
struct Declarations {
  // First entry of the variable group being declared; the group is the
  // entries from here to symsize.
  int var_start = 0;
  // The constant being declared; 0 when its name was not entered, so that
  // the actions completing it store nothing.
  int const_entry = 0;
  // Whether the procedure being declared got an entry. A rejected one is
  // still parsed in full, but records nothing in any procedure entry.
  bool proc_entered = false;
  // Table size to cut back to when the procedure ends.
  int scope_cut = 0;
  // `proc` as it was before a rejected procedure's heading.
  int proc_before_rejected = 0;
  // The first triple of the main program's code; 0 until its body opens.
  int main_entry = 0;
  // The lines of the PROGRAM keyword and of the heading being declared.
  int program_line = 0;
  int heading_line = 0;
  // Each entered procedure as its body opened: its entry and its frame.
  std::vector<unitc::Procedure> procedures;
};

struct AnalysisRecorder;  // compiler/analysis.h
// Frees a recorder where its type is complete, so that whoever makes a
// Compilation need not know it.
struct AnalysisRecorderDelete {
  void operator()(AnalysisRecorder *r) const;
};

// The watcher of a compilation whose events an observer or a record asked
// for, and the copy of the parser that calls it (both in parser/watch.h):
// the entry point creates the watcher, runs that parser and says when the
// parse ended.
struct Watch;
struct WatchDelete {
  void operator()(Watch *w) const;
};
struct Compilation;
void start_watch(Compilation &c, unitc::CompileObserver *observer, unitc::EventRecord *record);
int yyparse_watched(Compilation &c, void *scanner);
void watch_end(Compilation &c, int status);

// The parser's stacks between two tokens, bottom first, and its count of
// tokens to shift before it reports another syntax error.
struct ParserStacks {
  std::vector<int> states;
  std::vector<YYSTYPE> values;
  std::vector<YYLTYPE> places;
  int errstatus = 0;
  YYLTYPE lookahead{};  // the token read last
};

// A compilation that keeps checkpoints or resumes from one (see
// compiler/checkpoints.h) runs the copy of the parser that hands over its
// state between tokens and can start from given stacks.
struct Resumption;
int yyparse_resumable(Compilation &c, void *scanner);
// Between two tokens, once the scanner has reached c.next_checkpoint: the
// parser's stacks (`depth` entries, bottom first).
void parser_at_checkpoint(Compilation &c, const int *states, const YYSTYPE *values, const YYLTYPE *places,
                          size_t depth, int errstatus, const YYLTYPE &lookahead);
// The stacks a resumed parse starts from; null for a parse from the start.
const ParserStacks *parser_to_resume(Compilation &c);

struct Compilation final : TableFullReporter, ScannerClient {
  Compilation();
  Compilation(const Compilation &) = delete;
  Compilation &operator=(const Compilation &) = delete;

  Listing out;
  DiagnosticLog diagnostics;
  Scanner scan;
  SymbolTable symbols;
  CodeTable code;
  Declarations decl;
  // The location and value of the token the scanner returned last (the
  // parser's lookahead once it has read one: the parser's own variables),
  // for diagnostics that have no better place.
  const YYLTYPE *lookahead = nullptr;
  const YYSTYPE *lookahead_value = nullptr;
  YYLTYPE token_span() const { return lookahead ? *lookahead : YYLTYPE{}; }
  // The parser's stacks once they outgrow their first 200 entries, held
  // here so that a compilation that stops in the middle still frees them.
  void *parser_stacks[2] = {};
  // The analysis for editors, while one is being recorded.
  std::unique_ptr<AnalysisRecorder, AnalysisRecorderDelete> analysis;
  // The watcher of an observed compilation; null otherwise.
  std::unique_ptr<Watch, WatchDelete> watch;
  // The dimensional units mode's state; null in the default mode.
  std::unique_ptr<DimensionalUnits, DimensionalUnitsDelete> dims;
  // Checkpoints being kept, or an edited text compiled from one; null
  // otherwise. The resumable parser hands its state over at the first
  // token boundary where the scanner's offset has reached next_checkpoint.
  Resumption *resumption = nullptr;
  std::int64_t next_checkpoint = INT64_MAX;

  // A full table: "Fatal Error" at the token being read, then the triples
  // not yet listed.
  void table_full(std::string_view message) override;
  // The scanner's lookup of an identifier, and its line ends.
  int lookup(std::string_view spelling, char (&normalized)[8]) override;
  void line_end(int line) override;
  // A comment read while the scanner keeps comments' text (the dimensional
  // mode): a units pragma among them.
  void comment(std::string_view text, const YYLTYPE &opening) override;
};

// Frees what a compilation holds outside its own storage (the scanner, the
// parser's grown stacks), also when it stopped in the middle.
struct CompilationCloser {
  Compilation &c;
  ~CompilationCloser();
};

// One compilation of the source `reader` gives, the listing going to
// `sink` (unitc::compile, with the reader of its Source).
unitc::Result compile_source(SourceReader &reader, unitc::ListingSink sink,
                             const unitc::CompileOptions &options = {});

// The compiler's diagnostics with their places. All of them print to the
// listing, so each message stands right below the source text that caused
// it; none of them stops the compilation.

// A semantic error found while translating. `detail`: the message with the
// names or units at fault, for the structured results (empty: the message).
void error(Compilation &c, const YYLTYPE &where, std::string_view s, std::string_view detail = {});
// A questionable construct that is still translated.
void warning(Compilation &c, const YYLTYPE &where, std::string_view s,
             std::string_view detail = {});

// The parser's stacks once they outgrow their first entries: allocated and
// freed through the compilation (see parser_stacks).
void *parser_stack_alloc(Compilation &c, size_t size);
void parser_stack_free(Compilation &c, void *block);

// Keeps procedure entry p and its frame (the entries above it) as they
// stand when its body opens, for the results.
void remember_procedure(Compilation &c, int p);

// The parser's report of its exhausted stack, at the lookahead token;
// printed directly behind the echo of that token.
void yyerror(YYLTYPE *where, Compilation &c, void *scanner, const char *message);
