// The arithmetic of a running program: 32-bit two's complement that wraps,
// and the six tests of the conditional jumps.
#pragma once
#include <cstdint>
#include <limits>

#include "instructions.h"

namespace unitc::runner {

// Wrapping is done in unsigned arithmetic, where it is defined.
inline std::int32_t wrap_add(std::int32_t x, std::int32_t y) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y));
}
inline std::int32_t wrap_sub(std::int32_t x, std::int32_t y) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(y));
}
inline std::int32_t wrap_mul(std::int32_t x, std::int32_t y) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(y));
}

// x op y into r; false when y is 0 for "/" and "%" (r is then untouched).
// "/" truncates toward zero and "%" takes the sign of the dividend; the
// smallest integer divided by -1 is itself, with remainder 0, where C++
// would overflow.
template <Arith O>
inline bool arith(std::int32_t x, std::int32_t y, std::int32_t &r) {
  if constexpr (O == Arith::add) {
    r = wrap_add(x, y);
  } else if constexpr (O == Arith::sub) {
    r = wrap_sub(x, y);
  } else if constexpr (O == Arith::mul) {
    r = wrap_mul(x, y);
  } else {
    if (y == 0) return false;
    if (y == -1) {
      r = O == Arith::div ? wrap_sub(0, x) : 0;
    } else {
      r = O == Arith::div ? x / y : x % y;
    }
  }
  return true;
}

// Division by a constant k with |k| >= 2, without a division instruction:
// the quotient of the magnitudes is the high half of the magnitude times
// ceil(2^64 / |k|), which is exact for every 32-bit magnitude (Lemire, Kaser
// and Kurz, "Faster remainder by direct computation", 2019). The signs are
// then applied as "/" and "%" apply them.
struct Divisor {
  std::uint64_t reciprocal = 0;
  std::uint32_t magnitude = 0;
  bool negative = false;
};

inline Divisor make_divisor(std::int32_t k) {
  Divisor d;
  d.negative = k < 0;
  d.magnitude = d.negative ? 0u - static_cast<std::uint32_t>(k) : static_cast<std::uint32_t>(k);
  d.reciprocal = UINT64_MAX / d.magnitude + 1;
  return d;
}

template <DivK O>
inline std::int32_t divide_by(std::int32_t x, const Divisor &d) {
  __extension__ using wide = unsigned __int128;
  std::uint32_t n = x < 0 ? 0u - static_cast<std::uint32_t>(x) : static_cast<std::uint32_t>(x);
  auto q = static_cast<std::uint32_t>((static_cast<wide>(d.reciprocal) * n) >> 64);
  if constexpr (O == DivK::div) {
    return static_cast<std::int32_t>((x < 0) != d.negative ? 0u - q : q);
  } else {
    std::uint32_t r = n - q * d.magnitude;
    return static_cast<std::int32_t>(x < 0 ? 0u - r : r);
  }
}

// Whether a conditional jump is taken on the tested value v.
template <Cond C>
inline bool taken(std::int32_t v) {
  if constexpr (C == Cond::jz) return v == 0;
  else if constexpr (C == Cond::jnz) return v != 0;
  else if constexpr (C == Cond::jm) return v < 0;
  else if constexpr (C == Cond::jnm) return v >= 0;
  else if constexpr (C == Cond::jp) return v > 0;
  else return v <= 0;
}

// The same test for a condition known only at run time (the trace).
inline bool taken(Cond c, std::int32_t v) {
  switch (c) {
    case Cond::jz: return taken<Cond::jz>(v);
    case Cond::jnz: return taken<Cond::jnz>(v);
    case Cond::jm: return taken<Cond::jm>(v);
    case Cond::jnm: return taken<Cond::jnm>(v);
    case Cond::jp: return taken<Cond::jp>(v);
    case Cond::jnp: return taken<Cond::jnp>(v);
  }
  return false;
}

}  // namespace unitc::runner
