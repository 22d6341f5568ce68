// The library's entry point: one compilation from source to results.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "compiler/analysis.h"
#include "compiler/checkpoints.h"
#include "compiler/compilation.h"
#include "compiler/dimensional.h"

namespace {

using unitc::SymbolKind;

// The table's kind codes are the public kinds' values, so that an entry's
// kind converts by a cast.
static_assert(KIND_NONE == static_cast<int>(SymbolKind::none) &&
              KIND_UNIT == static_cast<int>(SymbolKind::unit) &&
              KIND_CONST == static_cast<int>(SymbolKind::constant) &&
              KIND_PROC == static_cast<int>(SymbolKind::procedure) &&
              KIND_VAR == static_cast<int>(SymbolKind::variable) &&
              KIND_FORMAL == static_cast<int>(SymbolKind::formal));

unitc::Symbol symbol_of(const SymbolTable &t, int k) {
  const symtab_type &e = t.symtab[k];
  unitc::Symbol s;
  s.kind = static_cast<SymbolKind>(e.type >= KIND_NONE && e.type <= KIND_FORMAL ? e.type : 0);
  s.name = t.spelling[k];
  s.normalized = e.name;
  if (e.unit >= 0 && e.unit < SYMTAB_SIZE) {
    s.unit = t.symtab[e.unit].name;
    s.unit_spelling = t.spelling[e.unit];
    s.unit_index = e.unit;
  }
  s.index = k;
  s.nesting = e.nesting;
  s.declared = t.declared[k];
  switch (s.kind) {
    case SymbolKind::constant: s.value = e.sym.cons.value; break;
    case SymbolKind::variable:
    case SymbolKind::formal:
      s.base = e.sym.var.base;
      s.size = e.sym.var.size;
      s.low = e.sym.var.low;
      break;
    default: break;
  }
  return s;
}

unitc::Operand operand(char prefix, int value) { return unitc::Operand{prefix, value}; }

// The tables as data, once the parse is over.
void collect_results(const Compilation &c, unitc::Result &r) {
  const CodeTable &code = c.code;
  for (int t = 1; t < code.triple && t < CODE_SIZE; ++t) {
    const code_type &k = code.code[t];
    r.code.push_back(unitc::Triple{k.opcode, operand(k.prefix1, k.first), operand(k.prefix2, k.second),
                                   code.listed_line[t], code.emitted_by[t]});
  }
  triple_lines(r.code);
  r.main_entry = c.decl.main_entry;
  r.program_line = c.decl.program_line;
  for (int k = 1; k <= c.symbols.symsize; ++k) r.globals.push_back(symbol_of(c.symbols, k));
  r.procedures = c.decl.procedures;
  r.diagnostics = c.diagnostics.items;
  r.diagnostics_omitted = c.diagnostics.omitted;
  r.runnable = r.status == 0 && c.diagnostics.only_warnings && c.decl.main_entry > 0;
}

}  // namespace

CompilationCloser::~CompilationCloser() {
  scanner_close(c.scan);
  for (void *&block : c.parser_stacks) {
    std::free(block);
    block = nullptr;
  }
}

// The parser's grown stacks, kept in the compilation (see CompilationCloser).
void *parser_stack_alloc(Compilation &c, size_t size) {
  void *block = std::malloc(size);
  for (void *&slot : c.parser_stacks)
    if (slot == nullptr) {
      slot = block;
      break;
    }
  return block;
}

void parser_stack_free(Compilation &c, void *block) {
  for (void *&slot : c.parser_stacks)
    if (slot == block) slot = nullptr;
  std::free(block);
}

void remember_procedure(Compilation &c, int p) {
  unitc::Procedure pr;
  const SymbolTable &t = c.symbols;
  const proc_type &e = t.symtab[p].sym.proc;
  pr.name = t.spelling[p];
  pr.index = p;
  pr.entry = e.base;
  pr.num_args = e.num_args;
  pr.local_space = e.local_space;
  pr.line = c.decl.heading_line;
  for (int k = p + 1; k <= t.symsize; ++k) pr.frame.push_back(symbol_of(t, k));
  c.decl.procedures.push_back(std::move(pr));
}

unitc::Result compile_source(SourceReader &reader, unitc::ListingSink sink,
                             const unitc::CompileOptions &options) {
  using unitc::ListingSink;
  unitc::Result r;
  auto c = std::make_unique<Compilation>();
  switch (sink.kind) {
    case ListingSink::Kind::none: break;
    case ListingSink::Kind::string: c->out.to_string(&r.listing); break;
    case ListingSink::Kind::stdout_stream: c->out.to_stdout(); break;
    case ListingSink::Kind::callback: c->out.to_callback(std::move(sink.callback)); break;
  }
  c->scan.reader = &reader;
  if (options.analysis) start_analysis(*c);
  start_watch(*c, options.observer, options.record);
  if (options.units == unitc::UnitsMode::dimensional) start_dimensional(*c);
  r.units = options.units;
  // Checkpoints hold the default mode's state, kept by the resumable
  // parser, which is not the watched one; the dimensional mode keeps none,
  // only the diagnostics' counts by code.
  Resumption keeping;
  std::shared_ptr<unitc::Checkpoints> kept;
  if (options.checkpoints && !c->watch) {
    kept = std::make_shared<unitc::Checkpoints>();
    if (c->dims) {
      count_diagnostics_by_code(*c);
    } else {
      keeping.kept = kept.get();
      keep_checkpoints(*c, keeping);
    }
  }
  try {
    CompilationCloser closer{*c};
    scanner_open(c->scan);
    // The tables are ready before the first token, so a source that lacks
    // its PROGRAM heading still numbers its triples from 1 and knows "number".
    symbols_reset(c->symbols);
    code_reset(c->code);
    if (c->watch) {
      r.status = yyparse_watched(*c, c->scan.flex);
      watch_end(*c, r.status);
    } else if (keeping.kept) {
      r.status = yyparse_resumable(*c, c->scan.flex);
    } else {
      r.status = yyparse(*c, c->scan.flex);
    }
    c->out.flush();
  } catch (CompilationStopped &stop) {
    r.status = stop.status;
    r.failure = stop.message;
    // What was listed before a read failure still goes out; a listing that
    // cannot be written is given up.
    try {
      c->out.flush();
    } catch (CompilationStopped &write) {
      r.status = write.status;
      r.failure = write.message;
    }
  }
  collect_results(*c, r);
  r.analysis = finish_analysis(*c);
  if (kept) {
    r.diagnostic_counts = c->diagnostics.by_code;
    r.checkpoints = std::move(kept);
  }
  return r;
}

namespace unitc {

Result compile(Source source, ListingSink sink, const CompileOptions &options) {
  if (source.file != nullptr) {
    StreamReader reader(source.file);
    return compile_source(reader, std::move(sink), options);
  }
  BytesReader reader(source.text);
  return compile_source(reader, std::move(sink), options);
}

}  // namespace unitc
