// The dispatch loop. Every family member of instructions.h has a label
// here; the operand modes are template arguments, so each label's code
// reaches its cells without testing their kind. Dispatch is threaded: each
// handler ends with its own indirect jump to the next handler (the GNU
// "labels as values" extension, which g++ and clang accept).
//
// Slow paths leave the loop's fast state alone: a runtime error or a step
// limit met in the fused stream moves the run to the plain stream at the same
// triple (nothing has been changed yet when a fused instruction faults), and
// the plain instruction then faults or stops exactly at its own triple.
#include "execute.h"

#include <cstring>

#include "arith.h"
#include "handler_counts.h"
#include "trace.h"

namespace unitc::runner {
namespace {

// The cell of an operand of mode M; `acc` operands never get here.
template <Mode M>
inline std::int32_t &cell(std::int32_t *c, std::int32_t *fp, std::uint32_t at) {
  if constexpr (M == Mode::frame) return fp[at];
  else if constexpr (M == Mode::ref) return c[static_cast<std::uint32_t>(fp[at])];
  else return c[at];
}

// The cell index that an argument hands to the callee's formal.
inline std::int32_t address(const Place &place, const std::int32_t *c, const std::int32_t *fp) {
  switch (place.mode) {
    case Mode::frame: return static_cast<std::int32_t>(fp - c) + place.at;
    case Mode::ref: return fp[place.at];
    default: return place.at;
  }
}

// Clears n cells. Frames are mostly small: a few plain stores cost less
// than the call of memset that a loop would become.
inline void zero_cells(std::int32_t *z, std::int64_t n) {
  switch (n) {
    case 8: z[7] = 0; [[fallthrough]];
    case 7: z[6] = 0; [[fallthrough]];
    case 6: z[5] = 0; [[fallthrough]];
    case 5: z[4] = 0; [[fallthrough]];
    case 4: z[3] = 0; [[fallthrough]];
    case 3: z[2] = 0; [[fallthrough]];
    case 2: z[1] = 0; [[fallthrough]];
    case 1: z[0] = 0; [[fallthrough]];
    case 0: break;
    default: std::memset(z, 0, static_cast<std::size_t>(n) * sizeof *z);
  }
}

template <Dir D>
constexpr std::int32_t delta() {
  return D == Dir::up ? 1 : -1;
}

// The loop. When tracing, the step budget is kept at 0, so that every
// dispatch goes through the slow path, which writes the trace line of the
// triple that just ran and counts steps on its own.
//
// The undefined-behaviour sanitizer's checks of null and misaligned
// references, pointer overflow and array bounds are left out of this one
// function: with several hundred handlers they made a sanitized build of
// this file take minutes, and its cell references all point into the one
// cell array, whose bounds AddressSanitizer still checks.
__attribute__((no_sanitize("null", "alignment", "pointer-overflow", "bounds")))
Stop run_loop(Machine &m) {
#define RUN_LABEL_5(f, p, a, b, d) &&L_##f##_##p##_##a##_##b##_##d,
#define RUN_LABEL_4(f, p, a, b) &&L_##f##_##p##_##a##_##b,
#define RUN_LABEL_3(f, a, b) &&L_##f##_##a##_##b,
#define RUN_LABEL_1(f) &&L_##f,
  static const void *const labels[OP_COUNT] = {
      RUN_FAMILIES(RUN_LABEL_5, RUN_LABEL_4, RUN_LABEL_3, RUN_LABEL_1)};

  const Program &p = m.p;
  const ArrayInfo *const arrays = p.arrays.data();
  const CallSite *const sites = p.calls.data();
  const Divisor *const divisors = p.divisors.data();
  const Instr *code = m.plain ? p.plain.data() : p.fused.data();
  const Instr *ip = code + m.pc;
  std::int32_t *c = m.cells.data();
  std::int32_t *fp = c + m.base;
  std::int64_t top = m.top;
  std::int64_t cells_end = static_cast<std::int64_t>(m.cells.size());
  const std::int64_t limit_top = m.limit_top;
  CallInfo *calls = m.calls.data();
  std::size_t depth = m.depth;
  std::size_t calls_room = m.calls.size();
  std::int64_t budget = m.budget;
  int routine = m.routine;
  std::int32_t acc = m.acc;  // the value the last instruction computed
  Fault fault = Fault::none;
  const bool tracing = m.trace != nullptr;
  const Instr *traced = nullptr;  // the instruction running while tracing
  std::int64_t traced_steps = m.initial_budget - m.budget;
  if (tracing) budget = 0;

#define VAL(mode, at) (Mode::mode == Mode::acc ? acc : cell<Mode::mode>(c, fp, static_cast<std::uint32_t>(at)))
#define CELL(mode, at) (cell<Mode::mode>(c, fp, static_cast<std::uint32_t>(at)))
// Counts the instruction's steps, then jumps to its handler.
#define DISPATCH()                                  \
  do {                                              \
    if ((budget -= ip->weight) < 0) goto no_budget; \
    RUN_COUNT_HANDLER(ip->op);                      \
    goto *labels[ip->op];                           \
  } while (0)
#define GO(next) \
  do {           \
    ip = (next); \
    DISPATCH();  \
  } while (0)
#define TRACE(next) trace_step(m, *traced, next, TraceView{code, c, fp, routine, depth, traced_steps})
#define FAULT(kind)      \
  do {                   \
    fault = Fault::kind; \
    goto faulted;        \
  } while (0)

  DISPATCH();

#define RUN_ARITH_CODE(f, o, ma, mb, md)                                          \
  L_##f##_##o##_##ma##_##mb##_##md : {                                            \
    if (!arith<Arith::o>(VAL(ma, ip->a), VAL(mb, ip->b), acc)) FAULT(zero_divisor); \
    CELL(md, ip->d) = acc;                                                        \
    GO(ip + 1);                                                                   \
  }
  RUN_ARITH(RUN_ARITH_CODE)

#define RUN_DIVK_CODE(f, o, ma, md)                                 \
  L_##f##_##o##_##ma##_##md : {                                     \
    acc = divide_by<DivK::o>(VAL(ma, ip->a), divisors[ip->x]);      \
    CELL(md, ip->d) = acc;                                          \
    GO(ip + 1);                                                     \
  }
  RUN_DIVK(RUN_DIVK_CODE)

#define RUN_MOVE_CODE(f, ma, md)      \
  L_##f##_##ma##_##md : {             \
    CELL(md, ip->d) = VAL(ma, ip->a); \
    GO(ip + 1);                       \
  }
  RUN_MOVE(RUN_MOVE_CODE)

