// Compiled triples to C. Each unit (the main program, each procedure)
// becomes one C function: its scalar locals and the values of its triples
// are C variables of that function, so a recursive call keeps its caller's;
// its formals are pointers to the variables they are bound to; the global
// cells are one array. Control is `goto` between the unit's basic blocks.
//
// Steps are counted per basic block: a block takes its steps from the
// budget on entry when the budget has them, and otherwise goes to a second
// copy of the unit's code that counts one triple at a time and stops before
// the triple that has none left (the run stays in that copy: fewer steps are
// left than the block has). A triple that fails gives its steps back, and
// those of the block's triples after it.
//
// A procedure that calls has a second, small function in front of it, its
// quick way: the procedure's first block when it only computes, and from its
// conditional jump the way on to RET when that way goes forward only, makes
// no call and cannot fail. In a doubly recursive procedure half the calls
// end that way (the leaves of fib); they then return without the frame and the saved
// registers of the whole procedure. Any other way, and a budget too small
// for the whole way, goes to the whole procedure, from its first triple:
// the quick way wrote nothing but its own variables before it decided.
//
// A formal that its procedure never writes nor hands on, and whose
// variable nothing can change while the procedure may still read it (no
// write to another formal or to a global, no call that may write them, on
// any way from the entry to a read), is passed by value: the caller's
// variable then need not live in memory, nor the callee read through a
// pointer.
//
// What a call needs to know stays in registers: each function takes the
// steps left, the calls that may still be nested in it and the frame cells
// still free as parameters, and returns the steps left, or -1 when the run
// stopped inside it (the stop itself is then in unitc_rt).
//
// The C that comes out has no undefined behaviour for any values: sums,
// differences and products are computed in unsigned arithmetic; a divisor
// is tested for 0 and for -1 before C divides; indexes are checked before
// an element is touched.
#include "translate.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "unitc/engine.h"

namespace unitc::native {
namespace {

constexpr std::int64_t CELL_LIMIT = INT32_MAX;
// Tables longer than this (the compiler's hold a few hundred triples) are
// left to the interpreter: one C function of tens of thousands of
// statements takes the C compiler minutes.
constexpr int MOST_TRIPLES = 4096;
// The longest first block and way on that a quick way copies.
constexpr std::size_t QUICK_MOST = 32;

std::string literal(std::int64_t v) {
  return v == INT32_MIN ? std::string("(-2147483647 - 1)") : std::to_string(v);
}

using engine::keeps_value;
bool is_conditional_jump(Opcode op) { return op >= Opcode::jz && op <= Opcode::jnp; }

// The C comparison with 0 that a conditional jump takes.
const char *jump_test(Opcode op) {
  static const char *const tests[] = {"==", "!=", "<", ">=", ">", "<="};
  return tests[static_cast<int>(op) - static_cast<int>(Opcode::jz)];
}

// Whether the triple may write the cell its first operand names: itself,
// or through the call it hands the cell to (ARG).
bool writes_first(Opcode op) {
  return op == Opcode::assign || op == Opcode::inc || op == Opcode::dec || op == Opcode::store_elem ||
         op == Opcode::arg;
}

bool ends_block(Opcode op) {
  return op == Opcode::ret || op == Opcode::call || opcode_info(op).target_operand() != 0;
}

// A name fit for C: the letters and digits of the procedure's name.
std::string c_name(const std::string &name) {
  std::string out;
  for (char ch : name)
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) out += ch;
  return out;
}

struct UnitCode {
  const Procedure *procedure = nullptr;  // none for the main program
  int first = 0, end = 0;                // its triples, end being its RET
  int num_args = 0;
  std::int64_t local_space = 0;
  int values = 0;
  std::int64_t frame_size = 0;  // the interpreter's cells per call
  bool locals_in_memory = false;  // local arrays: every local in the frame memory L
  std::string function;  // what calls call: the quick way when there is one
  std::string whole;     // the function of all its code
  std::vector<bool> by_value;  // by formal, from f1: passed by value
  bool writes_globals = false;  // it, or a call it makes, may write a global
};

// A procedure's quick way: its first block's triples before the conditional
// jump that ends it, that jump, and the way on from each side of it, each a
// list of triples to RET (jumps included: they take their step), or empty
// where that side goes to the whole procedure.
struct QuickWay {
  std::vector<int> first;
  int test = 0;
  std::vector<int> taken, falls;
};

// A basic block: its triples that become code, in order.
struct Block {
  std::vector<int> items;
};

class Translator {
 public:
  Translator(const Result &r, const std::string &prefix, Translation &out)
      : r_(r), prefix_(prefix), out_(out), n_(static_cast<int>(r.code.size())) {}

  bool translate();

 private:
  const Triple &at(int t) const { return r_.code[t - 1]; }
  bool refuse(std::string why) {
    if (out_.why.empty()) out_.why = std::move(why);
    return false;
  }

