// The decoder's state and steps, shared by decode.cpp (memory layout, routines,
// the analysis of jumps and uses), decode_operands.cpp (operands to places),
// decode_emit.cpp (one instruction per triple) and decode_fuse.cpp (the
// joined instructions of the fused stream). Private to the runner.
#pragma once
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "program.h"
#include "unitc/engine.h"

namespace unitc::runner {

inline bool is_arith(Opcode op) { return op >= Opcode::add && op <= Opcode::mod; }
// A jump whose target is in its second operand tests the value in its first.
inline bool is_cond_jump(Opcode op) { return opcode_info(op).target_operand() == 2; }
using engine::keeps_value;

inline Arith arith_of(Opcode op) {
  return static_cast<Arith>(static_cast<int>(op) - static_cast<int>(Opcode::add));
}
inline Cond cond_of(Opcode op) {
  return static_cast<Cond>(static_cast<int>(op) - static_cast<int>(Opcode::jz));
}

class Decoder {
 public:
  Decoder(const Result &compiled, Program &p)
      : r_(compiled), p_(p), n_(static_cast<int>(compiled.code.size())) {}

  // Decodes every routine into both streams.
  void decode();

  // The callees' entry pcs and frame sizes are known once every routine is
  // decoded.
  void resolve_callees();

 private:
  // ---- Memory layout and routines (decode.cpp) ----

  // The global cells, and the global arrays by their first cell.
  void lay_out_globals();

  // Records an array for "=[]" and "[]=" to index; returns its number.
  int add_array(Mode mode, const Symbol &s);

  // One fixed cell per distinct constant of the whole table.
  void lay_out_constants();

  // The main program (routine 0) and each procedure, and which procedure
  // begins at which triple.
  void find_routines();

  // Lays out a routine's values and emits its code into both streams.
  void decode_routine(int index);

  // Why a routine's code cannot be decoded at all, or "".
  std::string routine_problem(const Routine &u) const;

  // A triple belongs to one routine only: each keeps its own place for a
  // triple's value, which the trace and the runtime errors read. Why the
  // routine's triples (first_ to end_) are another's, or "".
  std::string overlap(const Routine &u) const;

  // A cell per value triple: fixed cells in the main program, frame cells
  // after the formals and locals in a procedure.
  void lay_out_values(Routine &u);

  // How often each triple's value is read inside the routine.
  void count_uses();

  // The triple a jump to t reaches first: the next one that is not a "CON".
  int landing(int t) const { return engine::landing(r_, t, end_); }

  bool in_unit(int t) const { return t >= first_ && t <= end_; }

  // The triple that a jump operand names (-t), or 0 when it names none.
  static int target(const Operand &o) { return engine::named_triple(o); }

  // Whether a jump may go to triple t: one of the routine's, and not the "_"
  // that carries the operand of the triple before it (that triple would
  // run, in part or whole, as it never does when compiled).
  bool lands(int t) const {
    return in_unit(t) && (landing(t) > end_ || at(landing(t)).opcode != Opcode::cont);
  }

  // Triples where control arrives other than from the triple before:
  // jump targets, the routine's entry, and the returns from calls.
  void mark_targets();

  // ---- Operands (decode_operands.cpp) ----

  const Triple &at(int t) const { return r_.code[t - 1]; }
  // An operand that names a variable's cell ("M" or "S").
  bool cell(const Operand &o, Place &out) const { return place_of_cell(p_, routine_, o, out); }

  // An operand that is read: a variable's cell, or the value of a triple.
  // `reader` is the first triple of the instruction that reads it (0 when
  // that instruction does not run in the operand's place): when the value
  // comes from the instruction that always runs just before, it is read from
  // the register that instruction leaves it in.
  bool value(const Operand &o, Place &out, int reader) const;

  // The triple a value operand names, or 0.
  int referenced(const Operand &o) const { return engine::referenced(r_, o); }

  // Whether t always runs right before `reader`: only "CON"s lie between
  // them, and control cannot reach `reader` from elsewhere.
  bool runs_just_before(int t, int reader) const;

  // The constant that operand `o` always reads, if it is a "CON".
  bool constant(const Operand &o, std::int32_t &k) const { return engine::constant(r_, o, k); }

  // The array whose first cell an "=[]" or "[]=" names, or -1.
  int array(const Operand &o);

