// The compilation's events in words (unitc::describe_event).
#include <string>

#include "unitc/unitc.h"

namespace unitc {

namespace {

std::string place(const Span &s) {
  return std::to_string(s.begin.line) + ":" + std::to_string(s.begin.column);
}

// A blank prefix is left out, so prefix 'M' with value 5 reads "M5", and prefix ' ' with value -2
// reads "-2".
std::string operand_text(const Operand &o) {
  std::string s;
  if (o.prefix != ' ') s += o.prefix;
  return s + std::to_string(o.value);
}

std::string symbol_word(int symbol) { return std::string(grammar_symbol_name(symbol)); }

// Writes the index, the written name (or the normalised one when no name was kept), the kind, and
// "global" for nesting 1 or "local" for any other nesting. Then come the data fields this kind
// uses: a procedure's first triple, argument count and locals; a constant's value; for kinds other
// than procedure, constant and unit, a cell and a size. Constants and those other kinds also show
// their unit entry.
std::string entry_text(const EntryState &e) {
  std::string s = std::to_string(e.index) + " " + std::string(e.name.empty() ? e.normalized : e.name) + " " +
                  symbol_kind_name(e.kind) + (e.nesting == 1 ? " global" : " local");
  switch (e.kind) {
    case SymbolKind::procedure:
      s += " first triple " + std::to_string(e.data[0]) + " args " + std::to_string(e.data[1]) + " locals " +
           std::to_string(e.data[2]);
      break;
    case SymbolKind::constant:
      s += " value " + std::to_string(e.data[0]) + " unit entry " + std::to_string(e.unit);
      break;
    case SymbolKind::unit: s += " unit entry " + std::to_string(e.unit); break;
    default:
      s += " cell " + std::to_string(e.data[0]) + " size " + std::to_string(e.data[1]) + " unit entry " +
           std::to_string(e.unit);
      break;
  }
  return s;
}

const char *diagnostic_word(DiagnosticKind k) { return k == DiagnosticKind::warning ? "warning" : "error"; }

}  // namespace

// True for what the parser's run produces: tokens, shifts, reductions, error recovery and the end.
// False for code, symbol-table, diagnostic and unit events.
bool is_parser_event(EventKind kind) {
  switch (kind) {
    case EventKind::token:
    case EventKind::shift:
    case EventKind::reduce:
    case EventKind::syntax_error:
    case EventKind::pop:
    case EventKind::discard:
    case EventKind::resume:
    case EventKind::put_back:
    case EventKind::end: return true;
    default: return false;
  }
}

// Each kind reads only the fields it fills: emit dereferences e.code, enter and complete
// dereference e.entry, and diagnostic dereferences e.diagnostic. These must be set for those
// kinds.
std::string describe_event(const CompileEvent &e) {
  switch (e.kind) {
    case EventKind::token:
      return "token " + symbol_word(e.symbol) + (e.text.empty() ? "" : " '" + std::string(e.text) + "'") +
             " at " + place(e.span);
    case EventKind::shift:
      return "shift " + symbol_word(e.symbol) + ", state " + std::to_string(e.state) + " to " +
             std::to_string(e.to);
    case EventKind::reduce:
      return "reduce rule " + std::to_string(e.rule) + " " + std::string(e.text) + ", pop " +
             std::to_string(e.length) + " to state " + std::to_string(e.state) + ", go to " +
             std::to_string(e.to);
    case EventKind::emit:
      return "emit triple " + std::to_string(e.triple) + " " + opcode_name(e.code->opcode) + " " +
             operand_text(e.code->first) + " " + operand_text(e.code->second);
    case EventKind::patch:
      return "patch triple " + std::to_string(e.triple) + " operand " + std::to_string(e.operand) + " to " +
             std::to_string(e.value);
    case EventKind::enter: return "enter " + entry_text(*e.entry);
    case EventKind::complete: return "complete " + entry_text(*e.entry);
    case EventKind::scope_open: return "open a scope after entry " + std::to_string(e.value);
    case EventKind::scope_close: return "close the scope down to entry " + std::to_string(e.value);
    case EventKind::symbols_listed: return "list the symbol table";
    case EventKind::diagnostic:
      return std::string(diagnostic_word(e.diagnostic->kind)) + " at " + place(e.span) + " \"" +
             e.diagnostic->detail + "\"";
    // A nonzero value marks a reported syntax error. Zero marks one that followed without a report
    // of its own.
    case EventKind::syntax_error:
      return std::string(e.value ? "syntax error" : "another syntax error (not reported)") + " in state " +
             std::to_string(e.state) + " at token " + symbol_word(e.symbol) + " at " + place(e.span);
    case EventKind::pop:
      return "recovery pops state " + std::to_string(e.state) + " (" + symbol_word(e.symbol) + ")";
    case EventKind::discard: return "recovery skips token " + symbol_word(e.symbol) + " at " + place(e.span);
    case EventKind::resume:
      return "recovery resumes: shift error, state " + std::to_string(e.state) + " to " + std::to_string(e.to);
    case EventKind::put_back: return "put back token " + symbol_word(e.symbol);
    // Value 0 means the input was accepted; any other value means the parse was abandoned.
    case EventKind::end: return e.value == 0 ? "end: input accepted" : "end: parse abandoned";
    case EventKind::unit: return "unit " + std::string(e.text);
  }
  // A kind that no case names gives the empty string.
  return {};
}

}  // namespace unitc
