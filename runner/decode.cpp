// Decoding the code table: operands resolved to places, constants folded
// into their uses, jump targets turned into pcs, and the triples that always
// run together joined in the fused stream.
#include <algorithm>
#include <climits>
#include <map>
#include <string>

#include "runner/inspect.h"
#include "runner/memory.h"
#include "runner/program.h"

namespace unitc::runner {
namespace {

bool is_arith(Opcode op) { return op >= Opcode::add && op <= Opcode::mod; }
bool is_cond_jump(Opcode op) { return op >= Opcode::jz && op <= Opcode::jnp; }
// Triples whose value other triples read (a "CON" is folded instead).
bool keeps_value(Opcode op) { return is_arith(op) || op == Opcode::load_elem; }

Arith arith_of(Opcode op) {
  return static_cast<Arith>(static_cast<int>(op) - static_cast<int>(Opcode::add));
}
Cond cond_of(Opcode op) {
  return static_cast<Cond>(static_cast<int>(op) - static_cast<int>(Opcode::jz));
}

class Decoder {
 public:
  Decoder(const Result &compiled, Program &p) : r_(compiled), p_(p), n_(static_cast<int>(compiled.code.size())) {}

  void decode() {
    p_.compiled = &r_;
    p_.value_place.assign(n_ + 2, Place{});
    lay_out_globals();
    lay_out_constants();
    find_units();
    for (int u = 0; u < static_cast<int>(p_.units.size()); ++u) decode_unit(u);
  }

 private:
  const Triple &at(int t) const { return r_.code[t - 1]; }
  Opcode op_at(int t) const { return t >= 1 && t <= n_ ? at(t).opcode : Opcode::none; }

  // ---- Memory layout ----

  void lay_out_globals() {
    p_.global_cells = count_global_cells(r_);
    for (const Symbol &s : r_.globals) {
      if (s.kind != SymbolKind::variable || s.size <= 0) continue;
      if (!fits_array(s, p_.global_cells)) continue;
      global_arrays_[s.base] = add_array(Mode::abs, s);
    }
  }

  // An array lies inside the `cells` it is declared in, and its last
  // index is a 32-bit integer.
  static bool fits_array(const Symbol &s, std::int64_t cells) {
    return s.base >= 1 && std::int64_t{s.base} - 1 + s.size <= cells &&
           std::int64_t{s.low} + s.size - 1 <= INT32_MAX;
  }

  int add_array(Mode mode, const Symbol &s) {
    p_.arrays.push_back(ArrayInfo{mode, s.base - 1, s.low, static_cast<std::uint32_t>(s.size), &s});
    return static_cast<int>(p_.arrays.size()) - 1;
  }

  // One fixed cell per distinct constant of the whole table.
  void lay_out_constants() {
    for (const Triple &t : r_.code) {
      if (t.opcode != Opcode::con || constant_cell_.count(t.first.value)) continue;
      constant_cell_[t.first.value] = static_cast<std::int32_t>(p_.global_cells + p_.constants.size());
      p_.constants.push_back(t.first.value);
    }
    p_.fixed_cells = p_.global_cells + static_cast<std::int64_t>(p_.constants.size());
  }

  // ---- Units ----

  void find_units() {
    Unit main;
    main.first = r_.main_entry;
    p_.units.push_back(main);
    for (const Procedure &proc : r_.procedures) {
      Unit u;
      u.procedure = &proc;
      u.first = proc.entry;
      u.num_args = proc.num_args;
      u.local_space = proc.local_space;
      if (proc.entry >= 1 && proc.entry <= n_ && !unit_at_entry_.count(proc.entry))
        unit_at_entry_[proc.entry] = static_cast<int>(p_.units.size());
      p_.units.push_back(u);
    }
  }

  // The unit's last triple: its first "RET", or n + 1 when it has none.
  int last_of(const Unit &u) const {
    int t = u.first;
    while (t <= n_ && at(t).opcode != Opcode::ret) ++t;
    return t;
  }

