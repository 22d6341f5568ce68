// Decoding the code table: operands resolved to places, constants folded
// into their uses, jump targets turned into pcs, and the triples that always
// run together joined in the fused stream. This file lays out memory, finds
// each routine's code and the places control reaches by a jump.
#include <algorithm>
#include <string>

#include "decoder.h"
#include "memory.h"

namespace unitc::runner {

// Both tables get two more entries than n_, so a triple's number can index them directly. An owner
// of -1 means no routine has claimed that triple. The order matters: constants' cells are placed
// after the global cells, and the main program's values after the constants (see lay_out_values).
// Routines are decoded by index, so the main program, index 0, claims its triples first.
void Decoder::decode() {
  p_.compiled = &r_;
  p_.value_place.assign(n_ + 2, Place{});
  owner_.assign(n_ + 2, -1);
  lay_out_globals();
  lay_out_constants();
  find_routines();
  for (int u = 0; u < static_cast<int>(p_.routines.size()); ++u) decode_routine(u);
}

// Only variables of positive size that fit in the global cells get an ArrayInfo, keyed in
// global_arrays_ by their base.
void Decoder::lay_out_globals() {
  p_.global_cells = engine::global_cells(r_);
  for (const Symbol &s : r_.globals) {
    if (s.kind != SymbolKind::variable || s.size <= 0) continue;
    if (!engine::array_fits(s, p_.global_cells)) continue;
    global_arrays_[s.base] = add_array(Mode::abs, s);
  }
}

// Bases count from 1 while cells count from 0, so base 3 becomes cell 2. The result is the new
// entry's index in p_.arrays.
int Decoder::add_array(Mode mode, const Symbol &s) {
  p_.arrays.push_back(ArrayInfo{mode, s.base - 1, s.low, static_cast<std::uint32_t>(s.size), &s});
  return static_cast<int>(p_.arrays.size()) - 1;
}

// Each distinct constant gets one cell after the globals, in order of first use. With 5 global
// cells, constants 7, 9, 7 give 7 at cell 5 and 9 at cell 6. fixed_cells then becomes 7.
void Decoder::lay_out_constants() {
  for (const Triple &t : r_.code) {
    if (t.opcode != Opcode::con || constant_cell_.count(t.first.value)) continue;
    constant_cell_[t.first.value] = static_cast<std::int32_t>(p_.global_cells + p_.constants.size());
    p_.constants.push_back(t.first.value);
  }
  p_.fixed_cells = p_.global_cells + static_cast<std::int64_t>(p_.constants.size());
}

// The main program is routine 0, and the i-th procedure is routine i + 1. An entry that is out of
// range or already recorded is not recorded again, so the first procedure at an entry keeps it.
void Decoder::find_routines() {
  Routine main;
  main.first = r_.main_entry;
  p_.routines.push_back(main);
  for (const Procedure &proc : r_.procedures) {
    Routine u;
    u.procedure = &proc;
    u.first = proc.entry;
    u.num_args = proc.num_args;
    u.local_space = proc.local_space;
    if (proc.entry >= 1 && proc.entry <= n_ && !routine_at_entry_.count(proc.entry))
      routine_at_entry_[proc.entry] = static_cast<int>(p_.routines.size());
    p_.routines.push_back(u);
  }
}

}  // namespace unitc::runner