// The element's offset in its array, or a fault when the index is outside.
#define RUN_ELEMENT(mb)                                                                                   \
  const ArrayInfo &array = arrays[ip->x];                                                                 \
  std::uint32_t k = static_cast<std::uint32_t>(VAL(mb, ip->b)) - static_cast<std::uint32_t>(array.low); \
  if (k >= array.size) FAULT(bounds);

#define RUN_LOAD_CODE(f, arr, mb, md) \
  L_##f##_##arr##_##mb##_##md : {     \
    RUN_ELEMENT(mb)                   \
    acc = CELL(arr, ip->a + k);       \
    CELL(md, ip->d) = acc;            \
    GO(ip + 1);                       \
  }
  RUN_LOAD(RUN_LOAD_CODE)

#define RUN_STORE_CODE(f, arr, mb, md)      \
  L_##f##_##arr##_##mb##_##md : {           \
    RUN_ELEMENT(mb)                         \
    CELL(arr, ip->a + k) = VAL(md, ip->d);  \
    GO(ip + 1);                             \
  }
  RUN_STORE(RUN_STORE_CODE)

#define RUN_CMPJ_CODE(f, cond, ma, mb)                                                \
  L_##f##_##cond##_##ma##_##mb : {                                                    \
    if (taken<Cond::cond>(wrap_sub(VAL(ma, ip->a), VAL(mb, ip->b)))) GO(code + ip->x); \
    GO(ip + 1);                                                                       \
  }
  RUN_CMPJ(RUN_CMPJ_CODE)

#define RUN_JTEST_CODE(f, cond, ma, mb)                                                 \
  L_##f##_##cond##_##ma##_##mb : {                                                      \
    if (taken<Cond::cond>(wrap_sub(CELL(ma, ip->a), CELL(mb, ip->b)))) GO(code + ip->x); \
    GO(code + ip->d);                                                                   \
  }
  RUN_JTEST(RUN_JTEST_CODE)