  bool lay_out();
  bool find_units();
  bool check_unit(UnitCode &u, int index);
  int landing(int t) const { return engine::landing(r_, t, end_); }
  static int target(const Operand &o) { return engine::named_triple(o); }
  engine::Frame frame() const {
    return unit_->procedure ? engine::Frame{unit_->procedure, unit_->num_args, unit_->local_space} : engine::Frame{};
  }
  bool lands(int t) const {
    return t >= first_ && t <= end_ && at(landing(t)).opcode != Opcode::cont;
  }

  // Operands as C: a value read, a cell written, a cell's address.
  bool value(const Operand &o, std::string &c) const;
  bool cell(const Operand &o, std::string &c) const;
  bool address(const Operand &o, std::string &c) const;
  struct ArrayRef {
    std::string first;  // the C of its first element's index base
    const Symbol *symbol = nullptr;
  };
  bool array(const Operand &o, ArrayRef &a) const;

  void enter_unit(const UnitCode &u);
  engine::CellKind cell_kind(const Operand &o, std::int32_t &index) const {
    return engine::cell_of(o, out_.global_cells, frame(), index);
  }
  int callee_of(int call) const;
  void find_value_formals();
  bool by_value(int k, int formal);
  std::string parameters(const UnitCode &u) const;
  bool emit_unit(int index);
  std::vector<Block> blocks() const;
  bool quick_item(int t, bool own_only) const;
  std::vector<int> way_to_ret(const std::vector<Block> &list, std::size_t k) const;
  bool find_quick_way(QuickWay &way) const;
  void emit_quick_way(const UnitCode &u, const QuickWay &way);
  void emit_way(const std::vector<int> &items, std::size_t steps);
  bool emit_block(const Block &block, bool slow, const std::string &next);
  // The C of triple t; `back` is the steps a failure at t gives back, and
  // `count` what the slow copy does to count t once it cannot fail.
  bool emit_item(int t, int back, const std::string &count);
  bool emit_arith(int t, const std::string &stop_back, const std::string &count);
  bool emit_element(int t, const std::string &stop_back, const std::string &count);
  bool emit_call(int t, int back, const std::string &count);
  void line(const std::string &text) { c_ += "  " + text + "\n"; }
  void comment(int t);