  // ---- Instructions, one per triple (decode_emit.cpp) ----

  Instr instr(Op op, int t, int weight = 1) const;
  // A "fail" with the runtime error `message`.
  Instr fail_instr(int t, const std::string &message);
  // A "fail" for a triple that no compiler makes.
  Instr malformed(int t, const std::string &why);

  // The stream being emitted, and the pc its next instruction gets.
  std::vector<Instr> &stream() { return fused_ ? p_.fused : p_.plain; }
  std::int32_t pc() { return static_cast<std::int32_t>(stream().size()); }

  // Appends an instruction standing for the triples from t to t + span - 1.
  void put(Instr i, int t, int span);

  // A pc field of the instruction at `at` that must name the pc of triple t.
  void patch_later(std::int32_t Instr::*field, int t);

  // Emits the routine's code into the plain or the fused stream.
  void emit_stream(bool fused);

  // Emits the instruction(s) for the triples from t; returns how many
  // triples they stand for.
  int emit_at(int t);

  // The instruction of triple t alone (with the "_" after it, if any).
  int emit_plain(int t);

  // The emitters of each kind of triple. `d` is where a value goes: the
  // triple's own value cell, or the variable of the ":=" joined with it
  // (`span` 2).
  int emit_arith(int t, Place d, int span);

  // "/" or "%" by a constant k, |k| >= 2: never a fault, no division.
  int emit_divk(int t, Place a, std::int32_t k, Place d, int span);

  int emit_load(int t, Place d, int span);
  int emit_move(int t);

  // "[]=" and the "_" after it, which holds the value stored.
  int emit_store(int t);

  int emit_arg(int t);

  // The "CALL" at t with the "_" after it; the instruction starts at `from`
  // (t itself, or the first "ARG" when they are joined) and stands for
  // `args` "ARG"s besides the call.
  int emit_call(int from, int t, int args);

  // The runtime error of a call with the wrong number of arguments.
  Instr wrong_arguments(int t, const Procedure &proc, int given);

  // Whether the jump at t may go to triple `to`; if not, a "fail" takes its place.
  bool jump_target_ok(int t, int to);

  int emit_jump(int t);
  int emit_testj(int t);
  int emit_step(int t);

  // ---- Joined triples, for the fused stream (decode_fuse.cpp) ----

  // Emits a joined instruction starting at t when one applies; returns the
  // triples it stands for, or 0.
  int emit_fused(int t);

  // The value of t is read only by the ":=" right after it, which control
  // cannot reach otherwise: the value can go straight into the variable.
  bool result_assigned(int t, Place &d) const;

  // t is a "-" read only by the conditional jump right after it, which
  // control cannot reach otherwise, and both are well formed.
  bool is_test(int t) const;

  // The test at t as one instruction: compare, then jump.
  int emit_cmpj(int t);

  // "JUMP" to a test: the test is run right away.
  int emit_jtest(int t);

  // The end of a for loop: "++" (or "--") on the counter, "JUMP" back to the
  // test "-" limit counter with "JM" (or "JP").
  int emit_forstep(int t);

  // The "ARG"s of a call joined with the call, when control cannot enter
  // between them.
  int emit_joined_call(int t);

  // A pc field of an instruction, filled in once the stream is emitted.
  struct Fixup {
    std::int32_t at;
    std::int32_t Instr::*field;
    int triple;
  };
  // A call's entry pc, filled in once every routine is decoded.
  struct EntryFixup {
    bool fused;
    std::size_t at;
    int callee;
  };

  const Result &r_;
  Program &p_;
  int n_;
  std::map<int, int> global_arrays_;  // first cell -> array
  std::map<int, int> frame_arrays_;   // of the routine being decoded
  std::map<std::int32_t, std::int32_t> constant_cell_;
  std::map<int, int> routine_at_entry_;
  std::vector<EntryFixup> entry_fixups_;

  // The routine being decoded.
  int routine_ = 0, first_ = 0, last_ = 0, end_ = 0;
  bool frame_too_large_ = false;
  std::vector<int> uses_;
  std::vector<bool> target_;
  std::vector<int> owner_;  // the routine each triple was decoded in, or -1

  // The stream being emitted.
  bool fused_ = false;
  std::vector<std::int32_t> pc_, plain_pc_;
  std::vector<Fixup> fixups_;
};

}  // namespace unitc::runner