#define RUN_TESTJ_CODE(f, cond, ma)                         \
  L_##f##_##cond##_##ma : {                                 \
    if (taken<Cond::cond>(VAL(ma, ip->a))) GO(code + ip->x); \
    GO(ip + 1);                                             \
  }
  RUN_TESTJ(RUN_TESTJ_CODE)

#define RUN_STEP_CODE(f, dir, md)                                   \
  L_##f##_##dir##_##md : {                                          \
    CELL(md, ip->d) = wrap_add(CELL(md, ip->d), delta<Dir::dir>()); \
    GO(ip + 1);                                                     \
  }
  RUN_STEP(RUN_STEP_CODE)

#define RUN_FORSTEP_CODE(f, dir, ma, md)                               \
  L_##f##_##dir##_##ma##_##md : {                                      \
    std::int32_t &counter = CELL(md, ip->d);                           \
    counter = wrap_add(counter, delta<Dir::dir>());                    \
    std::int32_t left = wrap_sub(CELL(ma, ip->a), counter);            \
    if (Dir::dir == Dir::up ? left < 0 : left > 0) GO(code + ip->x);   \
    GO(code + ip->b);                                                  \
  }
  RUN_FORSTEP(RUN_FORSTEP_CODE)

L_jump:
  GO(code + ip->x);

L_arg:
  GO(ip + 1);

L_call: {
  const CallSite &site = sites[ip->x];
  if (depth == calls_room) {
    if (depth >= m.max_depth) FAULT(depth);
    m.depth = depth;
    if (!m.grow_calls()) FAULT(memory);
    calls = m.calls.data();
    calls_room = m.calls.size();
  }
  std::int64_t new_top = top + site.frame_size;
  if (new_top > cells_end) {
    if (new_top > limit_top) FAULT(cells);
    std::int64_t base = fp - c;
    if (!m.grow(new_top)) FAULT(memory);
    c = m.cells.data();
    fp = c + base;
    cells_end = static_cast<std::int64_t>(m.cells.size());
  }
  std::int32_t *frame = c + top;
  const Place *arg = site.args.data();
  for (int j = 0; j < site.num_args; ++j) frame[j] = address(arg[j], c, fp);
  // Locals start at 0, and so do the values of the call's triples (which
  // compiled code always computes before reading).
  zero_cells(frame + site.num_args, site.frame_size - site.num_args);
  calls[depth++] = CallInfo{static_cast<std::int32_t>(ip + 1 - code), routine, fp - c, top};
  fp = frame;
  top = new_top;
  routine = site.callee;
  GO(code + ip->a);
}

L_ret: {
  if (depth == 0) {
    if (tracing) TRACE(nullptr);
    goto finished;
  }
  const CallInfo &back = calls[--depth];
  fp = c + back.base;
  top = back.top;
  routine = back.routine;
  GO(code + back.ret);
}

L_fail:
  FAULT(fail);

faulted:
  // A fused instruction has changed nothing when it faults: run its
  // triples one at a time, so that the fault is met at its own triple.
  // A triple that faults does not count as a step, nor is it traced.
  budget += ip->weight;
  if (ip->alt >= 0) goto to_plain;
  if (tracing) --traced_steps;
  goto stopped;

no_budget:
  budget += ip->weight;
  if (tracing) {
    if (traced) TRACE(ip);
    if (traced_steps == m.initial_budget) {
      fault = Fault::step_limit;
      goto stopped;
    }
    ++traced_steps;
    traced = ip;
    RUN_COUNT_HANDLER(ip->op);
    goto *labels[ip->op];
  }
  if (ip->alt >= 0) goto to_plain;
  fault = Fault::step_limit;
  goto stopped;

to_plain: {
  std::int32_t alt = ip->alt;
  m.depth = depth;
  m.switch_to_plain();
  code = p.plain.data();
  ip = code + alt;
  fault = Fault::none;
  DISPATCH();
}

finished:
stopped:
  m.pc = static_cast<std::int32_t>(ip - code);
  m.base = fp - c;
  m.top = top;
  m.depth = depth;
  m.budget = tracing ? m.initial_budget - traced_steps : budget;
  m.routine = routine;
  m.acc = acc;
  return Stop{fault, ip};

#undef VAL
#undef CELL
#undef DISPATCH
#undef GO
#undef TRACE
#undef FAULT
#undef RUN_ELEMENT
}

}  // namespace

Stop execute(Machine &m) { return run_loop(m); }

}  // namespace unitc::runner
