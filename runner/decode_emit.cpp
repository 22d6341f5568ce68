// Decoding: one instruction per triple, as the plain stream holds them, and
// the building of both streams.
#include <string>

#include "decoder.h"
#include "inspect.h"

namespace unitc::runner {

// Builds an instruction with only its op, first triple and weight set. The weight is the number of
// triples counted as steps when it runs, and it must fit in 16 bits. A joined call caps its weight
// at UINT16_MAX for this reason.
Instr Decoder::instr(Op op, int t, int weight) const {
  Instr i;
  i.op = op;
  i.triple = t;
  i.weight = static_cast<std::uint16_t>(weight);
  return i;
}

// The message index is taken before the push_back, so x names the entry just appended. For
// example, with 3 messages already stored, x becomes 3.
Instr Decoder::fail_instr(int t, const std::string &message) {
  Instr i = instr(fail, t);
  i.x = static_cast<std::int32_t>(p_.messages.size());
  p_.messages.push_back(message);
  return i;
}

Instr Decoder::malformed(int t, const std::string &why) {
  return fail_instr(t, "triple " + std::to_string(t) + " cannot run: " + why);
}

// Every triple from t to t + span - 1 maps to this instruction's pc, so a jump to any of them
// lands here. The bound n_ + 1 keeps writes inside pc_, which has n_ + 2 slots; the missing-RET
// fail is put at n_ + 1. In the fused stream, alt is the plain stream's pc for the same triple. A
// faulting fused instruction resumes there.
void Decoder::put(Instr i, int t, int span) {
  for (int k = t; k < t + span && k <= n_ + 1; ++k) pc_[k] = pc();
  if (fused_) i.alt = plain_pc_[t];
  stream().push_back(i);
}

// This records the pc that the next put will use. It must therefore come before the put of the
// instruction it patches.
void Decoder::patch_later(std::int32_t Instr::*field, int t) {
  fixups_.push_back({pc(), field, t});
}

// pc_ and the fixups are per stream, so both are reset on each call.
void Decoder::emit_stream(bool fused) {
  fused_ = fused;
  pc_.assign(n_ + 2, 0);
  fixups_.clear();
  if (frame_too_large_) {
    put(malformed(first_, "its cells do not fit in 2^31"), first_, 1);
    return;
  }
  int t = first_;
  while (t <= end_) {
    // A "CON" emits nothing. It takes the pc of whatever is emitted next, so a jump to it reaches
    // the following instruction.
    if (at(t).opcode == Opcode::con) {
      pc_[t] = pc();
      ++t;
      continue;
    }
    t += emit_at(t);
  }
  // Jump pcs are filled in only after every triple is emitted, because a forward jump names a
  // triple that has no pc yet.
  if (last_ > n_) put(fail_instr(n_, "the code ends without a RET"), n_ + 1, 1);
  for (const Fixup &f : fixups_) stream()[f.at].*f.field = pc_[f.triple];
}

// emit_fused returns 0 when no joined instruction applies, and the triple is then decoded alone.
int Decoder::emit_at(int t) {
  if (fused_) {
    if (int span = emit_fused(t)) return span;
  }
  return emit_plain(t);
}

int Decoder::emit_plain(int t) {
  const Triple &x = at(t);
  switch (x.opcode) {
    case Opcode::add:
    case Opcode::sub:
    case Opcode::mul:
    case Opcode::div:
    case Opcode::mod:
      return emit_arith(t, p_.value_place[t], 1);
    case Opcode::load_elem:
      return emit_load(t, p_.value_place[t], 1);
    case Opcode::assign:
      return emit_move(t);
    case Opcode::store_elem:
      return emit_store(t);
    case Opcode::arg:
      return emit_arg(t);
    case Opcode::call:
      return emit_call(t, t, 0);
    case Opcode::ret:
      put(instr(ret, t), t, 1);
      return 1;
    case Opcode::jump:
      return emit_jump(t);
    case Opcode::jz:
    case Opcode::jnz:
    case Opcode::jm:
    case Opcode::jnm:
    case Opcode::jp:
    case Opcode::jnp:
      return emit_testj(t);
    case Opcode::inc:
    case Opcode::dec:
      return emit_step(t);
    // A "_" reached here was not consumed by a "[]=" or "CALL" before it.
    case Opcode::cont:
      put(malformed(t, "'_' does not follow a '[]=' or 'CALL'"), t, 1);
      return 1;
    case Opcode::error:
      put(fail_instr(t, "reached a statement that did not compile (ERROR)"), t, 1);
      return 1;
    // A "CON" never reaches emit_plain from emit_stream, so both cases end in the no-opcode fail.
    case Opcode::con:
    case Opcode::none:
      break;
  }
  put(malformed(t, "it has no opcode"), t, 1);
  return 1;
}

int Decoder::emit_arith(int t, Place d, int span) {
  const Triple &x = at(t);
  Place a, b;
  // On failure only triple t is covered, even when span is 2. The ":=" after it is then decoded
  // alone.
  if (!value(x.first, a, t) || !value(x.second, b, t)) {
    put(malformed(t, "an operand names no value"), t, 1);
    return 1;
  }
  std::int32_t k;
  // A constant divisor of 0, 1 or -1 stays on the general path. A divisor of 0 then faults at run
  // time.
  if ((x.opcode == Opcode::div || x.opcode == Opcode::mod) && constant(x.second, k) && k != 0 &&
      k != 1 && k != -1)
    return emit_divk(t, a, k, d, span);
  Instr i = instr(op_arith(arith_of(x.opcode), a.mode, b.mode, d.mode), t, span);
  i.a = a.at;
  i.b = b.at;
  i.d = d.at;
  put(i, t, span);
  return span;
}

// b holds k itself, and x indexes the divisor data that make_divisor precomputes for k.
int Decoder::emit_divk(int t, Place a, std::int32_t k, Place d, int span) {
  Instr i = instr(op_divk(at(t).opcode == Opcode::div ? DivK::div : DivK::mod, a.mode, d.mode), t, span);
  i.a = a.at;
  i.b = k;
  i.d = d.at;
  i.x = static_cast<std::int32_t>(p_.divisors.size());
  p_.divisors.push_back(make_divisor(k));
  put(i, t, span);
  return span;
}

// a is the array's first cell and x its number. At run time, x gives the array's low bound and
// size for the bounds check.
int Decoder::emit_load(int t, Place d, int span) {
  const Triple &x = at(t);
  int arr = array(x.first);
  Place b;
  if (arr < 0 || !value(x.second, b, t)) {
    put(malformed(t, arr < 0 ? "no array starts at " + operand_text(x.first) : "the index names no value"), t, 1);
    return 1;
  }
  const ArrayInfo &info = p_.arrays[arr];
  Instr i = instr(op_load(info.mode, b.mode, d.mode), t, span);
  i.a = info.first;
  i.b = b.at;
  i.d = d.at;
  i.x = arr;
  put(i, t, span);
  return span;
}

// The first operand is the destination cell and the second is the value moved into it.
int Decoder::emit_move(int t) {
  const Triple &x = at(t);
  Place a, d;
  if (!cell(x.first, d) || !value(x.second, a, t)) {
    put(malformed(t, "an operand names no cell or value"), t, 1);
    return 1;
  }
  Instr i = instr(op_move(a.mode, d.mode), t);
  i.a = a.at;
  i.d = d.at;
  put(i, t, 1);
  return 1;
}

int Decoder::emit_store(int t) {
  const Triple &x = at(t);
  // The "_" at t + 1 holds the value to store. Without it, only t is covered.
  if (t + 1 > end_ || at(t + 1).opcode != Opcode::cont) {
    put(malformed(t, "'[]=' is not followed by '_'"), t, 1);
    return 1;
  }
  int arr = array(x.first);
  Place b, d;
  if (arr < 0 || !value(x.second, b, t) || !value(at(t + 1).first, d, t)) {
    // Span 2 is kept on failure so that the "_" is not decoded again as a stray "_".
    put(malformed(t, arr < 0 ? "no array starts at " + operand_text(x.first) : "an operand names no value"), t, 2);
    return 2;
  }
  const ArrayInfo &info = p_.arrays[arr];
  Instr i = instr(op_store(info.mode, b.mode, d.mode), t);
  i.a = info.first;
  i.b = b.at;
  i.d = d.at;
  i.x = arr;
  put(i, t, 2);
  return 2;
}

// Only the operand is checked here. The call reads its arguments from the CallSite, and the run
// loop's "ARG" handler just moves on.
int Decoder::emit_arg(int t) {
  Place a;
  if (!cell(at(t).first, a)) {
    put(malformed(t, "the argument names no cell"), t, 1);
    return 1;
  }
  put(instr(arg, t), t, 1);
  return 1;
}

int Decoder::emit_call(int from, int t, int args) {
  const Triple &x = at(t);
  // The span covers the "ARG"s from `from` to t - 1, the "CALL" and its "_". For example, from 5
  // and t 8 give span 5; in the plain stream, from equals t and the span is 2.
  int span = t - from + 2;
  // A callee of 0 stands for "none found". It is taken from the "_"'s target through
  // routine_at_entry_.
  int callee = 0;
  if (t + 1 <= end_ && at(t + 1).opcode == Opcode::cont && target(at(t + 1).first) != 0) {
    auto it = routine_at_entry_.find(target(at(t + 1).first));
    if (it != routine_at_entry_.end()) callee = it->second;
  }
  if (callee == 0) {
    put(malformed(t, "'CALL' is not followed by '_' naming a procedure's entry"), from, span);
    return span;
  }
  const Routine &u = p_.routines[callee];
  // The call's operands must equal the callee's argument count and local space.
  if (x.first.value != u.num_args || x.second.value != u.local_space) {
    put(malformed(t, "'CALL' does not match the frame of " + u.procedure->name), from, span);
    return span;
  }
  CallSite site;
  site.callee = callee;
  site.num_args = u.num_args;
  int first_arg = t;
  while (first_arg - 1 >= first_ && at(first_arg - 1).opcode == Opcode::arg) --first_arg;
  for (int k = first_arg; k < t; ++k) {
    Place place;
    if (!cell(at(k).first, place)) {
      put(malformed(t, "an argument names no cell"), from, span);
      return span;
    }
    site.args.push_back(place);
  }
  if (static_cast<int>(site.args.size()) != u.num_args) {
    put(wrong_arguments(t, *u.procedure, static_cast<int>(site.args.size())), from, span);
    return span;
  }
  // Plain calls count only themselves, because their "ARG"s are separate instructions. Joined
  // calls count every "ARG" too.
  Instr i = instr(call, fused_ ? from : t, args + 1);
  i.x = static_cast<std::int32_t>(p_.calls.size());
  p_.calls.push_back(std::move(site));
  // The callee's entry pc is not known until every routine is decoded, so its place is recorded
  // for resolve_callees.
  entry_fixups_.push_back({fused_, static_cast<std::size_t>(pc()), callee});
  put(i, from, span);
  return span;
}

Instr Decoder::wrong_arguments(int t, const Procedure &proc, int given) {
  return fail_instr(t, engine::arguments_message(proc, given));
}

bool Decoder::jump_target_ok(int t, int to) {
  if (lands(to)) return true;
  // 0 means the operand names no triple. A triple inside the routine fails lands only when its
  // landing is a "_".
  std::string why = to == 0       ? "its jump has no target"
                    : in_unit(to) ? "it jumps to triple " + std::to_string(to) + ", a '_'"
                                  : "it jumps to triple " + std::to_string(to) + ", outside its code";
  put(malformed(t, why), t, 1);
  return false;
}

int Decoder::emit_jump(int t) {
  int to = target(at(t).first);
  Instr i = instr(jump, t);
  if (!jump_target_ok(t, to)) return 1;
  patch_later(&Instr::x, to);
  put(i, t, 1);
  return 1;
}

int Decoder::emit_testj(int t) {
  const Triple &x = at(t);
  // A conditional jump tests its first operand and takes its target from its second.
  int to = target(x.second);
  Place a;
  if (!value(x.first, a, t)) {
    put(malformed(t, "the tested operand names no value"), t, 1);
    return 1;
  }
  Instr i = instr(op_testj(cond_of(x.opcode), a.mode), t);
  if (!jump_target_ok(t, to)) return 1;
  i.a = a.at;
  patch_later(&Instr::x, to);
  put(i, t, 1);
  return 1;
}

int Decoder::emit_step(int t) {
  Place d;
  if (!cell(at(t).first, d)) {
    put(malformed(t, "its operand names no cell"), t, 1);
    return 1;
  }
  Instr i = instr(op_step(at(t).opcode == Opcode::inc ? Dir::up : Dir::down, d.mode), t);
  i.d = d.at;
  put(i, t, 1);
  return 1;
}

}  // namespace unitc::runner
