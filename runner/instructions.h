// The runner's instruction set: the triples decoded into a form that
// dispatches without looking at text, symbols or operand prefixes.
//
// Every operand is resolved when the code is decoded into a place (Mode and
// an offset). Each instruction family exists once per combination of the
// places of its operands, so the dispatch loop never tests an operand's kind:
// the mode is part of the opcode. The families and their operand fields:
//
//   arith  op a b d    d := a op b          (op: add sub mul div mod)
//   divk   op a d      d := a op K          ("/" or "%" by a constant K of
//                                            magnitude 2 or more: K is in b,
//                                            its reciprocal in divisors[x])
//   move   a d         d := a               (":=")
//   load   A b d       d := A[b]            ("=[]"; A is array x, at a)
//   store  A b d       A[b] := d            ("[]=" with its "_")
//   cmpj   c a b       if c(a - b) goto x   ("-" and the conditional jump after it)
//   testj  c a         if c(a) goto x       (a conditional jump alone)
//   jtest  c a b       goto the test "if c(a - b) goto x else goto d"
//                                           ("JUMP" to a cmpj)
//   step   dir d       d := d + dir         ("++", "--")
//   forstep dir a d    d := d + dir, then the for loop's test: leave to x
//                      when a - d < 0 (up) or > 0 (down), else go on at b
//                                           ("++"/"--", "JUMP", "-", "JM"/"JP")
//   jump               goto x
//   arg                nothing: the "CALL" after it reads the argument
//   call               call site x, the callee's code at pc a
//   ret                return, or end the run in the main program
//   fail               stop with the runtime error of message x
//
// Every instruction that computes a value (arith, divk, load) also leaves it
// in a register, which the next instruction reads as an operand of mode
// `acc` instead of loading it back from its cell. Arithmetic wraps in 32-bit
// two's complement; see arith.h.
#pragma once
#include <cstdint>

