// A generator of runnable programs for the tests that run many: every kind
// of operand the decoder tells apart (globals and constants, locals,
// formals, values computed just before or earlier) in every place an
// instruction has one, in the main program and in procedures that call
// each other and themselves, over arrays, in loops of both kinds.
#pragma once
#include <random>
#include <string>
#include <vector>

namespace runtest {

// What a statement may name where it stands.
struct Array {
  std::string name;
  int low;  // each has four elements
};

struct Scope {
  std::vector<std::string> vars;
  std::vector<Array> arrays;
  std::vector<std::string> calls;  // whole call statements
};

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::string program() {
    // p calls itself only a few levels deep; the depth limit still ends
    // some runs, when a loop keeps the guard open.
    Scope p{{"f1", "f2", "l1", "l2", "g1", "g2"},
            {{"la", 0}, {"ga", 1}},
            {"if f1 < 3 then p(l1, f2)", "if l2 > 0 then p(f1, l2)", "if g1 < 2 then p(g1, l1)"}};
    Scope q{{"h", "k", "g2", "g3"}, {{"qa", 2}, {"ga", 1}}, {"p(h, k)", "p(k, g3)", "p(g1, h)"}};
    Scope m{{"g1", "g2", "g3"}, {{"ga", 1}}, {"p(g1, g2)", "p(g3, g1)", "q(g2)", "q(g3)"}};
    return "program gen;\n"
           "var g1, g2, g3 : number; ga : array [1..4] of number;\n"
           "procedure p(f1, f2);\n"
           "var l1, l2 : number; la : array [0..3] of number;\n"
           "begin\n  l1 := f1 + 1; l2 := f2 - 1;\n" +
           statements(p) +
           "  ; g2 := g2 + la[0] - la[1] + la[2] * la[3]\n"
           "end;\n"
           "procedure q(h);\n"
           "var k : number; qa : array [2..5] of number;\n"
           "begin\n  k := h * 2;\n" +
           statements(q) +
           "  ; g3 := qa[2] - qa[3] + qa[4] * qa[5] + k\n"
           "end;\n"
           "begin\n  g1 := " + small() + "; g2 := " + small() + "; g3 := " + small() + ";\n" +
           // Both procedures run before anything can stop the run.
           "  p(g1, g2); q(g3);\n" + statements(m) +
           "end.\n";
  }

 private:
  int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  std::string pick(const std::vector<std::string> &from) { return from[below(static_cast<int>(from.size()))]; }
  std::string small() { return std::to_string(below(10)); }

  std::string leaf(const Scope &s) {
    int c = below(20);
    if (c < 4) return small();
    if (c < 5) return std::to_string(2 + below(15));  // a divisor of 2 or more
    if (c < 7) return element(s);
    return pick(s.vars);
  }

  // An element of an array: at a constant index inside it, at a variable
  // or at a computed index.
  std::string element(const Scope &s) {
    const Array &a = s.arrays[below(static_cast<int>(s.arrays.size()))];
    int c = below(4);
    std::string index = c < 2 ? std::to_string(a.low + below(4)) : c == 2 ? pick(s.vars) : expression(s, 1);
    return a.name + "[" + index + "]";
  }

  std::string expression(const Scope &s, int depth) {
    if (depth <= 0 || below(10) < 3) return leaf(s);
    static const char *const ops[] = {"+", "-", "*", "/", "%"};
    int op = below(5);
    // Half the divisors are constants, which never divide by zero.
    std::string right = op >= 3 && below(2) ? std::to_string(2 + below(15)) : expression(s, depth - 1);
    return "(" + expression(s, depth - 1) + " " + ops[op] + " " + right + ")";
  }

  std::string condition(const Scope &s) {
    static const char *const relations[] = {"=", "<>", "<", "<=", ">", ">="};
    return expression(s, below(3)) + " " + relations[below(6)] + " " + expression(s, below(3));
  }

  // The relation that holds with its sides swapped.
  static std::string mirrored(const std::string &relation) {
    if (relation == "<") return ">";
    if (relation == "<=") return ">=";
    if (relation == ">") return "<";
    if (relation == ">=") return "<=";
    return relation;
  }

  std::string statement(const Scope &s, int depth) {
    int c = below(100);
    if (depth <= 0 || c < 35) {
      if (below(5) == 0)
        return element(s) + " := " + expression(s, below(3));
      return pick(s.vars) + " := " + expression(s, below(3));
    }
    if (c < 48) return "if " + condition(s) + " then " + statement(s, depth - 1);
    if (c < 58) return "if " + condition(s) + " then " + statement(s, depth - 1) + " else " + statement(s, depth - 1);
    if (c < 63) return "while " + condition(s) + " do " + statement(s, depth - 1);
    if (c < 68) {
      // A test of two variables or constants: the jump back runs it at once.
      std::string v = pick(s.vars);
      std::string bound = below(3) ? pick(s.vars) : small();
      bool up = below(2);
      static const char *const up_relations[] = {"<", "<=", "<>", "="};
      static const char *const down_relations[] = {">", ">=", "<>", "="};
      std::string relation = (up ? up_relations : down_relations)[below(4)];
      bool bound_left = below(2);
      if (bound_left) relation = mirrored(relation);
      std::string test = bound_left ? bound + " " + relation + " " + v : v + " " + relation + " " + bound;
      return "while " + test + " do begin " + statement(s, depth - 1) + "; " + v + " := " + v +
             (up ? " + 1" : " - 1") + " end";
    }
    if (c < 83)
      return "for " + pick(s.vars) + " := " + expression(s, below(3)) + (below(2) ? " to " : " downto ") +
             expression(s, below(3)) + " do " + statement(s, depth - 1);
    if (c < 90) return pick(s.calls);
    return "begin " + statement(s, depth - 1) + "; " + statement(s, depth - 1) + " end";
  }

  std::string statements(const Scope &s) {
    std::string text;
    int n = 1 + below(4);
    for (int k = 0; k < n; ++k) text += "  " + statement(s, 2) + (k + 1 < n ? ";\n" : "\n");
    return text;
  }

  std::mt19937 rng_;
};

}  // namespace runtest
