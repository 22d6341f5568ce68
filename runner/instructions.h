// The runner's instruction set: the triples decoded into a form that
// dispatches without looking at text, symbols or operand prefixes.
//
// Every operand is resolved when the code is decoded into a place (Mode and
// an offset). Each instruction family exists once per combination of the
// places of its operands, so the dispatch loop never tests an operand's kind:
// the mode is part of the opcode. The families and their operand fields:
//
//   arith  op a b d    d := a op b          (op: add sub mul div mod)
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
// Arithmetic wraps in 32-bit two's complement; see arith.h.
#pragma once
#include <cstdint>

namespace unitc::runner {

// Where an operand's cell lies.
enum class Mode : std::uint8_t {
  abs,    // a fixed cell: a global, a shared constant, a value of the main program
  frame,  // a cell of the running call's frame: a local, or a value computed by a procedure
  ref,    // a formal: its frame cell holds the index of the variable it is bound to
};
constexpr int MODE_COUNT = 3;
// Arrays are never formals, so an array lies in the fixed cells or in a frame.
constexpr int ARRAY_MODE_COUNT = 2;

enum class Arith : std::uint8_t { add, sub, mul, div, mod };
constexpr int ARITH_COUNT = 5;

// The six conditional jumps, as tests of one value.
enum class Cond : std::uint8_t { jz, jnz, jm, jnm, jp, jnp };
constexpr int COND_COUNT = 6;

// Counting direction of "++" (up) and "--" (down).
enum class Dir : std::uint8_t { up, down };
constexpr int DIR_COUNT = 2;

// The families' members, generated in one fixed order: the opcode enumeration
// below and the dispatch loop's label table both come from these lists, and
// op_*() compute a member's opcode from its parameters in the same order.
#define RUN_MODES_1(X, ...) X(__VA_ARGS__, abs) X(__VA_ARGS__, frame) X(__VA_ARGS__, ref)
#define RUN_MODES_2(X, ...) \
  RUN_MODES_1(X, __VA_ARGS__, abs) RUN_MODES_1(X, __VA_ARGS__, frame) RUN_MODES_1(X, __VA_ARGS__, ref)
#define RUN_MODES_3(X, ...) \
  RUN_MODES_2(X, __VA_ARGS__, abs) RUN_MODES_2(X, __VA_ARGS__, frame) RUN_MODES_2(X, __VA_ARGS__, ref)
#define RUN_ARRAY_MODES_2(X, ...) RUN_MODES_2(X, __VA_ARGS__, abs) RUN_MODES_2(X, __VA_ARGS__, frame)
#define RUN_CONDS(F, X) F(X, jz) F(X, jnz) F(X, jm) F(X, jnm) F(X, jp) F(X, jnp)
#define RUN_DIRS(F, X) F(X, up) F(X, down)

// X(family, op, a, b, d)
#define RUN_ARITH_ONE(X, op) RUN_MODES_3(X, arith, op)
#define RUN_ARITH(X) \
  RUN_ARITH_ONE(X, add) RUN_ARITH_ONE(X, sub) RUN_ARITH_ONE(X, mul) RUN_ARITH_ONE(X, div) \
  RUN_ARITH_ONE(X, mod)
// X(family, a, d)
#define RUN_MOVE(X) RUN_MODES_2(X, move)
// X(family, array, b, d)
#define RUN_LOAD(X) RUN_ARRAY_MODES_2(X, load)
#define RUN_STORE(X) RUN_ARRAY_MODES_2(X, store)
// X(family, cond, a, b) and X(family, cond, a)
#define RUN_CMPJ_ONE(X, c) RUN_MODES_2(X, cmpj, c)
#define RUN_CMPJ(X) RUN_CONDS(RUN_CMPJ_ONE, X)
#define RUN_JTEST_ONE(X, c) RUN_MODES_2(X, jtest, c)
#define RUN_JTEST(X) RUN_CONDS(RUN_JTEST_ONE, X)
#define RUN_TESTJ_ONE(X, c) RUN_MODES_1(X, testj, c)
#define RUN_TESTJ(X) RUN_CONDS(RUN_TESTJ_ONE, X)
// X(family, dir, d) and X(family, dir, a, d)
#define RUN_STEP_ONE(X, dir) RUN_MODES_1(X, step, dir)
#define RUN_STEP(X) RUN_DIRS(RUN_STEP_ONE, X)
#define RUN_FORSTEP_ONE(X, dir) RUN_MODES_2(X, forstep, dir)
#define RUN_FORSTEP(X) RUN_DIRS(RUN_FORSTEP_ONE, X)
// X(name)
#define RUN_SINGLES(X) X(jump) X(arg) X(call) X(ret) X(fail)

#define RUN_NAME_5(f, p, a, b, d) f##_##p##_##a##_##b##_##d,
#define RUN_NAME_4(f, p, a, b) f##_##p##_##a##_##b,
#define RUN_NAME_3(f, a, b) f##_##a##_##b,
#define RUN_NAME_1(f) f,

enum Op : std::uint16_t {
  RUN_ARITH(RUN_NAME_5)
  RUN_MOVE(RUN_NAME_3)
  RUN_LOAD(RUN_NAME_4)
  RUN_STORE(RUN_NAME_4)
  RUN_CMPJ(RUN_NAME_4)
  RUN_JTEST(RUN_NAME_4)
  RUN_TESTJ(RUN_NAME_3)
  RUN_STEP(RUN_NAME_3)
  RUN_FORSTEP(RUN_NAME_4)
  RUN_SINGLES(RUN_NAME_1)
  OP_COUNT
};

constexpr int m(Mode mode) { return static_cast<int>(mode); }

constexpr Op op_arith(Arith o, Mode a, Mode b, Mode d) {
  return Op(arith_add_abs_abs_abs + ((static_cast<int>(o) * 3 + m(a)) * 3 + m(b)) * 3 + m(d));
}
constexpr Op op_move(Mode a, Mode d) { return Op(move_abs_abs + m(a) * 3 + m(d)); }
constexpr Op op_load(Mode array, Mode b, Mode d) {
  return Op(load_abs_abs_abs + (m(array) * 3 + m(b)) * 3 + m(d));
}
constexpr Op op_store(Mode array, Mode b, Mode d) {
  return Op(store_abs_abs_abs + (m(array) * 3 + m(b)) * 3 + m(d));
}
constexpr Op op_cmpj(Cond c, Mode a, Mode b) {
  return Op(cmpj_jz_abs_abs + (static_cast<int>(c) * 3 + m(a)) * 3 + m(b));
}
constexpr Op op_jtest(Cond c, Mode a, Mode b) {
  return Op(jtest_jz_abs_abs + (static_cast<int>(c) * 3 + m(a)) * 3 + m(b));
}
constexpr Op op_testj(Cond c, Mode a) { return Op(testj_jz_abs + static_cast<int>(c) * 3 + m(a)); }
constexpr Op op_step(Dir dir, Mode d) { return Op(step_up_abs + static_cast<int>(dir) * 3 + m(d)); }
constexpr Op op_forstep(Dir dir, Mode a, Mode d) {
  return Op(forstep_up_abs_abs + (static_cast<int>(dir) * 3 + m(a)) * 3 + m(d));
}

// The computed numbering and the generated order agree at each family's end.
static_assert(op_arith(Arith::mod, Mode::ref, Mode::ref, Mode::ref) == arith_mod_ref_ref_ref);
static_assert(op_move(Mode::ref, Mode::ref) == move_ref_ref);
static_assert(op_load(Mode::frame, Mode::ref, Mode::ref) == load_frame_ref_ref);
static_assert(op_store(Mode::frame, Mode::ref, Mode::ref) == store_frame_ref_ref);
static_assert(op_cmpj(Cond::jnp, Mode::ref, Mode::ref) == cmpj_jnp_ref_ref);
static_assert(op_jtest(Cond::jnp, Mode::ref, Mode::ref) == jtest_jnp_ref_ref);
static_assert(op_testj(Cond::jnp, Mode::ref) == testj_jnp_ref);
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