  const Result &r_;
  std::string prefix_;
  Translation &out_;
  int n_;
  std::string c_;
  std::vector<UnitCode> units_;
  std::map<int, int> unit_at_entry_;
  std::map<int, const Symbol *> global_arrays_;
  std::map<std::int32_t, bool> constants_;
  std::vector<int> owner_;
  // The unit being translated.
  const UnitCode *unit_ = nullptr;
  int first_ = 0, end_ = 0;
  std::vector<bool> start_;
  std::vector<QuickWay> quick_;  // by unit; `test` 0 where there is none
};

bool Translator::translate() {
  if (!r_.runnable) return refuse("the program has errors");
  if (n_ > MOST_TRIPLES) return refuse("the table is longer than a compiler makes it");
  if (!lay_out() || !find_units()) return false;
  for (std::size_t k = 0; k < units_.size(); ++k)
    if (!check_unit(units_[k], static_cast<int>(k))) return false;
  find_value_formals();
  quick_.assign(units_.size(), QuickWay{});
  for (std::size_t k = 1; k < units_.size(); ++k) {
    enter_unit(units_[k]);
    QuickWay way;
    if (!find_quick_way(way)) continue;
    quick_[k] = std::move(way);
    units_[k].whole = units_[k].function + "_whole";
  }
  std::int64_t stack = 0;
  for (std::size_t k = 0; k < units_.size(); ++k) {
    const UnitCode &u = units_[k];
    // Room for the spilled values and locals, and the call's own; a quick
    // way in front may hold its own values while it calls the whole.
    std::int64_t quick = quick_[k].test ? 128 + 8 * static_cast<std::int64_t>(QUICK_MOST) : 0;
    stack = std::max(stack, 256 + quick + 8 * (u.values + u.num_args + (u.locals_in_memory ? 0 : u.local_space)));
  }
  out_.stack_per_call = stack;
  for (std::size_t k = 1; k < units_.size(); ++k) {
    const UnitCode &u = units_[k];
    std::string signature = "(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left" + parameters(u) + ");\n";
    if (u.whole != u.function) c_ += "static NOINLINE i64 " + u.whole + signature;
    c_ += "static i64 " + u.function + signature;
  }
  if (units_.size() > 1) c_ += "\n";
  for (std::size_t k = 1; k < units_.size(); ++k)
    if (!emit_unit(static_cast<int>(k))) return false;
  if (!emit_unit(0)) return false;
  out_.entry = units_[0].function;
  out_.code = std::move(c_);
  return true;
}

bool Translator::lay_out() {
  // A run whose variables cannot be laid out is refused by the
  // interpreter, which is left to say so.
  std::string why = engine::layout_problem(r_);
  if (!why.empty()) return refuse(why);
  std::int64_t cells = engine::global_cells(r_);
  out_.global_cells = cells;
  for (const Symbol &s : r_.globals)
    if (s.kind == SymbolKind::variable && s.size > 0 && engine::array_fits(s, cells)) global_arrays_[s.base] = &s;
  for (const Triple &t : r_.code)
    if (t.opcode == Opcode::con) constants_[t.first.value] = true;
  out_.fixed_cells = cells + static_cast<std::int64_t>(constants_.size());
  return true;
}

bool Translator::find_units() {
  UnitCode main;
  main.first = r_.main_entry;
  main.function = prefix_ + "main_program";
  main.whole = main.function;
  units_.push_back(main);
  for (const Procedure &proc : r_.procedures) {
    UnitCode u;
    u.procedure = &proc;
    u.first = proc.entry;
    u.num_args = proc.num_args;
    u.local_space = proc.local_space;
    u.function = prefix_ + "p" + std::to_string(proc.index) + "_" + c_name(proc.name);
    u.whole = u.function;
    if (proc.entry < 1 || proc.entry > n_ || unit_at_entry_.count(proc.entry) || proc.num_args < 0 ||
        proc.local_space < 0)
      return refuse("the procedure " + proc.name + " has no code of its own");
    unit_at_entry_[proc.entry] = static_cast<int>(units_.size());
    units_.push_back(u);
  }
  owner_.assign(n_ + 2, -1);
  return true;
}

bool Translator::check_unit(UnitCode &u, int index) {
  if (u.first < 1 || u.first > n_) return refuse("a unit starts outside the code");
  int t = engine::routine_last(r_, u.first);
  if (t > n_) return refuse("a unit has no RET");
  u.end = t;
  for (int k = u.first; k <= u.end; ++k) {
    if (owner_[k] >= 0) return refuse("two units share triple " + std::to_string(k));
    owner_[k] = index;
    if (keeps_value(at(k).opcode)) ++u.values;
  }
  if (u.procedure) {
    u.frame_size = u.num_args + u.local_space + u.values;
    if (u.frame_size > CELL_LIMIT) return refuse("a frame does not fit");
    for (const Symbol &s : u.procedure->frame)
      if (s.kind == SymbolKind::variable && s.size > 0) u.locals_in_memory = true;
    if (u.local_space > 256) u.locals_in_memory = true;
  } else {
    out_.fixed_cells += u.values;
    if (out_.fixed_cells > CELL_LIMIT) return refuse("the fixed cells do not fit");
  }
  return true;
}

bool Translator::value(const Operand &o, std::string &c) const {
  if (o.kind() == OperandKind::global || o.kind() == OperandKind::frame) return cell(o, c);
  int t = engine::referenced(r_, o);
  if (t == 0) return false;
  if (at(t).opcode == Opcode::con) {
    c = literal(at(t).first.value);
    return true;
  }
  if (t < first_ || t > end_ || !keeps_value(at(t).opcode)) return false;
  c = "v" + std::to_string(t);
  return true;
}

bool Translator::cell(const Operand &o, std::string &c) const {
  std::int32_t index = 0;
  switch (engine::cell_of(o, out_.global_cells, frame(), index)) {
    case engine::CellKind::global:
      c = "g[" + std::to_string(index) + "]";
      return true;
    case engine::CellKind::formal:
      c = (unit_->by_value[static_cast<std::size_t>(index)] ? "f" : "*f") + std::to_string(index + 1);
      return true;
    case engine::CellKind::local:
      c = unit_->locals_in_memory ? "L[" + std::to_string(index - unit_->num_args) + "]"
                                  : "s" + std::to_string(index + 1);
      return true;
    case engine::CellKind::none:
      break;
  }
  return false;
}

bool Translator::address(const Operand &o, std::string &c) const {
  if (!cell(o, c)) return false;
  c = c[0] == '*' ? c.substr(1) : "&" + c;
  return true;
}

bool Translator::array(const Operand &o, ArrayRef &a) const {
  if (o.kind() == OperandKind::global) {
    auto it = global_arrays_.find(o.value);
    if (it == global_arrays_.end()) return false;
    a.symbol = it->second;
    a.first = "g[" + std::to_string(o.value - 1) + " + k]";
    return true;
  }
  const Symbol *s = engine::frame_array(o, frame());
  if (!s) return false;
  a.symbol = s;
  a.first = "L[" + std::to_string(s->base - unit_->num_args - 1) + " + k]";
  return true;
}

std::vector<Block> Translator::blocks() const {
  std::vector<Block> out;
  bool open = false;
  for (int t = first_; t <= end_; ++t) {
    Opcode op = at(t).opcode;
    if (op == Opcode::con) continue;
    if (!open || start_[t]) out.emplace_back();
    open = true;
    out.back().items.push_back(t);
    if (op == Opcode::store_elem || op == Opcode::call) ++t;  // its "_"
    if (ends_block(op)) open = false;
  }
  return out;
}

void Translator::comment(int t) {
  const Triple &x = at(t);
  // Each operand as the listing writes it: "M1", "S2", "-4", "7".
  auto operand = [](const Operand &o) {
    std::string text(1, ' ');
    if (o.prefix != ' ') text += o.prefix;
    return text + std::to_string(o.value);
  };
  std::string text = std::to_string(t) + " (line " + std::to_string(x.line) + "): " +
                     opcode_name(x.opcode) + operand(x.first) + operand(x.second);
  if ((x.opcode == Opcode::store_elem || x.opcode == Opcode::call) && t + 1 <= n_)
    text += "; " + std::to_string(t + 1) + ": _" + operand(at(t + 1).first);
  line("/* " + text + " */");
}

int Translator::callee_of(int call) const {
  if (call + 1 > end_ || at(call + 1).opcode != Opcode::cont || target(at(call + 1).first) == 0) return 0;
  auto it = unit_at_entry_.find(target(at(call + 1).first));
  return it == unit_at_entry_.end() ? 0 : it->second;
}

std::string Translator::parameters(const UnitCode &u) const {
  std::string params;
  for (int j = 1; j <= u.num_args; ++j)
    params += (u.by_value[static_cast<std::size_t>(j - 1)] ? ", i32 f" : ", i32 *f") + std::to_string(j);
  return params;
}

void Translator::find_value_formals() {
  // Which units may write a global cell: themselves, through a formal
  // bound to one they hand on, or through the calls they make.
  for (UnitCode &u : units_) {
    u.by_value.assign(static_cast<std::size_t>(u.num_args), false);
    enter_unit(u);
    for (int t = first_; t <= end_; ++t) {
      std::int32_t index = 0;
      if (writes_first(at(t).opcode) && cell_kind(at(t).first, index) == engine::CellKind::global)
        u.writes_globals = true;
    }
  }
  for (bool more = true; more;) {
    more = false;
    for (UnitCode &u : units_) {
      enter_unit(u);
      for (int t = first_; t <= end_ && !u.writes_globals; ++t) {
        if (at(t).opcode != Opcode::call) continue;
        int callee = callee_of(t);
        if (callee == 0 || units_[static_cast<std::size_t>(callee)].writes_globals) more = u.writes_globals = true;
      }
    }
  }
  for (std::size_t k = 1; k < units_.size(); ++k)
    for (int j = 0; j < units_[k].num_args; ++j)
      units_[k].by_value[static_cast<std::size_t>(j)] = by_value(static_cast<int>(k), j);
}

// Whether formal `formal` (0 for f1) of unit k may be passed by value: no
// triple writes it or hands it on, and none reads it where a way from the
// entry has passed a triple that may change the variable it is bound to.
bool Translator::by_value(int k, int formal) {
  const UnitCode &u = units_[static_cast<std::size_t>(k)];
  enter_unit(u);
  std::int32_t index = 0;
  auto is_it = [&](const Operand &o) {
    return cell_kind(o, index) == engine::CellKind::formal && index == formal;
  };
  // May triple t change what the formal is bound to?
  auto changes = [&](int t) {
    const Triple &x = at(t);
    if (writes_first(x.opcode)) {
      engine::CellKind kind = cell_kind(x.first, index);
      return kind == engine::CellKind::global || kind == engine::CellKind::formal;
    }
    if (x.opcode != Opcode::call) return false;
    int callee = callee_of(t);
    return callee == 0 || units_[static_cast<std::size_t>(callee)].writes_globals;
  };
  int n = end_ - first_ + 1;
  for (int t = first_; t <= end_; ++t)
    if (writes_first(at(t).opcode) && is_it(at(t).first)) return false;
  // Forward over the unit: may a changing triple have run before t?
  std::vector<bool> changed(static_cast<std::size_t>(n), false);
  for (bool more = true; more;) {
    more = false;
    for (int t = first_; t <= end_; ++t) {
      bool out = changed[static_cast<std::size_t>(t - first_)] || changes(t);
      if (!out) continue;
      const Triple &x = at(t);
      int next[2] = {0, 0};
      if (x.opcode == Opcode::jump) {
        next[0] = landing(target(x.first));
      } else if (x.opcode != Opcode::ret) {
        next[0] = t + 1;
        if (is_conditional_jump(x.opcode)) next[1] = landing(target(x.second));
      }
      for (int s : next)
        if (s >= first_ && s <= end_ && !changed[static_cast<std::size_t>(s - first_)])
          more = changed[static_cast<std::size_t>(s - first_)] = true;
    }
  }
  for (int t = first_; t <= end_; ++t)
    if (changed[static_cast<std::size_t>(t - first_)] && (is_it(at(t).first) || is_it(at(t).second))) return false;
  return true;
}

void Translator::enter_unit(const UnitCode &u) {
  unit_ = &u;
  first_ = u.first;
  end_ = u.end;
  start_ = engine::arrivals(r_, first_, end_);
}

bool Translator::emit_unit(int index) {
  const UnitCode &u = units_[index];
  enter_unit(u);

  std::string params = parameters(u), what;
  if (u.procedure) {
    what = "procedure " + u.procedure->name + ": triples " + std::to_string(u.first) + " to " +
           std::to_string(u.end) + ", " + std::to_string(u.frame_size) + " cells a call";
    c_ += "/* " + what + " */\n";
  } else {
    c_ += "/* the main program: triples " + std::to_string(u.first) + " to " + std::to_string(u.end) + " */\n";
  }
  c_ += "static i64 " + u.whole + "(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left" + params +
        ")\n{\n";
  line("i32 *const g = rt->g;");
  line("i32 fault, at;");
  if (u.procedure) {
    for (const Symbol &s : u.procedure->frame)
      if (s.kind == SymbolKind::formal && s.base >= 1 && s.base <= u.num_args)
        line("/* f" + std::to_string(s.base) + ": the formal " + s.name +
             (u.by_value[static_cast<std::size_t>(s.base - 1)] ? ", by value: nothing here changes it" : "") + " */");
    if (u.locals_in_memory && u.local_space > 0) {
      line("i32 *const L = rt->top; /* the locals, S" + std::to_string(u.num_args + 1) + " on */");
      line("rt->top += " + std::to_string(u.local_space) + ";");
      line("memset(L, 0, " + std::to_string(u.local_space) + " * sizeof *L);");
    } else {
      for (std::int64_t k = u.num_args + 1; k <= u.num_args + u.local_space; ++k) {
        std::string name;
        for (const Symbol &s : u.procedure->frame)
          if (s.kind == SymbolKind::variable && s.base == k) name = " /* " + s.name + " */";
        line("i32 s" + std::to_string(k) + " = 0;" + name);
      }
    }
  }
  for (int t = first_; t <= end_; ++t)
    if (keeps_value(at(t).opcode)) line("i32 v" + std::to_string(t) + " = 0;");

  std::vector<Block> list = blocks();
  for (int slow = 0; slow < 2; ++slow) {
    for (std::size_t k = 0; k < list.size(); ++k) {
      std::string next = k + 1 < list.size() ? std::to_string(list[k + 1].items.front()) : "";
      if (!emit_block(list[k], slow == 1, next)) return false;
    }
  }
  c_ += "stop:\n";
  line("rt->fault = fault; rt->triple = at; rt->budget = b; rt->depth = rt->max_depth - depth_left;");
  line("return -1;");
  c_ += "}\n\n";
  if (quick_[index].test) emit_quick_way(u, quick_[index]);
  return true;
}

// Whether triple t may be copied into a quick way: it cannot fail, makes no
// call and touches no frame memory. `own_only`: it also writes nothing but
// the unit's own variables, so that the whole procedure may start over.
bool Translator::quick_item(int t, bool own_only) const {
  const Triple &x = at(t);
  auto kind = [&](const Operand &o) {
    std::int32_t index = 0;
    return cell_kind(o, index);
  };
  // The quick way has no frame memory: a local there is out of its reach.
  auto in_memory = [&](const Operand &o) {
    return kind(o) == engine::CellKind::local && unit_->locals_in_memory;
  };
  auto reads = [&](const Operand &o) {
    std::string c;
    return value(o, c) && !in_memory(o);
  };
  auto writes = [&](const Operand &o) {
    std::string c;
    if (!cell(o, c) || in_memory(o)) return false;
    return !own_only || kind(o) == engine::CellKind::local;
  };
  std::int32_t k = 0;
  switch (x.opcode) {
    case Opcode::add:
    case Opcode::sub:
    case Opcode::mul:
      return reads(x.first) && reads(x.second);
    case Opcode::div:
    case Opcode::mod:
      return reads(x.first) && engine::constant(r_, x.second, k) && k != 0;
    case Opcode::assign:
      return writes(x.first) && reads(x.second);
    case Opcode::inc:
    case Opcode::dec:
      return writes(x.first);
    default:
      return false;
  }
}

// The triples from block k on to the unit's RET when that way goes forward
// only and every triple on it may be copied; else nothing.
std::vector<int> Translator::way_to_ret(const std::vector<Block> &list, std::size_t k) const {
  std::vector<int> items;
  while (k < list.size() && items.size() < QUICK_MOST) {
    std::size_t next = k + 1;
    for (int t : list[k].items) {
      items.push_back(t);
      Opcode op = at(t).opcode;
      if (op == Opcode::ret) return items;
      if (op == Opcode::jump) {
        int to = target(at(t).first);
        if (!lands(to) || landing(to) <= t) return {};
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const Block &b) { return b.items.front() == landing(to); });
        if (it == list.end()) return {};
        next = static_cast<std::size_t>(it - list.begin());
      } else if (!quick_item(t, false)) {
        return {};
      }
    }
    k = next;
  }
  return {};
}

