// The --trace lines. Columns: step, triple, source line, opcode, the two
// operands as the listing writes them, and what the triple did:
//
//      12     21    18  +      -20    M7     = 61
//      13     22    18  []=    M3     M7     t[1] = 61
//      17     19    17  JM     -18    -26    no jump
//      25     27    19  CALL   1      1      call total, depth 1
#include "trace.h"

#include <cstdio>

#include "inspect.h"

namespace unitc::runner {
namespace {

// Triples are numbered from 1 while the compiled code vector is indexed from 0, so triple t sits
// at code[t - 1].
const Triple &triple_at(const Machine &m, int t) { return m.p.compiled->code[t - 1]; }

// What the triple did, for the last column.
std::string effect(const Machine &m, const Instr &ins, const Instr *next, const TraceView &v) {
  int t = ins.triple;
  const Triple &x = triple_at(m, t);
  auto read = [&](const Operand &o) { return read_operand(m.p, v.c, v.fp, v.routine, o); };
  auto value_of = [&](const Operand &o) { return std::to_string(read(o)); };
  const OpcodeInfo &info = opcode_info(x.opcode);
  // A triple that yields a value is read back the way later triples refer to it, as operand ' '
  // with value -t; for triple 21 that is Operand{' ', -21}, giving "= 61".
  if (info.yields) return "= " + value_of(Operand{' ', -t});
  // A triple whose first operand is a cell shows that cell and the value it holds after the triple
  // ran.
  if (info.first == OperandRole::cell) return operand_text(x.first) + " = " + value_of(x.first);
  if (int which = info.target_operand()) {
    // A conditional jump counts as taken when the next instruction is the one at ins.x in the
    // running stream; with a first-operand target the line reports a jump without that check.
    bool taken = next == v.code + ins.x;
    if (which == 1 || taken) return "jump to " + std::to_string(next->triple);
    return "no jump";
  }
  switch (x.opcode) {
    case Opcode::store_elem: {
      const ArrayInfo &array = m.p.arrays[ins.x];
      std::int32_t index = read(x.second);
      // The offset is computed unsigned so that index minus low wraps instead of overflowing; with
      // low 1, index 1 gives k 0, shown as t[1].
      std::uint32_t k = static_cast<std::uint32_t>(index) - static_cast<std::uint32_t>(array.low);
      // An array in abs mode lives among the cells c; any other mode places it in the running
      // call's frame.
      const std::int32_t *first = (array.mode == Mode::abs ? v.c : v.fp) + array.first;
      return array.symbol->name + "[" + std::to_string(index) + "] = " + std::to_string(first[k]);
    }
    case Opcode::call:
      return "call " + m.p.routines[v.routine].procedure->name + ", depth " + std::to_string(v.depth);
    case Opcode::ret:
      // A null next means the return ended the program.
      return next ? "return to " + std::to_string(next->triple) : "end";
    default:
      return "";
  }
}

}  // namespace

std::string trace_line(const Machine &m, const Instr &ins, const Instr *next, const TraceView &view) {
  const Triple &x = triple_at(m, ins.triple);
  int line = x.line;
  char head[96];
  // Fixed column widths keep the example lines aligned; snprintf cuts anything longer than the
  // 96-byte buffer.
  std::snprintf(head, sizeof head, "%7lld %6d %5d  %-6s %-6s %-6s ", static_cast<long long>(view.step),
                ins.triple, line, opcode_name(x.opcode), operand_text(x.first).c_str(),
                operand_text(x.second).c_str());
  std::string text = head + effect(m, ins, next, view);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void trace_step(const Machine &m, const Instr &ins, const Instr *next, const TraceView &view) {
  (*m.trace)(trace_line(m, ins, next, view));
}

}  // namespace unitc::runner
