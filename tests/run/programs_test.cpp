// Source programs run to their final values: each opcode, the jumps,
// loops, arrays, calls by reference and recursion.
#include <gtest/gtest.h>

#include "tests/run/check.h"
#include "tests/run/compile.h"

namespace {

// One source program with the output it must finish with: `values` holds one line per variable in
// declaration order, an array shown as its bounds and elements, and a value of a unit type
// followed by the unit's name.
struct Case {
  const char *why;
  const char *source;
  const char *values;  // what `unitc --run` prints on standard output
};

// Compiles and runs one case, and fails it unless the run finishes with exactly the expected
// output. SCOPED_TRACE tags every failure with the case's `why`. An ASSERT failure returns only
// from this helper, so the loops in the tests below go on to the next case.
void expect_finishes(const Case &c) {
  SCOPED_TRACE(c.why);
  unitc::Result compiled = runtest::compile(c.source);
  ASSERT_TRUE(compiled.runnable);
  runtest::Checked run = runtest::run_both(compiled);
  EXPECT_EQ(run.outcome(), "finished") << run.result.message;
  EXPECT_EQ(run.values(), c.values);
}

// Division and remainder truncate toward zero: -7 / 2 is -3 with remainder -1, and 7 % -2 is 1. In
// the wrapping case, 65536 * 65536 is 2^32, which wraps to 0, and 65537 * 65537 is 2^32 + 2^17 +
// 1, which leaves 131073. In the precedence case, 42 - 6 + (10 / 3) % 2 - 8 - 1 is 28, so x is 5 m
// * 28 = 140 m.
const Case arithmetic[] = {
    {"division truncates toward zero and the remainder takes the dividend's sign",
     R"(program a;
        var a, b, c, d, e, f, g : number;
        begin
          a := 0 - 7;
          b := a / 2; c := a % 2;
          d := 7 / (0 - 2); e := 7 % (0 - 2);
          f := a / (0 - 2); g := a % (0 - 2)
        end.)",
     "a = -7\nb = -3\nc = -1\nd = -3\ne = 1\nf = 3\ng = -1\n"},
    {"32-bit arithmetic wraps; the smallest integer divided by -1 is itself, remainder 0",
     R"(program w;
        var h, i, j, k, l, m : number;
        begin
          h := 0 - 2147483647 - 1;
          i := h / (0 - 1); j := h % (0 - 1);
          k := 2147483647 + 1;
          l := 65536 * 65536 + 65537 * 65537;
          m := h - 1
        end.)",
     "h = -2147483648\ni = -2147483648\nj = 0\nk = -2147483648\nl = 131073\nm = 2147483647\n"},
    {"precedence and left grouping reach the triples; units are printed, number is not",
     R"(program p;
        units m;
        const c = 5 m;
        var x : m; n : number;
        begin
          n := 6 * 7 - 2 * 3 + 10 / 3 % 2 - 8 - 1;
          x := c * n
        end.)",
     "x = 140 m\nn = 28\n"},
    {"a variable and a constant cast to a unit keep their value",
     R"(program u;
        units m, s;
        var d : m; t : s;
        begin
          t := {s} 3;
          d := {m} t + 4
        end.)",
     "d = 7 m\nt = 3 s\n"},
};

TEST(Programs, Arithmetic) {
  for (const Case &c : arithmetic) expect_finishes(c);
}