bool Translator::find_quick_way(QuickWay &way) const {
  bool calls = false;
  for (int t = first_; t <= end_; ++t) calls = calls || at(t).opcode == Opcode::call;
  std::vector<Block> list = blocks();
  if (!calls || list.size() < 2 || list[0].items.size() > QUICK_MOST) return false;
  const std::vector<int> &first = list[0].items;
  way.test = first.back();
  const Triple &test = at(way.test);
  std::string c;
  if (!is_conditional_jump(test.opcode) || !value(test.first, c) || !lands(target(test.second))) return false;
  for (std::size_t k = 0; k + 1 < first.size(); ++k)
    if (!quick_item(first[k], true)) return false;
  way.first.assign(first.begin(), first.end() - 1);
  way.falls = way_to_ret(list, 1);
  int to = landing(target(test.second));
  for (std::size_t k = 1; k < list.size(); ++k)
    if (list[k].items.front() == to) way.taken = way_to_ret(list, k);
  return !way.taken.empty() || !way.falls.empty();
}

void Translator::emit_quick_way(const UnitCode &u, const QuickWay &way) {
  std::string params = parameters(u), args;
  for (int j = 1; j <= u.num_args; ++j) args += ", f" + std::to_string(j);
  std::string from = std::to_string(way.first.empty() ? way.test : way.first.front());
  c_ += "/* procedure " + u.procedure->name + ", its quick way: triples " + from + " to " +
        std::to_string(way.test) + ", then on to RET where\n   that way makes no call; else the whole procedure */\n";
  c_ += "static i64 " + u.function + "(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left" + params +
        ")\n{\n";
  line("i32 *const g = rt->g;");
  if (!u.locals_in_memory)
    for (std::int64_t k = u.num_args + 1; k <= u.num_args + u.local_space; ++k)
      line("i32 s" + std::to_string(k) + " = 0;");
  std::vector<int> values;
  for (const std::vector<int> *items : {&way.first, &way.taken, &way.falls})
    for (int t : *items) {
      if (keeps_value(at(t).opcode)) values.push_back(t);
      for (const Operand *o : {&at(t).first, &at(t).second}) {
        int v = engine::referenced(r_, *o);
        if (v >= first_ && v <= end_ && keeps_value(at(v).opcode)) values.push_back(v);
      }
    }
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  for (int v : values) line("i32 v" + std::to_string(v) + " = 0;");
  for (int t : way.first) {
    comment(t);
    emit_item(t, 0, "");
  }
  const Triple &test = at(way.test);
  std::string a;
  value(test.first, a);
  comment(way.test);
  line("if (" + a + " " + jump_test(test.opcode) + " 0) goto " + (way.taken.empty() ? "whole" : "taken") + ";");
  std::size_t steps = way.first.size() + 1;
  if (way.falls.empty()) line("goto whole;");
  else emit_way(way.falls, steps);
  if (!way.taken.empty()) {
    c_ += "taken:\n";
    emit_way(way.taken, steps);
  }
  c_ += "whole:\n";
  line("return " + u.whole + "(rt, b, depth_left, cells_left" + args + ");");
  c_ += "}\n\n";
}

