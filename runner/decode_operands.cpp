// Decoding: each operand resolved to the place it reads or writes.
#include "decoder.h"

namespace unitc::runner {

bool Decoder::value(const Operand &o, Place &out, int reader) const {
  // A variable is read from its cell. Any other operand must name a "CON", which reads its fixed
  // constant cell, or a value triple of this routine.
  if (o.kind() == OperandKind::global || o.kind() == OperandKind::frame) return cell(o, out);
  int t = referenced(o);
  if (t == 0) return false;
  if (at(t).opcode == Opcode::con) {
    out = Place{Mode::abs, constant_cell_.at(at(t).first.value)};
    return true;
  }
  if (!in_unit(t) || !keeps_value(at(t).opcode)) return false;
  out = p_.value_place[t];
  // When t always runs just before the reader, the value is taken from acc rather than from t's
  // cell.
  if (reader != 0 && runs_just_before(t, reader)) out.mode = Mode::acc;
  return true;
}

bool Decoder::runs_just_before(int t, int reader) const {
  // For example, with t 4 and reader 6, where triple 5 is a "CON", k stops at 4 and the result is
  // true.
  if (!in_unit(reader) || target_[reader] || t >= reader) return false;
  int k = reader - 1;
  while (k > t && at(k).opcode == Opcode::con) --k;
  return k == t;
}

int Decoder::array(const Operand &o) {
  if (o.kind() == OperandKind::global) {
    auto it = global_arrays_.find(o.value);
    return it == global_arrays_.end() ? -1 : it->second;
  }
  const Routine &u = p_.routines[routine_];
  // The main program has no procedure and so no frame arrays.
  if (o.kind() != OperandKind::frame || !u.procedure) return -1;
  auto it = frame_arrays_.find(o.value);
  if (it != frame_arrays_.end()) return it->second;
  const Symbol *s = engine::frame_array(o, {u.procedure, u.num_args, u.local_space});
  // A frame array is found once per routine, registered with add_array, and then cached in
  // frame_arrays_ by its first cell.
  return s ? frame_arrays_[o.value] = add_array(Mode::frame, *s) : -1;
}

}  // namespace unitc::runner
