// Decoding: the triples that always run together, joined into one
// instruction of the fused stream.
#include "decoder.h"

namespace unitc::runner {

// A joined instruction is tried in one of five cases. An arithmetic or "=[]" whose value goes
// straight into the ":=" after it becomes one instruction, as does a "-" feeding a conditional
// jump. A run of "ARG"s with its call can be joined, and so can the step-and-jump-back of a for
// loop or a "JUMP" to a test. Otherwise 0 sends t to emit_plain.
int Decoder::emit_fused(int t) {
  const Triple &x = at(t);
  if (is_arith(x.opcode) || x.opcode == Opcode::load_elem) {
    Place d;
    if (result_assigned(t, d))
      return x.opcode == Opcode::load_elem ? emit_load(t, d, 2) : emit_arith(t, d, 2);
    if (x.opcode == Opcode::sub && is_test(t)) return emit_cmpj(t);
    return 0;
  }
  if (x.opcode == Opcode::arg) return emit_joined_call(t);
  if (x.opcode == Opcode::inc || x.opcode == Opcode::dec) return emit_forstep(t);
  if (x.opcode == Opcode::jump) return emit_jtest(t);
  return 0;
}

bool Decoder::result_assigned(int t, Place &d) const {
  // Operand {' ', -t} names triple t's value. With uses_[t] equal to 1, the ":=" is its only
  // reader, so t's own value cell is never written.
  return t + 1 <= end_ && !target_[t + 1] && at(t + 1).opcode == Opcode::assign &&
         at(t + 1).second == Operand{' ', -t} && uses_[t] == 1 && cell(at(t + 1).first, d);
}

bool Decoder::is_test(int t) const {
  if (t < first_ || t + 1 > end_ || at(t).opcode != Opcode::sub) return false;
  const Triple &j = at(t + 1);
  Place a, b;
  // value is called with reader 0 here only to check the operands. Their modes are worked out
  // again by the emitters.
  return is_cond_jump(j.opcode) && j.first == Operand{' ', -t} && uses_[t] == 1 && !target_[t + 1] &&
         lands(target(j.second)) && value(at(t).first, a, 0) && value(at(t).second, b, 0);
}

int Decoder::emit_cmpj(int t) {
  Place a, b;
  // is_test already checked both operands, so the results are not tested again.
  value(at(t).first, a, t);
  value(at(t).second, b, t);
  Instr i = instr(op_cmpj(cond_of(at(t + 1).opcode), a.mode, b.mode), t, 2);
  i.a = a.at;
  i.b = b.at;
  patch_later(&Instr::x, target(at(t + 1).second));
  put(i, t, 2);
  return 2;
}

// The test is run at the jump's place, so its operands are read from cells, never from acc. Its
// own triples remain emitted where they stand. The weight 3 counts the jump, the "-" and the
// conditional jump. x is the test's jump target and d the pc after the test, test + 2.
int Decoder::emit_jtest(int t) {
  int to = target(at(t).first);
  if (!lands(to)) return 0;
  int test = landing(to);
  if (!is_test(test)) return 0;
  Place a, b;
  value(at(test).first, a, 0);
  value(at(test).second, b, 0);
  Instr i = instr(op_jtest(cond_of(at(test + 1).opcode), a.mode, b.mode), t, 3);
  i.a = a.at;
  i.b = b.at;
  patch_later(&Instr::x, target(at(test + 1).second));
  patch_later(&Instr::d, test + 2);
  put(i, t, 1);
  return 1;
}

int Decoder::emit_forstep(int t) {
  const Triple &x = at(t);
  // The "JUMP" must directly follow the step and must not be a jump target itself.
  if (t + 1 > end_ || target_[t + 1] || at(t + 1).opcode != Opcode::jump) return 0;
  int to = target(at(t + 1).first);
  if (!lands(to)) return 0;
  int test = landing(to);
  Dir dir = x.opcode == Opcode::inc ? Dir::up : Dir::down;
  Opcode leave = dir == Dir::up ? Opcode::jm : Opcode::jp;
  Place limit, counter;
  // The test must read "-" limit counter on the very cell stepped. It must leave the loop with
  // "JM" when counting up, or "JP" when counting down.
  if (!is_test(test) || at(test + 1).opcode != leave || at(test).second != x.first ||
      !cell(x.first, counter) || !value(at(test).first, limit, 0))
    return 0;
  // The weight 4 counts the step, the "JUMP", the "-" and the conditional jump. The run loop takes
  // x when limit minus counter has the leaving sign, and otherwise goes to b, the pc after the
  // test.
  Instr i = instr(op_forstep(dir, limit.mode, counter.mode), t, 4);
  i.a = limit.at;
  i.d = counter.at;
  patch_later(&Instr::x, target(at(test + 1).second));
  patch_later(&Instr::b, test + 2);
  put(i, t, 2);
  return 2;
}

int Decoder::emit_joined_call(int t) {
  // Only the first "ARG" of a run starts a joined call. Later ones return 0 and are decoded alone
  // if joining failed.
  if (t - 1 >= first_ && at(t - 1).opcode == Opcode::arg) return 0;
  int c = t;
  while (c <= end_ && at(c).opcode == Opcode::arg) ++c;
  // An instruction counts at most 65535 steps (a table built by hand may
  // hand a call more arguments than that: they then run one at a time).
  if (c > end_ || at(c).opcode != Opcode::call || c - t + 1 > UINT16_MAX) return 0;
  // Control may arrive at the first "ARG", but at none of the triples after it.
  for (int k = t + 1; k <= c; ++k)
    if (target_[k]) return 0;
  return emit_call(t, c, c - t);
}

}  // namespace unitc::runner