// One way on to RET, its steps and the first block's taken together.
void Translator::emit_way(const std::vector<int> &items, std::size_t steps) {
  std::string total = std::to_string(steps + items.size());
  line("if (b < " + total + ") goto whole;");
  line("b -= " + total + ";");
  for (int t : items) {
    comment(t);
    if (at(t).opcode != Opcode::jump) emit_item(t, 0, "");
  }
}

bool Translator::emit_block(const Block &block, bool slow, const std::string &next) {
  std::string start = std::to_string(block.items.front());
  int weight = static_cast<int>(block.items.size());
  if (slow) {
    c_ += "s" + start + ": /* the steps run out in this block: one triple at a time */\n";
  } else {
    c_ += "t" + start + ":\n";
    line("if (b < " + std::to_string(weight) + ") goto s" + start + ";");
    line("b -= " + std::to_string(weight) + ";");
  }
  for (int k = 0; k < weight; ++k) {
    int t = block.items[k];
    if (slow) {
      comment(t);
      line("if (b == 0) STOP(FAULT_STEPS, " + std::to_string(t) + ", 0);");
    } else {
      comment(t);
    }
    if (!emit_item(t, slow ? 0 : weight - k, slow ? "b--; " : "")) return false;
  }
  Opcode last = at(block.items.back()).opcode;
  bool falls = last != Opcode::ret && last != Opcode::jump;
  if (falls && slow) {
    if (next.empty()) return refuse("the code runs past its unit");
    line("goto s" + next + ";");
  }
  return true;
}

