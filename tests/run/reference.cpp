// The reference machine: a frame per call holding its formals (pointers to
// the cells they are bound to), its locals and the values of its triples.
#include "tests/run/reference.h"

#include <deque>
#include <map>
#include <stdexcept>

namespace runtest {
namespace {

using unitc::Opcode;
using unitc::Operand;
using unitc::Triple;

// One activation. formals hold the addresses that arg triples collected, so writing a formal
// writes the caller's cell. values maps a triple number to what that triple computed in this
// activation, so a recursive call cannot overwrite its caller's results.
struct Frame {
  const unitc::Procedure *procedure = nullptr;  // none for the main program
  std::vector<std::int32_t *> formals;
  std::vector<std::int32_t> locals;
  std::map<int, std::int32_t> values;
  int return_to = 0;
};

// A triple that stops the run with a runtime error.
struct Fault {};

// Keeps the low 32 bits as a two's-complement value: 2147483647 + 1 = 2^31 comes back as
// -2147483648.
std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

class Machine {
 public:
  // Sizes the globals to the highest cell any variable reaches; a scalar has size 0 and still
  // takes one cell. A variable at base 3 with size 5 uses M3..M7, so at least 7 cells.
  explicit Machine(const unitc::Result &r) : r_(r) {
    int cells = 0;
    for (const unitc::Symbol &s : r.globals)
      if (s.kind == unitc::SymbolKind::variable) cells = std::max(cells, s.base - 1 + std::max(s.size, 1));
    globals_.assign(cells, 0);
  }

  // con triples are skipped without counting a step or checking the limit. The limit is checked
  // before each counted triple, so a run it stops reports the triple that did not run.
  ReferenceRun run(std::int64_t max_steps, int max_depth) {
    ReferenceRun out;
    frames_.push_back(Frame{});
    int t = r_.main_entry;
    // Cells named by arg triples, gathered until the next call takes them as its formals.
    std::vector<std::int32_t *> args;
    for (;;) {
      const Triple &x = at(t);
      if (x.opcode == Opcode::con) {
        ++t;
        continue;
      }
      if (out.steps == max_steps) return stop(out, "step_limit", t);
      int next = t + 1;
      try {
        switch (x.opcode) {
          case Opcode::add:
          case Opcode::sub:
          case Opcode::mul:
          case Opcode::div:
          case Opcode::mod:
            frame().values[t] = arith(x.opcode, read(x.first), read(x.second));
            break;
          case Opcode::load_elem:
            frame().values[t] = element(x.first, read(x.second));
            break;
          case Opcode::assign:
            cell(x.first) = read(x.second);
            break;
          case Opcode::store_elem:
            // The value comes from the first operand of the following triple, which is consumed
            // here and not counted as a step of its own.
            element(x.first, read(x.second)) = read(at(t + 1).first);
            next = t + 2;
            break;
          case Opcode::arg:
            args.push_back(&cell(x.first));
            break;
          case Opcode::call: {
            // The main program's frame is no call.
            if (static_cast<int>(frames_.size()) - 1 >= max_depth) throw Fault{};
            Frame f;
            // The following triple names the entry as a negative number, like the jump targets;
            // return_to skips past it.
            f.procedure = procedure_at(-at(t + 1).first.value);
            f.formals = args;
            f.locals.assign(f.procedure->local_space, 0);
            f.return_to = t + 2;
            args.clear();
            frames_.push_back(std::move(f));
            next = frames_.back().procedure->entry;
            break;
          }
          case Opcode::ret:
            if (frames_.size() == 1) {
              ++out.steps;
              // The final ret is counted here, because this return skips the ++ at the end of the
              // loop.
              return stop(out, "finished", 0);
            }
            next = frame().return_to;
            frames_.pop_back();
            break;
          case Opcode::jump:
            next = -x.first.value;
            break;
          case Opcode::jz:
          case Opcode::jnz:
          case Opcode::jm:
          case Opcode::jnm:
          case Opcode::jp:
          case Opcode::jnp:
            if (taken(x.opcode, read(x.first))) next = -x.second.value;
            break;
          case Opcode::inc:
            cell(x.first) = wrap(std::int64_t{cell(x.first)} + 1);
            break;
          case Opcode::dec:
            cell(x.first) = wrap(std::int64_t{cell(x.first)} - 1);
            break;
          default:
            // Only Fault is caught below, so this error leaves run instead of ending it with
            // runtime_error.
            throw std::logic_error("the reference machine does not run " + std::string(opcode_name(x.opcode)));
        }
      } catch (const Fault &) {
        return stop(out, "runtime_error", t);
      }
      ++out.steps;
      t = next;
    }
  }