namespace unitc {

// The landing of first and of every jump target or call return inside first..last is marked, and
// targets outside that range are ignored. The vector has two more entries than the code table.
std::vector<bool> engine::arrivals(const Result &compiled, int first, int last) {
  std::vector<bool> arrives(compiled.code.size() + 2, false);
  arrives[landing(compiled, first, last)] = true;
  for (int t = first; t <= last; ++t) {
    const Triple &x = compiled.code[t - 1];
    // A call returns to the triple after its "_".
    int to = x.opcode == Opcode::call ? t + 2 : jump_target(x);
    if (to >= first && to <= last) arrives[landing(compiled, to, last)] = true;
  }
  return arrives;
}

// The result is the first ret at or after first. With no ret, it is one past the last triple (n +
// 1), which is why decode_routine clamps it with std::min.
int engine::routine_last(const Result &compiled, int first) {
  int n = static_cast<int>(compiled.code.size());
  int t = first;
  while (t <= n && compiled.code[t - 1].opcode != Opcode::ret) ++t;
  return t;
}

// A frame operand counts only inside a procedure. With 2 arguments and 3 locals, value 2 is formal
// index 1, value 5 is local index 4, and value 6 is none. Index is written for every frame operand
// of at least 1, even when the result is none.
engine::CellKind engine::cell_of(const Operand &o, std::int64_t global_cells, const Frame &frame,
                                 std::int32_t &index) {
  if (o.kind() == OperandKind::global) {
    if (o.value < 1 || o.value > global_cells) return CellKind::none;
    index = o.value - 1;
    return CellKind::global;
  }
  if (o.kind() != OperandKind::frame || !frame.procedure || o.value < 1) return CellKind::none;
  index = o.value - 1;
  if (o.value <= frame.num_args) return CellKind::formal;
  return o.value <= frame.num_args + frame.local_space ? CellKind::local : CellKind::none;
}

// The first array symbol in the procedure's frame whose base equals the operand is returned. It
// must lie past the formals and fit within formals plus locals, so a formal is never taken as an
// array here.
const Symbol *engine::frame_array(const Operand &o, const Frame &frame) {
  if (o.kind() != OperandKind::frame || !frame.procedure) return nullptr;
  for (const Symbol &s : frame.procedure->frame) {
    if (s.kind == SymbolKind::variable && s.size > 0 && s.base == o.value && s.base > frame.num_args &&
        array_fits(s, frame.num_args + frame.local_space))
      return &s;
  }
  return nullptr;
}

}  // namespace unitc