bool Translator::emit_item(int t, int back, const std::string &count) {
  const Triple &x = at(t);
  std::string ts = std::to_string(t), stop_back = ts + ", " + std::to_string(back) + ")";
  // The copy that counts one triple at a time stays in that copy: the fast
  // code is entered at its blocks' starts only, so its loops stay loops that
  // the C compiler can keep in registers.
  const char *label = count.empty() ? "t" : "s";
  std::string a, d;
  switch (x.opcode) {
    case Opcode::add:
    case Opcode::sub:
    case Opcode::mul:
    case Opcode::div:
    case Opcode::mod:
      return emit_arith(t, stop_back, count);
    case Opcode::load_elem:
    case Opcode::store_elem:
      return emit_element(t, stop_back, count);
    case Opcode::assign:
      if (!cell(x.first, d) || !value(x.second, a)) return refuse("an assignment names no cell or value");
      line(d + " = " + a + "; " + count);
      return true;
    case Opcode::arg:
      if (!address(x.first, a)) return refuse("an argument names no cell");
      line(count + "/* handed to the call below */");
      return true;
    case Opcode::call:
      return emit_call(t, back, count);
    case Opcode::ret:
      line(count + "return b;");
      return true;
    case Opcode::jump:
      if (!lands(target(x.first))) return refuse("a jump lands outside its unit");
      line(count + "goto " + label + std::to_string(landing(target(x.first))) + ";");
      return true;
    case Opcode::jz:
    case Opcode::jnz:
    case Opcode::jm:
    case Opcode::jnm:
    case Opcode::jp:
    case Opcode::jnp: {
      if (!value(x.first, a) || !lands(target(x.second))) return refuse("a conditional jump is malformed");
      line(count + "if (" + a + " " + jump_test(x.opcode) + " 0) goto " + label +
           std::to_string(landing(target(x.second))) + ";");
      return true;
    }
    case Opcode::inc:
    case Opcode::dec:
      if (!cell(x.first, d)) return refuse("a step names no cell");
      line(d + " = " + (x.opcode == Opcode::inc ? "add(" : "sub(") + d + ", 1); " + count);
      return true;
    default:
      return refuse("triple " + ts + " is not one a compiler makes here");
  }
}