 private:
  const Triple &at(int t) const { return r_.code.at(t - 1); }
  Frame &frame() { return frames_.back(); }

  ReferenceRun &stop(ReferenceRun &out, const char *outcome, int t) {
    out.outcome = outcome;
    out.triple = t;
    out.globals = globals_;
    return out;
  }

  const unitc::Procedure *procedure_at(int entry) const {
    for (const unitc::Procedure &p : r_.procedures)
      if (p.entry == entry) return &p;
    throw std::logic_error("no procedure starts at " + std::to_string(entry));
  }

  // Frame cells are numbered formals first, then locals: with two formals, cell 3 is locals[0]. M
  // cells index the globals from M1.
  std::int32_t &cell(const Operand &o) {
    if (o.prefix == 'M') return globals_.at(o.value - 1);
    Frame &f = frame();
    int args = static_cast<int>(f.formals.size());
    if (o.value <= args) return *f.formals.at(o.value - 1);
    return f.locals.at(o.value - 1 - args);
  }

  // A blank prefix is a literal when non-negative and otherwise refers to triple -value. A con
  // triple gives its operand; any other triple gives the value this activation computed for it,
  // and at() throws if that triple has not run here.
  std::int32_t read(const Operand &o) {
    if (o.prefix != ' ') return cell(o);
    if (o.value >= 0) return o.value;
    const Triple &x = at(-o.value);
    if (x.opcode == Opcode::con) return x.first.value;
    return frame().values.at(-o.value);
  }

  // The element `index` of the array whose first cell `first` names.
  std::int32_t &element(const Operand &first, std::int32_t index) {
    const std::vector<unitc::Symbol> &symbols =
        first.prefix == 'M' ? r_.globals : frame().procedure->frame;
    for (const unitc::Symbol &s : symbols) {
      if (s.kind != unitc::SymbolKind::variable || s.size <= 0 || s.base != first.value) continue;
      // For an array with low 10 and size 3, index 12 gives k = 2, its last cell; index 9 or 13
      // faults.
      std::int64_t k = std::int64_t{index} - s.low;
      if (k < 0 || k >= s.size) throw Fault{};
      return cell(Operand{first.prefix, static_cast<std::int32_t>(first.value + k)});
    }
    throw std::logic_error("no array at " + std::to_string(first.value));
  }

  static std::int32_t arith(Opcode op, std::int32_t a, std::int32_t b) {
    switch (op) {
      case Opcode::add: return wrap(std::int64_t{a} + b);
      case Opcode::sub: return wrap(std::int64_t{a} - b);
      case Opcode::mul: return wrap(std::int64_t{a} * b);
      default: break;
    }
    // C++ division truncates toward zero, so -7 / 2 is -3 and -7 % 2 is -1. -2147483648 / -1 gives
    // 2147483648, which wraps back to -2147483648.
    if (b == 0) throw Fault{};
    // 64 bits hold the quotient of the smallest integer by -1.
    return wrap(op == Opcode::div ? std::int64_t{a} / b : std::int64_t{a} % b);
  }

  static bool taken(Opcode op, std::int32_t v) {
    switch (op) {
      case Opcode::jz: return v == 0;
      case Opcode::jnz: return v != 0;
      case Opcode::jm: return v < 0;
      case Opcode::jnm: return v >= 0;
      case Opcode::jp: return v > 0;
      default: return v <= 0;
    }
  }

  const unitc::Result &r_;
  std::vector<std::int32_t> globals_;
  // A deque, so pushing and popping frames leaves the other frames in place, and formals that
  // point into their locals stay valid.
  std::deque<Frame> frames_;
};

}  // namespace

ReferenceRun reference_run(const unitc::Result &compiled, std::int64_t max_steps, int max_depth) {
  return Machine(compiled).run(max_steps, max_depth);
}

}  // namespace runtest