namespace unitc::runner {

// Where an operand's value or cell lies.
enum class Mode : std::uint8_t {
  abs,    // a fixed cell: a global, a shared constant, a value of the main program
  frame,  // a cell of the running call's frame: a local, or a value computed by a procedure
  ref,    // a formal: its frame cell holds the index of the variable it is bound to
  acc,    // the value of the instruction that ran just before (read only; it is in a register)
};
// Cells written (destinations) are never `acc`; values read (sources) may be.
constexpr int DST_MODES = 3;
constexpr int SRC_MODES = 4;

enum class Arith : std::uint8_t { add, sub, mul, div, mod };

// The six conditional jumps, as tests of one value.
enum class Cond : std::uint8_t { jz, jnz, jm, jnm, jp, jnp };

// Counting direction of "++" (up) and "--" (down).
enum class Dir : std::uint8_t { up, down };

// Division or remainder by a constant, done by multiplying with its reciprocal.
enum class DivK : std::uint8_t { div, mod };

// The families' members, generated in one fixed order (RUN_FAMILIES below);
// op_*() compute a member's opcode from its parameters in the same order.
// X(family, parameters..., modes...) with the modes last.
#define RUN_D(X, ...) X(__VA_ARGS__, abs) X(__VA_ARGS__, frame) X(__VA_ARGS__, ref)
#define RUN_S(X, ...) X(__VA_ARGS__, abs) X(__VA_ARGS__, frame) X(__VA_ARGS__, ref) X(__VA_ARGS__, acc)
#define RUN_S_D(X, ...) \
  RUN_D(X, __VA_ARGS__, abs) RUN_D(X, __VA_ARGS__, frame) RUN_D(X, __VA_ARGS__, ref) RUN_D(X, __VA_ARGS__, acc)
#define RUN_S_S(X, ...) \
  RUN_S(X, __VA_ARGS__, abs) RUN_S(X, __VA_ARGS__, frame) RUN_S(X, __VA_ARGS__, ref) RUN_S(X, __VA_ARGS__, acc)
#define RUN_D_D(X, ...) RUN_D(X, __VA_ARGS__, abs) RUN_D(X, __VA_ARGS__, frame) RUN_D(X, __VA_ARGS__, ref)
#define RUN_S_S_D(X, ...)                                                                  \
  RUN_S_D(X, __VA_ARGS__, abs) RUN_S_D(X, __VA_ARGS__, frame) RUN_S_D(X, __VA_ARGS__, ref) \
  RUN_S_D(X, __VA_ARGS__, acc)
// Arrays are never formals, so an array lies in the fixed cells or in a frame.
#define RUN_A_S_D(X, ...) RUN_S_D(X, __VA_ARGS__, abs) RUN_S_D(X, __VA_ARGS__, frame)
#define RUN_A_S_S(X, ...) RUN_S_S(X, __VA_ARGS__, abs) RUN_S_S(X, __VA_ARGS__, frame)
#define RUN_CONDS(F, X) F(X, jz) F(X, jnz) F(X, jm) F(X, jnm) F(X, jp) F(X, jnp)

// X(family, op, a, b, d)
#define RUN_ARITH(X) \
  RUN_S_S_D(X, arith, add) RUN_S_S_D(X, arith, sub) RUN_S_S_D(X, arith, mul) \
  RUN_S_S_D(X, arith, div) RUN_S_S_D(X, arith, mod)
// X(family, op, a, d)
#define RUN_DIVK(X) RUN_S_D(X, divk, div) RUN_S_D(X, divk, mod)
// X(family, a, d)
#define RUN_MOVE(X) RUN_S_D(X, move)
// X(family, array, b, d)
#define RUN_LOAD(X) RUN_A_S_D(X, load)
#define RUN_STORE(X) RUN_A_S_S(X, store)
// X(family, cond, a, b) and X(family, cond, a)
#define RUN_CMPJ_ONE(X, c) RUN_S_S(X, cmpj, c)
#define RUN_CMPJ(X) RUN_CONDS(RUN_CMPJ_ONE, X)
#define RUN_JTEST_ONE(X, c) RUN_D_D(X, jtest, c)
#define RUN_JTEST(X) RUN_CONDS(RUN_JTEST_ONE, X)
#define RUN_TESTJ_ONE(X, c) RUN_S(X, testj, c)
#define RUN_TESTJ(X) RUN_CONDS(RUN_TESTJ_ONE, X)
// X(family, dir, d) and X(family, dir, a, d)
#define RUN_STEP(X) RUN_D(X, step, up) RUN_D(X, step, down)
#define RUN_FORSTEP(X) RUN_D_D(X, forstep, up) RUN_D_D(X, forstep, down)
// X(name)
#define RUN_SINGLES(X) X(jump) X(arg) X(call) X(ret) X(fail)

// The one list of the families, in their fixed order. X5 to X1 receive the
// members by their count of parameters: the enumeration, the dispatch loop's
// label table and the name table are each this list with their own X.
#define RUN_FAMILIES(X5, X4, X3, X1)                                                          \
  RUN_ARITH(X5) RUN_DIVK(X4) RUN_MOVE(X3) RUN_LOAD(X4) RUN_STORE(X4) RUN_CMPJ(X4) RUN_JTEST(X4) \
  RUN_TESTJ(X3) RUN_STEP(X3) RUN_FORSTEP(X4) RUN_SINGLES(X1)

#define RUN_NAME_5(f, p, a, b, d) f##_##p##_##a##_##b##_##d,
#define RUN_NAME_4(f, p, a, b) f##_##p##_##a##_##b,
#define RUN_NAME_3(f, a, b) f##_##a##_##b,
#define RUN_NAME_1(f) f,

enum Op : std::uint16_t { RUN_FAMILIES(RUN_NAME_5, RUN_NAME_4, RUN_NAME_3, RUN_NAME_1) OP_COUNT };

// Each member's name, its family and parameters joined by "_"
// ("arith_add_frame_acc_ref"), from the same lists as the enumeration.
#define RUN_TEXT_5(f, p, a, b, d) #f "_" #p "_" #a "_" #b "_" #d,
#define RUN_TEXT_4(f, p, a, b) #f "_" #p "_" #a "_" #b,
#define RUN_TEXT_3(f, a, b) #f "_" #a "_" #b,
#define RUN_TEXT_1(f) #f,
inline constexpr const char *op_names[OP_COUNT] = {
    RUN_FAMILIES(RUN_TEXT_5, RUN_TEXT_4, RUN_TEXT_3, RUN_TEXT_1)};

// A list that gave fewer names than members would leave the last ones null
// (more would not compile).
constexpr bool every_op_named() {
  for (const char *name : op_names)
    if (name == nullptr) return false;
  return true;
}
static_assert(every_op_named(), "the name table and the enumeration differ");

constexpr int m(Mode mode) { return static_cast<int>(mode); }
template <typename E>
constexpr int e(E value) {
  return static_cast<int>(value);
}

constexpr Op op_arith(Arith o, Mode a, Mode b, Mode d) {
  return Op(arith_add_abs_abs_abs + ((e(o) * SRC_MODES + m(a)) * SRC_MODES + m(b)) * DST_MODES + m(d));
}
constexpr Op op_divk(DivK o, Mode a, Mode d) {
  return Op(divk_div_abs_abs + (e(o) * SRC_MODES + m(a)) * DST_MODES + m(d));
}
constexpr Op op_move(Mode a, Mode d) { return Op(move_abs_abs + m(a) * DST_MODES + m(d)); }
constexpr Op op_load(Mode array, Mode b, Mode d) {
  return Op(load_abs_abs_abs + (m(array) * SRC_MODES + m(b)) * DST_MODES + m(d));
}
constexpr Op op_store(Mode array, Mode b, Mode d) {
  return Op(store_abs_abs_abs + (m(array) * SRC_MODES + m(b)) * SRC_MODES + m(d));
}
constexpr Op op_cmpj(Cond c, Mode a, Mode b) {
  return Op(cmpj_jz_abs_abs + (e(c) * SRC_MODES + m(a)) * SRC_MODES + m(b));
}
constexpr Op op_jtest(Cond c, Mode a, Mode b) {
  return Op(jtest_jz_abs_abs + (e(c) * DST_MODES + m(a)) * DST_MODES + m(b));
}
constexpr Op op_testj(Cond c, Mode a) { return Op(testj_jz_abs + e(c) * SRC_MODES + m(a)); }
constexpr Op op_step(Dir dir, Mode d) { return Op(step_up_abs + e(dir) * DST_MODES + m(d)); }
constexpr Op op_forstep(Dir dir, Mode a, Mode d) {
  return Op(forstep_up_abs_abs + (e(dir) * DST_MODES + m(a)) * DST_MODES + m(d));
}

// The computed numbering and the generated order agree at each family's end.
static_assert(op_arith(Arith::mod, Mode::acc, Mode::acc, Mode::ref) == arith_mod_acc_acc_ref);
static_assert(op_divk(DivK::mod, Mode::acc, Mode::ref) == divk_mod_acc_ref);
static_assert(op_move(Mode::acc, Mode::ref) == move_acc_ref);
static_assert(op_load(Mode::frame, Mode::acc, Mode::ref) == load_frame_acc_ref);
static_assert(op_store(Mode::frame, Mode::acc, Mode::acc) == store_frame_acc_acc);
static_assert(op_cmpj(Cond::jnp, Mode::acc, Mode::acc) == cmpj_jnp_acc_acc);
static_assert(op_jtest(Cond::jnp, Mode::ref, Mode::ref) == jtest_jnp_ref_ref);
static_assert(op_testj(Cond::jnp, Mode::acc) == testj_jnp_acc);
static_assert(op_step(Dir::down, Mode::ref) == step_down_ref);
static_assert(op_forstep(Dir::down, Mode::ref, Mode::ref) == forstep_down_ref_ref);

// One decoded instruction. It stands for `weight` consecutive triples that
// count as steps, the first of them `triple` ("CON" and "_" never count).
struct Instr {
  Op op = fail;
  std::uint16_t weight = 1;
  std::int32_t a = 0, b = 0, d = 0;  // operand places, or pcs, as the family says
  std::int32_t x = 0;                // jump target pc, array, call site or message
  // In the fused stream: the pc in the plain stream of the same first
  // triple, where the run goes on one triple at a time. -1 in the plain stream.
  std::int32_t alt = -1;
  std::int32_t triple = 0;
};

}  // namespace unitc::runner