bool Translator::emit_arith(int t, const std::string &stop_back, const std::string &count) {
  const Triple &x = at(t);
  std::string a, b, v = "v" + std::to_string(t);
  if (!value(x.first, a) || !value(x.second, b)) return refuse("an operand names no value");
  static const char *const names[] = {"add", "sub", "mul"};
  if (x.opcode == Opcode::add || x.opcode == Opcode::sub || x.opcode == Opcode::mul) {
    line(v + " = " + names[static_cast<int>(x.opcode) - static_cast<int>(Opcode::add)] + "(" + a + ", " +
         b + "); " + count);
    return true;
  }
  bool div = x.opcode == Opcode::div;
  std::int32_t k = 0;
  if (engine::constant(r_, x.second, k)) {
    if (k == 0) {
      line("STOP(FAULT_ZERO, " + stop_back + ";");
    } else if (k == -1) {
      line(v + " = " + (div ? "sub(0, " + a + ")" : std::string("0")) + "; " + count);
    } else if (!div && k >= 3 && (k & (k - 1)) != 0) {
      std::uint64_t m = UINT64_MAX / static_cast<std::uint64_t>(k) + 1;
      line(v + " = rem_by(" + a + ", UINT64_C(" + std::to_string(m) + "), " + b + "); " + count);
    } else {
      line(v + " = " + a + (div ? " / " : " % ") + b + "; " + count);
    }
    return true;
  }
  line("if (" + b + " == 0) STOP(FAULT_ZERO, " + stop_back + ";");
  line(v + " = " + (div ? "quo(" : "rem(") + a + ", " + b + "); " + count);
  return true;
}

bool Translator::emit_element(int t, const std::string &stop_back, const std::string &count) {
  const Triple &x = at(t);
  bool load = x.opcode == Opcode::load_elem;
  ArrayRef arr;
  std::string index, stored;
  if (!array(x.first, arr) || !value(x.second, index)) return refuse("an element names no array or index");
  if (!load && (t + 1 > end_ || at(t + 1).opcode != Opcode::cont || !value(at(t + 1).first, stored)))
    return refuse("'[]=' has no value to store");
  const Symbol &s = *arr.symbol;
  out_.arrays[t] = ArrayAt{s.name, s.low, static_cast<std::uint32_t>(s.size)};
  line("{ /* " + s.name + "[" + std::to_string(s.low) + ".." + std::to_string(std::int64_t{s.low} + s.size - 1) +
       "] */");
  line("  i32 i = " + index + ";");
  line("  u32 k = (u32)i - (u32)" + literal(s.low) + ";");
  line("  if (k >= " + std::to_string(s.size) + "u) { rt->index = i; STOP(FAULT_BOUNDS, " + stop_back + "; }");
  if (load) {
    line("  v" + std::to_string(t) + " = " + arr.first + "; " + count);
  } else {
    line("  " + arr.first + " = " + stored + "; " + count);
  }
  line("}");
  return true;
}

bool Translator::emit_call(int t, int back, const std::string &count) {
  const Triple &x = at(t);
  int callee = callee_of(t);
  if (callee == 0) return refuse("a call names no procedure");
  const UnitCode &u = units_[callee];
  if (x.first.value != u.num_args || x.second.value != u.local_space)
    return refuse("a call does not match its procedure's frame");
  int first_arg = t;
  while (first_arg - 1 >= first_ && at(first_arg - 1).opcode == Opcode::arg) --first_arg;
  std::string args;
  for (int k = first_arg; k < t; ++k) {
    std::string a;
    std::size_t j = static_cast<std::size_t>(k - first_arg);
    bool value_only = j < u.by_value.size() && u.by_value[j];
    if (!(value_only ? value(at(k).first, a) : address(at(k).first, a)))
      return refuse("an argument names no cell");
    args += ", " + a;
  }
  std::string ts = std::to_string(t), back_text = std::to_string(back);
  auto stop = [&](const char *fault) { return std::string("STOP(") + fault + ", " + ts + ", " + back_text + ");"; };
  int given = t - first_arg;
  if (given != u.num_args) {
    out_.messages[t] = engine::arguments_message(*u.procedure, given);
    line(stop("FAULT_MESSAGE"));
    return true;
  }
  std::string fs = std::to_string(u.frame_size);
  line("if (depth_left <= 0) " + stop("FAULT_DEPTH"));
  line("if (cells_left < " + fs + ") " + stop("FAULT_CELLS"));
  line("if (stack_here() < rt->stack_floor) " + stop("FAULT_MEMORY"));
  bool memory = u.locals_in_memory && u.local_space > 0;
  if (memory) {
    std::string ls = std::to_string(u.local_space);
    line("if (rt->end - rt->top < " + ls + " && !rt->grow(rt, " + ls + ")) " + stop("FAULT_MEMORY"));
  }
  line("{");
  if (memory) line("  i32 *top = rt->top, *end = rt->end; i64 block = rt->block;");
  line("  " + count + "b = " + u.function + "(rt, b, depth_left - 1, cells_left - " + fs + args + ");");
  line("  if (b < 0) return b;");
  if (memory) line("  rt->top = top; rt->end = end; rt->block = block;");
  line("}");
  return true;
}

}  // namespace

