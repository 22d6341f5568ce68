// The library's entry point: one compilation from source to results.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "compiler/analysis.h"
#include "compiler/compilation.h"
#include "grammar.hpp"

namespace {

using unitc::SymbolKind;

unitc::Symbol symbol_of(const Compilation &c, int k) {
  const symtab_type &e = c.symtab[k];
  unitc::Symbol s;
  s.kind = static_cast<SymbolKind>(e.type >= KIND_NONE && e.type <= KIND_FORMAL ? e.type : 0);
  s.name = c.spelling[k];
  s.normalized = e.name;
  s.unit = (e.unit >= 0 && e.unit < SYMTAB_SIZE) ? c.symtab[e.unit].name : "";
  s.index = k;
  s.nesting = e.nesting;
  s.declared = c.declared[k];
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
  for (int t = 1; t < c.triple && t < CODE_SIZE; ++t) {
    const code_type &k = c.code[t];
    r.code.push_back(unitc::Triple{k.opcode, operand(k.prefix1, k.first), operand(k.prefix2, k.second),
                                   c.listed_line[t], c.emitted_by[t]});
  }
  r.main_entry = c.main_entry;
  for (int k = 1; k <= c.symsize; ++k) r.globals.push_back(symbol_of(c, k));
  r.procedures = c.procedures;
  r.diagnostics = c.diagnostics.items;
  r.diagnostics_omitted = c.diagnostics.omitted;
  r.runnable = r.status == 0 && c.diagnostics.only_warnings && c.main_entry > 0;
}

// Frees what a compilation holds outside its own storage, also when it
// stopped in the middle.
struct Closer {
  Compilation &c;
  ~Closer() {
    scanner_close(c);
    for (void *&block : c.parser_stacks) {
      std::free(block);
      block = nullptr;
    }
  }
};

}  // namespace

// The parser's grown stacks, kept in the compilation (see Closer).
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
  const proc_type &e = c.symtab[p].sym.proc;
  pr.name = c.spelling[p];
  pr.index = p;
  pr.entry = e.base;
  pr.num_args = e.num_args;
  pr.local_space = e.local_space;
  for (int k = p + 1; k <= c.symsize; ++k) pr.frame.push_back(symbol_of(c, k));
  c.procedures.push_back(std::move(pr));
}

namespace unitc {

Result compile(Source source, ListingSink sink, const CompileOptions &options) {
  Result r;
  auto c = std::make_unique<Compilation>();
  switch (sink.kind) {
    case ListingSink::Kind::none: break;
    case ListingSink::Kind::string: c->out.to_string(&r.listing); break;
    case ListingSink::Kind::stdout_stream: c->out.to_stdout(); break;
    case ListingSink::Kind::callback: c->out.to_callback(std::move(sink.callback)); break;
  }
  c->from_bytes = source.file == nullptr;
  c->file = source.file;
  c->bytes = source.text;
  if (options.analysis) start_analysis(*c);
  try {
    Closer closer{*c};
    scanner_open(*c);
    // The tables are ready before the first token, so a source that lacks
    // its PROGRAM heading still numbers its triples from 1 and knows "number".
    basicinit(*c);
    r.status = yyparse(*c, c->scanner);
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
  return r;
}

}  // namespace unitc