// Each relation compared for a left side below, equal to and above the
// right: its variable gets 100, 10 and 1 for the three cases where it holds.
const Case conditions[] = {
    {"each conditional jump, with a negative, zero and positive difference",
     R"(program c;
        var x, y, eq, ne, lt, le, gt, ge : number;
        begin
          y := 2;
          for x := 1 to 3 do
          begin
            eq := eq * 10; ne := ne * 10; lt := lt * 10;
            le := le * 10; gt := gt * 10; ge := ge * 10;
            if x = y then eq := eq + 1;
            if x <> y then ne := ne + 1;
            if x < y then lt := lt + 1;
            if x <= y then le := le + 1;
            if x > y then gt := gt + 1;
            if x >= y then ge := ge + 1
          end
        end.)",
     "x = 4\ny = 2\neq = 10\nne = 101\nlt = 100\nle = 110\ngt = 1\nge = 11\n"},
    {"a comparison tests the wrapped difference, as the triples compute it",
     R"(program c;
        var h, w : number;
        begin
          h := 0 - 2147483647 - 1;
          if h < 1 then w := 1 else w := 2
        end.)",
     "h = -2147483648\nw = 2\n"},
    {"if-else chains and a while loop",
     R"(program c;
        var i, s, odd : number;
        begin
          i := 0;
          while i < 10 do
          begin
            i := i + 1;
            if i % 2 = 1 then odd := odd + 1 else s := s + i
          end
        end.)",
     "i = 10\ns = 30\nodd = 5\n"},
};

// Traced for eq: the multiply by 10 runs before each test, so x = 1 leaves 0, x = 2 adds 1, and x
// = 3 shifts that to 10; ne collects 1, then 10 + 1, then 101. In the wrapped case, h - 1 is
// 2147483647, which is positive, so h < 1 fails and w gets 2.
TEST(Programs, ConditionsAndJumps) {
  for (const Case &c : conditions) expect_finishes(c);
}

// The limit n * 2 is 6 and is taken before the body runs, so six passes raise n from 3 to 9 and
// leave i at 7. Counting up to 2147483647, the counter's last step wraps to -2147483648, which
// ends the loop after two passes. In the nested case a[i] becomes 1 + 2 + ... + i, and the while
// loop stops at a[4] = 10 with s = 1 + 3 + 6.
const Case loops[] = {
    {"for to: the counter ends one past the limit",
     R"(program l;
        var i, s : number;
        begin
          for i := 1 to 10 do s := s + i
        end.)",
     "i = 11\ns = 55\n"},
    {"for downto, and a for loop that does not run",
     R"(program l;
        var i, j, s, n : number;
        begin
          for i := 3 downto 1 do s := s * 10 + i;
          for j := 5 to 4 do n := n + 1
        end.)",
     "i = 0\nj = 5\ns = 321\nn = 0\n"},
    {"the limit is evaluated once; the body may change what it was computed from",
     R"(program l;
        var i, n, count : number;
        begin
          n := 3;
          for i := 1 to n * 2 do
          begin
            n := n + 1;
            count := count + 1
          end
        end.)",
     "i = 7\nn = 9\ncount = 6\n"},
    {"a for loop up to the largest integer ends when the counter wraps",
     R"(program l;
        var i, n : number;
        begin
          for i := 2147483646 to 2147483647 do n := n + 1
        end.)",
     "i = -2147483648\nn = 2\n"},
    {"nested loops, with a while loop whose condition reads an array",
     R"(program l;
        var i, j, s : number; a : array [1..5] of number;
        begin
          for i := 1 to 5 do
            for j := 1 to i do a[i] := a[i] + j;
          i := 1;
          while a[i] < 10 do
          begin
            s := s + a[i];
            i := i + 1
          end
        end.)",
     "i = 4\nj = 6\ns = 10\na[1..5] = 1 3 6 10 15\n"},
};

TEST(Programs, Loops) {
  for (const Case &c : loops) expect_finishes(c);
}