std::string prelude() {
  return R"(/* A program of the unit language, translated into C by unitc.
   Each triple's number, source line and operands stand in a comment above
   the C it became. Arithmetic wraps in 32 bits (it is done unsigned); "/"
   truncates toward zero, "%" takes the sign of the dividend, and the
   smallest integer divided by -1 is itself, remainder 0. */
#include <stdint.h>
#include <string.h>

typedef int32_t i32;
typedef uint32_t u32;
typedef int64_t i64;

struct unitc_rt {
  i32 *g;              /* the global cells: g[0] is M1 */
  i64 budget;          /* steps left */
  i64 frame_limit;     /* the cells that the frames of calls may take */
  i64 depth, max_depth;  /* depth: the calls active where the run stopped */
  i32 *top, *end;      /* free memory for the locals of calls with arrays */
  i64 block;
  int (*grow)(struct unitc_rt *rt, i64 cells);
  const char *stack_floor;
  void *host;
  i32 fault, triple, index;   /* how it stopped */
};
const unsigned long unitc_rt_size = sizeof(struct unitc_rt);

enum { FAULT_NONE, FAULT_STEPS, FAULT_ZERO, FAULT_BOUNDS, FAULT_DEPTH, FAULT_CELLS, FAULT_MEMORY,
       FAULT_MESSAGE };

/* Stops the run at triple t; a triple that fails gives its steps back.
   Each function ends with the code at `stop`, which leaves this in rt. */
#define STOP(kind, t, back) \
  do { fault = (kind); at = (t); b += (back); goto stop; } while (0)

/* A procedure with a quick way in front keeps its whole function out of
   line, so that the quick way stays small where it is called. */
#ifdef __GNUC__
#define NOINLINE __attribute__((noinline))
#else
#define NOINLINE
#endif

static inline i32 add(i32 x, i32 y) { return (i32)((u32)x + (u32)y); }
static inline i32 sub(i32 x, i32 y) { return (i32)((u32)x - (u32)y); }
static inline i32 mul(i32 x, i32 y) { return (i32)((u32)x * (u32)y); }
/* y is not 0 */
static inline i32 quo(i32 x, i32 y) { return y == -1 ? sub(0, x) : x / y; }
static inline i32 rem(i32 x, i32 y) { return y == -1 ? 0 : x % y; }
#ifdef __SIZEOF_INT128__
/* x % d for a constant d >= 3 that is not a power of two, m being 2^64 / d
   rounded up: the fraction x / d in 64 bits, times d, gives the remainder
   in two multiplications, a shorter chain than the quotient's. */
static inline i32 rem_by(i32 x, uint64_t m, i32 d)
{
  uint64_t fraction = m * (uint64_t)(i64)x;
  i32 r = (i32)(uint64_t)(((unsigned __int128)fraction * (uint64_t)d) >> 64);
  return r - ((d - 1) & -(i32)(x < 0));
}
#else
static inline i32 rem_by(i32 x, uint64_t m, i32 d) { (void)m; return x % d; }
#endif

/* Where the C stack is: calls stop before it comes down to rt->stack_floor. */
#if defined(__GNUC__) && defined(__x86_64__)
static inline const char *stack_here(void) { const char *p; __asm__("mov %%rsp, %0" : "=r"(p)); return p; }
#elif defined(__GNUC__) && defined(__aarch64__)
static inline const char *stack_here(void) { const char *p; __asm__("mov %0, sp" : "=r"(p)); return p; }
#else
#define stack_here() ((const char *)__builtin_frame_address(0))
#endif

)";
}

Translation translate(const Result &compiled, const std::string &prefix) {
  Translation out;
  Translator t(compiled, prefix, out);
  out.ok = t.translate();
  if (out.ok) {
    out.code += "int " + prefix + "unitc_run(struct unitc_rt *rt)\n{\n  i64 b = " + out.entry +
                "(rt, rt->budget, rt->max_depth, rt->frame_limit);\n  if (b < 0) return 1;\n  rt->budget = b;\n"
                "  return 0;\n}\n";
    out.entry = prefix + "unitc_run";
  }
  return out;
}

}  // namespace unitc::native