  void decode_unit(int index) {
    unit_ = index;
    Unit &u = p_.units[index];
    first_ = u.first;
    std::string why = unit_problem(u);
    if (!why.empty()) {
      // Triple 0 when the unit's first triple does not exist.
      int t = first_ >= 1 && first_ <= n_ ? first_ : 0;
      u.plain_entry = static_cast<std::int32_t>(p_.plain.size());
      u.fused_entry = static_cast<std::int32_t>(p_.fused.size());
      p_.plain.push_back(fail_instr(t, why));
      Instr f = fail_instr(t, why);
      f.alt = u.plain_entry;
      p_.fused.push_back(f);
      return;
    }
    last_ = last_of(u);
    end_ = std::min(last_, n_);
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

  std::string unit_problem(const Unit &u) const {
    const char *what = u.procedure ? "the procedure's" : "the main program's";
    if (u.first < 1 || u.first > n_)
      return std::string(what) + " code starts at triple " + std::to_string(u.first) +
             ", which does not exist";
    if (u.num_args < 0 || u.local_space < 0) return "the procedure's frame has a negative size";
    return "";
  }

  // A cell per value triple: fixed cells in the main program, frame cells
  // after the formals and locals in a procedure.
  void lay_out_values(Unit &u) {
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
    frame_too_large_ = next + u.values > INT32_MAX;
  }

  // How often each triple's value is read inside the unit.
  void count_uses() {
    uses_.assign(n_ + 2, 0);
    auto use = [&](const Operand &o) {
      if (o.kind() == OperandKind::value && o.value < 0 && -std::int64_t{o.value} <= n_) ++uses_[-o.value];
    };
    for (int t = first_; t <= end_; ++t) {
      const Triple &x = at(t);
      if (is_arith(x.opcode)) {
        use(x.first);
        use(x.second);
      } else if (x.opcode == Opcode::assign || x.opcode == Opcode::load_elem ||
                 x.opcode == Opcode::store_elem) {
        use(x.second);
      } else if (x.opcode == Opcode::cont && t > first_ && at(t - 1).opcode == Opcode::store_elem) {
        use(x.first);
      } else if (is_cond_jump(x.opcode)) {
        use(x.first);
      }
    }
  }

  // The triple a jump to t reaches first: the next one that is not a "CON".
  int landing(int t) const {
    while (t <= end_ && at(t).opcode == Opcode::con) ++t;
    return t;
  }

  bool in_unit(int t) const { return t >= first_ && t <= end_; }

  // Triples where control arrives other than from the triple before:
  // jump targets, the unit's entry, and the returns from calls.
  void mark_targets() {
    target_.assign(n_ + 2, false);
    target_[landing(first_)] = true;
    for (int t = first_; t <= end_; ++t) {
      const Triple &x = at(t);
      int to = 0;
      if (x.opcode == Opcode::jump) to = -x.first.value;
      if (is_cond_jump(x.opcode)) to = -x.second.value;
      if (x.opcode == Opcode::call) to = t + 2;
      if (in_unit(to)) target_[landing(to)] = true;
    }
  }

  // ---- Operands ----

  bool cell(const Operand &o, Place &out) const { return place_of_cell(p_, unit_, o, out); }

  // An operand that is read: a variable's cell, or the value of a triple.
  // `reader` is the first triple of the instruction that reads it (0 when
  // that instruction does not run in the operand's place): when the value
  // comes from the instruction that always runs just before, it is read from
  // the register that instruction leaves it in.
  bool value(const Operand &o, Place &out, int reader) const {
    if (o.kind() == OperandKind::global || o.kind() == OperandKind::frame) return cell(o, out);
    int t = referenced(o);
    if (t == 0) return false;
    if (at(t).opcode == Opcode::con) {
      out = Place{Mode::abs, constant_cell_.at(at(t).first.value)};
      return true;
    }
    if (!in_unit(t) || !keeps_value(at(t).opcode)) return false;
    out = p_.value_place[t];
    if (reader != 0 && runs_just_before(t, reader)) out.mode = Mode::acc;
    return true;
  }

  // The triple a value operand names, or 0.
  int referenced(const Operand &o) const {
    if (o.kind() != OperandKind::value || o.value >= 0 || -std::int64_t{o.value} > n_) return 0;
    return -o.value;
  }

  // Whether t always runs right before `reader`: only "CON"s lie between
  // them, and control cannot reach `reader` from elsewhere.
  bool runs_just_before(int t, int reader) const {
    if (!in_unit(reader) || target_[reader] || t >= reader) return false;
    int k = reader - 1;
    while (k > t && at(k).opcode == Opcode::con) --k;
    return k == t;
  }

  // The constant that operand `o` always reads, if it is a "CON".
  bool constant(const Operand &o, std::int32_t &k) const {
    int t = referenced(o);
    if (t == 0 || at(t).opcode != Opcode::con) return false;
    k = at(t).first.value;
    return true;
  }

  // The array whose first cell an "=[]" or "[]=" names, or -1.
  int array(const Operand &o) {
    if (o.kind() == OperandKind::global) {
      auto it = global_arrays_.find(o.value);
      return it == global_arrays_.end() ? -1 : it->second;
    }
    const Unit &u = p_.units[unit_];
    if (o.kind() != OperandKind::frame || !u.procedure) return -1;
    auto it = frame_arrays_.find(o.value);
    if (it != frame_arrays_.end()) return it->second;
    for (const Symbol &s : u.procedure->frame) {
      if (s.kind == SymbolKind::variable && s.size > 0 && s.base == o.value &&
          s.base > u.num_args && fits_array(s, u.num_args + u.local_space))
        return frame_arrays_[o.value] = add_array(Mode::frame, s);
    }
    return -1;
  }

  // ---- Instructions ----

  Instr instr(Op op, int t, int weight = 1) const {
    Instr i;
    i.op = op;
    i.triple = t;
    i.weight = static_cast<std::uint16_t>(weight);
    return i;
  }

  Instr fail_instr(int t, const std::string &message) {
    Instr i = instr(fail, t);
    i.x = static_cast<std::int32_t>(p_.messages.size());
    p_.messages.push_back(message);
    return i;
  }

  Instr malformed(int t, const std::string &why) {
    return fail_instr(t, "triple " + std::to_string(t) + " cannot run: " + why);
  }

  std::vector<Instr> &stream() { return fused_ ? p_.fused : p_.plain; }
  std::int32_t pc() { return static_cast<std::int32_t>(stream().size()); }

  // Appends an instruction standing for the triples from t to t + span - 1.
  void put(Instr i, int t, int span) {
    for (int k = t; k < t + span && k <= n_ + 1; ++k) pc_[k] = pc();
    if (fused_) i.alt = plain_pc_[t];
    stream().push_back(i);
  }

  // A pc field of the instruction at `at` that must name the pc of triple t.
  void patch_later(std::int32_t Instr::*field, int t) {
    fixups_.push_back({pc(), field, t});
  }

  void emit_stream(bool fused) {
    fused_ = fused;
    pc_.assign(n_ + 2, 0);
    fixups_.clear();
    if (frame_too_large_) {
      put(malformed(first_, "its cells do not fit in 2^31"), first_, 1);
      return;
    }
    int t = first_;
    while (t <= end_) {
      if (at(t).opcode == Opcode::con) {
        pc_[t] = pc();
        ++t;
        continue;
      }
      t += emit_at(t);
    }
    if (last_ > n_) put(fail_instr(n_, "the code ends without a RET"), n_ + 1, 1);
    for (const Fixup &f : fixups_) stream()[f.at].*f.field = pc_[f.triple];
  }

  // Emits the instruction(s) for the triples from t; returns how many
  // triples they stand for.
  int emit_at(int t) {
    if (fused_) {
      if (int span = emit_fused(t)) return span;
    }
    return emit_plain(t);
  }

  int emit_plain(int t) {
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
      case Opcode::cont:
        put(malformed(t, "'_' does not follow a '[]=' or 'CALL'"), t, 1);
        return 1;
      case Opcode::error:
        put(fail_instr(t, "reached a statement that did not compile (ERROR)"), t, 1);
        return 1;
      case Opcode::con:
      case Opcode::none:
        break;
    }
    put(malformed(t, "it has no opcode"), t, 1);
    return 1;
  }