// Each c[i] adds b[i] to a[i - 10]: 10 + 4, 11 + 1 and 12 + 0. In the second case p[1] = 3, p[3] =
// 2 and p[2] = 1, so p[p[p[1]]] is 1 and x is 1 * 100 + 42.
const Case arrays[] = {
    {"arrays with any lower bound; element i is cell base + (i - low)",
     R"(program a;
        var i : number; a : array [0..4] of number; b, c : array [10..12] of number;
        begin
          for i := 0 to 4 do a[i] := (i - 2) * (i - 2);
          for i := 10 to 12 do begin b[i] := i; c[i] := b[i] + a[i - 10] end
        end.)",
     "i = 13\na[0..4] = 4 1 0 1 4\nb[10..12] = 10 11 12\nc[10..12] = 14 12 12\n"},
    {"a one-element array and element reads used as indexes",
     R"(program a;
        var one : array [7..7] of number; p : array [1..3] of number; x : number;
        begin
          one[7] := 42;
          p[1] := 3; p[3] := 2; p[2] := 1;
          x := p[p[p[1]]] * 100 + one[7]
        end.)",
     "one[7..7] = 42\np[1..3] = 3 1 2\nx = 142\n"},
};

TEST(Programs, Arrays) {
  for (const Case &c : arrays) expect_finishes(c);
}

// twice(a, a) makes x := x + 1 set a to 5, then y := y * 10 sets it to 50, because both formals
// write the same cell. fill sees t cleared on each call, so the first call sums 1 + 2 + 3 = 6 and
// the second sums 2 + 3 + 4 = 9. p(n) counts itself once and then calls p(n - 1) n times: that
// makes 2, then 5, then 1 + 3 * 5 = 16 calls for depth 3. The limit n + 0 is a computed value that
// each activation must keep.
const Case calls[] = {
    {"formals are bound by reference: swap changes the caller's variables",
     R"(program c;
        var a, b : number;
        procedure swap(x, y);
        var t : number;
        begin t := x; x := y; y := t end;
        begin
          a := 1; b := 2;
          swap(a, b)
        end.)",
     "a = 2\nb = 1\n"},
    {"one variable passed twice: both formals name it",
     R"(program c;
        var a : number;
        procedure twice(x, y);
        begin x := x + 1; y := y * 10 end;
        begin
          a := 4;
          twice(a, a)
        end.)",
     "a = 50\n"},
    {"a formal passed on reaches the original variable; a global seen directly too",
     R"(program c;
        var a, seen : number;
        procedure add2(v);
        begin v := v + 2; seen := a end;
        procedure four(w);
        begin add2(w); add2(w) end;
        begin
          four(a)
        end.)",
     "a = 4\nseen = 4\n"},
    {"locals and local arrays start at 0 on every call; a local passed by reference",
     R"(program c;
        var first, second, calls : number;
        procedure fill(out);
        var k : number; t : array [0..2] of number;
        begin
          calls := calls + 1;
          for k := 0 to 2 do t[k] := t[k] + k + calls;
          out := t[0] + t[1] + t[2]
        end;
        procedure outer(r);
        var local : number;
        begin fill(local); r := local end;
        begin
          outer(first);
          outer(second)
        end.)",
     "first = 6\nsecond = 9\ncalls = 2\n"},
    {"a call without arguments",
     R"(program c;
        var n : number;
        procedure bump;
        begin n := n + 1 end;
        begin bump; bump end.)",
     "n = 2\n"},
    {"recursion: factorial with the result passed back through a formal",
     R"(program r;
        var n, f : number;
        procedure fact(k, result);
        var k1, sub : number;
        begin
          if k <= 1 then result := 1
          else begin
            k1 := k - 1;
            fact(k1, sub);
            result := k * sub
          end
        end;
        begin
          n := 10;
          fact(n, f)
        end.)",
     "n = 10\nf = 3628800\n"},
    {"each call keeps its own triple values: a for limit survives recursive calls",
     R"(program r;
        var total, depth : number;
        procedure p(n);
        var k, m : number;
        begin
          total := total + 1;
          m := n - 1;
          for k := 1 to n + 0 do p(m)
        end;
        begin
          depth := 3;
          p(depth)
        end.)",
     "total = 16\ndepth = 3\n"},
};

TEST(Programs, CallsAndRecursion) {
  for (const Case &c : calls) expect_finishes(c);
}

}  // namespace