namespace unitc::runner {

// A routine with a problem becomes a single failing instruction in each stream, and the fused
// one's alt points at the plain entry. Otherwise the routine claims its triples, lays out its
// values and emits the plain stream before the fused one, keeping plain_pc_ from between the two.
void Decoder::decode_routine(int index) {
  routine_ = index;
  Routine &u = p_.routines[index];
  first_ = u.first;
  std::string why = routine_problem(u);
  if (why.empty()) {
    last_ = engine::routine_last(r_, u.first);
    end_ = std::min(last_, n_);
    // The overlap check needs end_, so it runs only once the range is known.
    why = overlap(u);
  }
  if (!why.empty()) {
    // Triple 0 when the routine's first triple does not exist.
    int t = first_ >= 1 && first_ <= n_ ? first_ : 0;
    u.plain_entry = static_cast<std::int32_t>(p_.plain.size());
    u.fused_entry = static_cast<std::int32_t>(p_.fused.size());
    p_.plain.push_back(fail_instr(t, why));
    Instr f = fail_instr(t, why);
    f.alt = u.plain_entry;
    p_.fused.push_back(f);
    // A call still binds the formals before the failure is met.
    u.frame_size = std::max(u.num_args, 0);
    return;
  }
  // Triples are claimed only after the overlap check passes, so a later routine reaching into them
  // is refused.
  for (int t = first_; t <= end_; ++t) owner_[t] = index;
  frame_arrays_.clear();
  lay_out_values(u);
  count_uses();
  mark_targets();
  u.plain_entry = static_cast<std::int32_t>(p_.plain.size());
  emit_stream(false);
  plain_pc_ = pc_;
  u.fused_entry = static_cast<std::int32_t>(p_.fused.size());
  emit_stream(true);
}

// An empty string means the routine can be decoded. For example, a first triple of 0 reports that
// the code starts at triple 0, which does not exist.
std::string Decoder::routine_problem(const Routine &u) const {
  const char *what = u.procedure ? "the procedure's" : "the main program's";
  if (u.first < 1 || u.first > n_)
    return std::string(what) + " code starts at triple " + std::to_string(u.first) +
           ", which does not exist";
  if (u.num_args < 0 || u.local_space < 0) return "the procedure's frame has a negative size";
  return "";
}

// The first triple in range that an earlier routine owns gives the message, naming that routine.
std::string Decoder::overlap(const Routine &u) const {
  for (int t = first_; t <= end_; ++t) {
    if (owner_[t] < 0) continue;
    const Procedure *other = p_.routines[owner_[t]].procedure;
    return std::string(u.procedure ? "the procedure's" : "the main program's") + " code overlaps that of " +
           (other ? other->name : std::string("the main program")) + " at triple " + std::to_string(t);
  }
  return "";
}

// A procedure's value slots follow its formals and locals in its frame. With 2 arguments, 3 locals
// and two value-keeping triples, the slots are frame 5 and 6 and the frame size is 7. The main
// program's slots follow fixed_cells, which then grows by their count.
void Decoder::lay_out_values(Routine &u) {
  std::int64_t next = u.procedure ? u.num_args + u.local_space : p_.fixed_cells;
  u.values = 0;
  for (int t = first_; t <= end_; ++t) {
    if (!keeps_value(at(t).opcode)) continue;
    Place place{u.procedure ? Mode::frame : Mode::abs, static_cast<std::int32_t>(next + u.values)};
    p_.value_place[t] = place;
    ++u.values;
  }
  if (u.procedure) {
    u.frame_size = u.num_args + u.local_space + u.values;
  } else {
    p_.fixed_cells += u.values;
  }
  // The flag is set when the slots' end passes the range of a 32-bit index.
  frame_too_large_ = next + u.values > INT32_MAX;
}

// A value operand -t refers to triple t, and uses_[t] counts these references within the routine.
// The negation is done in 64 bits, so the smallest 32-bit value cannot overflow.
void Decoder::count_uses() {
  uses_.assign(n_ + 2, 0);
  auto use = [&](const Operand &o) {
    if (o.kind() == OperandKind::value && o.value < 0 && -std::int64_t{o.value} <= n_) ++uses_[-o.value];
  };
  for (int t = first_; t <= end_; ++t) {
    // A "_" at the routine's start continues nothing of this routine.
    if (t == first_ && at(t).opcode == Opcode::cont) continue;
    if (operand_role(r_.code, t, 1) == OperandRole::value) use(at(t).first);
    if (operand_role(r_.code, t, 2) == OperandRole::value) use(at(t).second);
  }
}

void Decoder::mark_targets() { target_ = engine::arrivals(r_, first_, end_); }

// This must run after every routine is decoded, because a callee's entries are known only then. It
// patches each recorded call instruction in its stream and gives each call site its callee's frame
// size.
void Decoder::resolve_callees() {
  for (const EntryFixup &f : entry_fixups_) {
    const Routine &u = p_.routines[f.callee];
    (f.fused ? p_.fused : p_.plain)[f.at].a = f.fused ? u.fused_entry : u.plain_entry;
  }
  for (CallSite &site : p_.calls) site.frame_size = p_.routines[site.callee].frame_size;
}

// Globals map to absolute places, formals to ref places and locals to frame places. Any other
// operand returns false and leaves out unchanged.
bool place_of_cell(const Program &p, int routine, const Operand &o, Place &out) {
  const Routine &u = p.routines[routine];
  std::int32_t index = 0;
  switch (engine::cell_of(o, p.global_cells, {u.procedure, u.num_args, u.local_space}, index)) {
    case engine::CellKind::global: out = Place{Mode::abs, index}; return true;
    case engine::CellKind::formal: out = Place{Mode::ref, index}; return true;
    case engine::CellKind::local: out = Place{Mode::frame, index}; return true;
    case engine::CellKind::none: break;
  }
  return false;
}

// resolve_callees must follow decode, which records the fixups it patches.
Program decode(const Result &compiled) {
  Program p;
  Decoder d(compiled, p);
  d.decode();
  d.resolve_callees();
  return p;
}

}  // namespace unitc::runner