  int emit_arith(int t, Place d, int span) {
    const Triple &x = at(t);
    Place a, b;
    if (!value(x.first, a, t) || !value(x.second, b, t)) {
      put(malformed(t, "an operand names no value"), t, 1);
      return 1;
    }
    std::int32_t k;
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

  // "/" or "%" by a constant k, |k| >= 2: never a fault, no division.
  int emit_divk(int t, Place a, std::int32_t k, Place d, int span) {
    Instr i = instr(op_divk(at(t).opcode == Opcode::div ? DivK::div : DivK::mod, a.mode, d.mode), t, span);
    i.a = a.at;
    i.b = k;
    i.d = d.at;
    i.x = static_cast<std::int32_t>(p_.divisors.size());
    p_.divisors.push_back(make_divisor(k));
    put(i, t, span);
    return span;
  }

  int emit_load(int t, Place d, int span) {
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

  int emit_move(int t) {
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

  // "[]=" and the "_" after it, which holds the value stored.
  int emit_store(int t) {
    const Triple &x = at(t);
    if (t + 1 > end_ || at(t + 1).opcode != Opcode::cont) {
      put(malformed(t, "'[]=' is not followed by '_'"), t, 1);
      return 1;
    }
    int arr = array(x.first);
    Place b, d;
    if (arr < 0 || !value(x.second, b, t) || !value(at(t + 1).first, d, t)) {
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

  int emit_arg(int t) {
    Place a;
    if (!cell(at(t).first, a)) {
      put(malformed(t, "the argument names no cell"), t, 1);
      return 1;
    }
    put(instr(arg, t), t, 1);
    return 1;
  }

  // The "CALL" at t with the "_" after it; the instruction starts at `from`
  // (t itself, or the first "ARG" when they are joined) and stands for
  // `args` "ARG"s besides the call.
  int emit_call(int from, int t, int args) {
    const Triple &x = at(t);
    int span = t - from + 2;
    int callee = 0;
    if (t + 1 <= end_ && at(t + 1).opcode == Opcode::cont && at(t + 1).first.value < 0) {
      auto it = unit_at_entry_.find(-at(t + 1).first.value);
      if (it != unit_at_entry_.end()) callee = it->second;
    }
    if (callee == 0) {
      put(malformed(t, "'CALL' is not followed by '_' naming a procedure's entry"), from, span);
      return span;
    }
    const Unit &u = p_.units[callee];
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
    Instr i = instr(call, fused_ ? from : t, args + 1);
    i.x = static_cast<std::int32_t>(p_.calls.size());
    p_.calls.push_back(std::move(site));
    entry_fixups_.push_back({fused_, static_cast<std::size_t>(pc()), callee});
    put(i, from, span);
    return span;
  }

  Instr wrong_arguments(int t, const Procedure &proc, int given) {
    auto count = [](int k) { return std::to_string(k) + (k == 1 ? " argument" : " arguments"); };
    return fail_instr(t, proc.name + " takes " + count(proc.num_args) + " but is called with " +
                             std::to_string(given));
  }

  // Whether the jump at t may go to triple `to`; if not, a "fail" takes its place.
  bool jump_target_ok(int t, int to) {
    if (in_unit(to)) return true;
    put(malformed(t, to == 0 ? "its jump has no target"
                             : "it jumps to triple " + std::to_string(to) + ", outside its code"),
        t, 1);
    return false;
  }

  int emit_jump(int t) {
    int to = -at(t).first.value;
    Instr i = instr(jump, t);
    if (!jump_target_ok(t, to)) return 1;
    patch_later(&Instr::x, to);
    put(i, t, 1);
    return 1;
  }

  int emit_testj(int t) {
    const Triple &x = at(t);
    int to = -x.second.value;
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

  int emit_step(int t) {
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

  // ---- Joined triples (fused stream) ----

  // Emits a joined instruction starting at t when one applies; returns the
  // triples it stands for, or 0.
  int emit_fused(int t) {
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

  // The value of t is read only by the ":=" right after it, which control
  // cannot reach otherwise: the value can go straight into the variable.
  bool result_assigned(int t, Place &d) const {
    return t + 1 <= end_ && !target_[t + 1] && at(t + 1).opcode == Opcode::assign &&
           at(t + 1).second == Operand{' ', -t} && uses_[t] == 1 && cell(at(t + 1).first, d);
  }

  // t is a "-" read only by the conditional jump right after it, which
  // control cannot reach otherwise, and both are well formed.
  bool is_test(int t) const {
    if (t < first_ || t + 1 > end_ || at(t).opcode != Opcode::sub) return false;
    const Triple &j = at(t + 1);
    Place a, b;
    return is_cond_jump(j.opcode) && j.first == Operand{' ', -t} && uses_[t] == 1 && !target_[t + 1] &&
           in_unit(-j.second.value) && value(at(t).first, a, 0) && value(at(t).second, b, 0);
  }

  int emit_cmpj(int t) {
    Place a, b;
    value(at(t).first, a, t);
    value(at(t).second, b, t);
    Instr i = instr(op_cmpj(cond_of(at(t + 1).opcode), a.mode, b.mode), t, 2);
    i.a = a.at;
    i.b = b.at;
    patch_later(&Instr::x, -at(t + 1).second.value);
    put(i, t, 2);
    return 2;
  }

  // "JUMP" to a test: the test is run right away.
  int emit_jtest(int t) {
    int to = -at(t).first.value;
    if (!in_unit(to)) return 0;
    int test = landing(to);
    if (!is_test(test)) return 0;
    Place a, b;
    value(at(test).first, a, 0);
    value(at(test).second, b, 0);
    Instr i = instr(op_jtest(cond_of(at(test + 1).opcode), a.mode, b.mode), t, 3);
    i.a = a.at;
    i.b = b.at;
    patch_later(&Instr::x, -at(test + 1).second.value);
    patch_later(&Instr::d, test + 2);
    put(i, t, 1);
    return 1;
  }

  // The end of a for loop: "++" (or "--") on the counter, "JUMP" back to the
  // test "-" limit counter with "JM" (or "JP").
  int emit_forstep(int t) {
    const Triple &x = at(t);
    if (t + 1 > end_ || target_[t + 1] || at(t + 1).opcode != Opcode::jump) return 0;
    int to = -at(t + 1).first.value;
    if (!in_unit(to)) return 0;
    int test = landing(to);
    Dir dir = x.opcode == Opcode::inc ? Dir::up : Dir::down;
    Opcode leave = dir == Dir::up ? Opcode::jm : Opcode::jp;
    Place limit, counter;
    if (!is_test(test) || at(test + 1).opcode != leave || at(test).second != x.first ||
        !cell(x.first, counter) || !value(at(test).first, limit, 0))
      return 0;
    Instr i = instr(op_forstep(dir, limit.mode, counter.mode), t, 4);
    i.a = limit.at;
    i.d = counter.at;
    patch_later(&Instr::x, -at(test + 1).second.value);
    patch_later(&Instr::b, test + 2);
    put(i, t, 2);
    return 2;
  }

  // The "ARG"s of a call joined with the call, when control cannot enter
  // between them.
  int emit_joined_call(int t) {
    if (t - 1 >= first_ && at(t - 1).opcode == Opcode::arg) return 0;
    int c = t;
    while (c <= end_ && at(c).opcode == Opcode::arg) ++c;
    if (c > end_ || at(c).opcode != Opcode::call) return 0;
    for (int k = t + 1; k <= c; ++k)
      if (target_[k]) return 0;
    return emit_call(t, c, c - t);
  }

 public:
  // The callees' entry pcs and frame sizes are known once every unit is
  // decoded.
  void resolve_callees() {
    for (const EntryFixup &f : entry_fixups_) {
      const Unit &u = p_.units[f.callee];
      (f.fused ? p_.fused : p_.plain)[f.at].a = f.fused ? u.fused_entry : u.plain_entry;
    }
    for (CallSite &site : p_.calls) site.frame_size = p_.units[site.callee].frame_size;
  }

 private:
  struct Fixup {
    std::int32_t at;
    std::int32_t Instr::*field;
    int triple;
  };
  struct EntryFixup {
    bool fused;
    std::size_t at;
    int callee;
  };

  const Result &r_;
  Program &p_;
  int n_;
  std::map<int, int> global_arrays_;  // first cell -> array
  std::map<int, int> frame_arrays_;   // of the unit being decoded
  std::map<std::int32_t, std::int32_t> constant_cell_;
  std::map<int, int> unit_at_entry_;
  std::vector<EntryFixup> entry_fixups_;

  // The unit being decoded.
  int unit_ = 0, first_ = 0, last_ = 0, end_ = 0;
  bool frame_too_large_ = false;
  std::vector<int> uses_;
  std::vector<bool> target_;

  // The stream being emitted.
  bool fused_ = false;
  std::vector<std::int32_t> pc_, plain_pc_;
  std::vector<Fixup> fixups_;
};

}  // namespace

bool place_of_cell(const Program &p, int unit, const Operand &o, Place &out) {
  if (o.kind() == OperandKind::global) {
    if (o.value < 1 || o.value > p.global_cells) return false;
    out = Place{Mode::abs, o.value - 1};
    return true;
  }
  const Unit &u = p.units[unit];
  if (o.kind() != OperandKind::frame || !u.procedure || o.value < 1) return false;
  if (o.value <= u.num_args) {
    out = Place{Mode::ref, o.value - 1};
    return true;
  }
  if (o.value > u.num_args + u.local_space) return false;
  out = Place{Mode::frame, o.value - 1};
  return true;
}

Program decode(const Result &compiled) {
  Program p;
  Decoder d(compiled, p);
  d.decode();
  d.resolve_callees();
  return p;
}

}  // namespace unitc::runner
