// The algebra of units as products of base units (see dimension.h).
#include "units/dimension.h"

#include <algorithm>

namespace {

// add + e * power, wrapping at 32 bits rather than overflowing: only a
// program built to do so reaches such exponents.
int scaled(int e, int power, int add) {
  return static_cast<int>(static_cast<unsigned>(add) + static_cast<unsigned>(e) * static_cast<unsigned>(power));
}

}  // namespace

Dimension base_dimension(int base) { return Dimension{UnitFactor{base, 1}}; }

Dimension combine(const Dimension &a, const Dimension &b, int power) {
  Dimension out;
  out.reserve(a.size() + b.size());
  auto i = a.begin(), j = b.begin();
  while (i != a.end() || j != b.end()) {
    if (j == b.end() || (i != a.end() && i->base < j->base)) {
      out.push_back(*i++);
    } else if (i == a.end() || j->base < i->base) {
      out.push_back(UnitFactor{j->base, scaled(j->exponent, power, 0)});
      ++j;
    } else {
      int e = scaled(j->exponent, power, i->exponent);
      if (e != 0) out.push_back(UnitFactor{i->base, e});
      ++i;
      ++j;
    }
  }
  return out;
}

std::string format_dimension(const Dimension &d, const std::function<std::string(int)> &name) {
  if (d.empty()) return "number";
  std::vector<std::pair<std::string, int>> factors;
  for (const UnitFactor &f : d) factors.emplace_back(name(f.base), f.exponent);
  std::sort(factors.begin(), factors.end());
  std::string up, down;
  for (const auto &[text, e] : factors) {
    std::string &to = e > 0 ? up : down;
    long long n = e > 0 ? e : -static_cast<long long>(e);
    if (e > 0 && !to.empty()) to += '*';
    if (e < 0) to += '/';
    to += text;
    if (n != 1) to += '^' + std::to_string(n);
  }
  return (up.empty() ? "1" : up) + down;
}
