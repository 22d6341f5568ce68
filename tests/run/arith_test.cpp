// Division by a constant without a division instruction must give exactly
// what "/" and "%" give: checked against the division itself for every
// divisor shape (small, powers of two, large, negative, the smallest
// integer) over the dividends where rounding goes wrong first.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "runner/arith.h"

namespace {

using unitc::runner::Arith;
using unitc::runner::DivK;

std::vector<std::int32_t> dividends_for(std::int32_t k) {
  std::vector<std::int32_t> xs = {0, 1, -1, INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX - 1};
  // Around multiples of k, where a quotient one off shows first.
  for (std::int64_t m : {std::int64_t{1}, std::int64_t{2}, std::int64_t{INT_MAX} / (k < 0 ? -std::int64_t{k} : k)}) {
    for (std::int64_t base : {m * k, -m * k}) {
      for (int d = -2; d <= 2; ++d) {
        std::int64_t x = base + d;
        if (x >= INT_MIN && x <= INT_MAX) xs.push_back(static_cast<std::int32_t>(x));
      }
    }
  }
  std::mt19937 random(static_cast<std::uint32_t>(k));
  for (int n = 0; n < 2000; ++n) xs.push_back(static_cast<std::int32_t>(random()));
  return xs;
}

TEST(Arithmetic, DivisionByAConstantMatchesDivision) {
  std::vector<std::int32_t> divisors = {2, 3, 7, 10, 16, 1000003, 65536, 2147483647, INT_MIN,
                                        -2, -3, -7, -1024, -1000003, -2147483647};
  std::mt19937 random(42);
  for (int n = 0; n < 200; ++n) {
    auto k = static_cast<std::int32_t>(random());
    if (k < -1 || k > 1) divisors.push_back(k);
  }
  for (std::int32_t k : divisors) {
    unitc::runner::Divisor d = unitc::runner::make_divisor(k);
    for (std::int32_t x : dividends_for(k)) {
      std::int32_t q = 0, r = 0;
      ASSERT_TRUE(unitc::runner::arith<Arith::div>(x, k, q));
      ASSERT_TRUE(unitc::runner::arith<Arith::mod>(x, k, r));
      ASSERT_EQ(unitc::runner::divide_by<DivK::div>(x, d), q) << x << " / " << k;
      ASSERT_EQ(unitc::runner::divide_by<DivK::mod>(x, d), r) << x << " % " << k;
    }
  }
}

}  // namespace
