// libFuzzer target: runs code tables that a caller built or changed.
// unitc::run() takes a compilation's Result, a plain struct whose tables a
// caller may fill in or alter at will; whatever they hold, a run must end
// with an outcome (never a read outside its memory, never undefined
// behaviour), and the traced run must end as the untraced one does.
//
// An input is a source program, then a NUL byte, then changes to make to
// its compiled tables, eight bytes each (see apply()). A program with
// errors is run too, as if it had none: its ERROR triples are then there.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz/run_both_ways.h"
#include "unitc/unitc.h"

namespace {

// The bytes of one change: what to change, which entry, and the new value
// (a number chosen among those that lie at the edges, or the raw one).
struct Change {
  std::uint8_t what;
  std::uint16_t which;
  std::uint8_t pick;
  std::int32_t raw;
};

Change change_at(const std::uint8_t *p) {
  Change c;
  c.what = p[0];
  c.which = static_cast<std::uint16_t>(p[1] | p[2] << 8);
  c.pick = p[3];
  std::uint32_t raw = 0;
  std::memcpy(&raw, p + 4, 4);
  c.raw = static_cast<std::int32_t>(raw);
  return c;
}

std::int32_t value_of(const Change &c, int n) {
  switch (c.pick % 12) {
    case 0: return 0;
    case 1: return 1;
    case 2: return -1;
    case 3: return INT_MIN;
    case 4: return INT_MAX;
    case 5: return n;                          // the last triple
    case 6: return n + 1;                      // just past it
    case 7: return -(c.which % (n + 2));       // a triple, as an operand names it
    case 8: return c.which % (n + 2);          // a triple's number, or a cell
    case 9: return static_cast<std::int32_t>(c.raw % 70000);
    default: return c.raw;
  }
}

char prefix_of(std::int32_t v) {
  static const char prefixes[] = {' ', 'M', 'S', '-', '\0'};
  return prefixes[static_cast<std::uint32_t>(v) % 5];
}

void change_symbol(unitc::Symbol &s, int field, std::int32_t v) {
  switch (field) {
    case 0: s.base = v; break;
    case 1: s.size = v; break;
    case 2: s.low = v; break;
    default: s.kind = static_cast<unitc::SymbolKind>(static_cast<std::uint32_t>(v) % 7); break;
  }
}

// Makes one change to the tables.
void apply(unitc::Result &r, const Change &c) {
  int n = static_cast<int>(r.code.size());
  std::int32_t v = value_of(c, n);
  unsigned what = c.what % 16;
  if (what < 6 && n > 0) {
    unitc::Triple &t = r.code[c.which % n];
    switch (what) {
      case 0: t.opcode = static_cast<unitc::Opcode>(static_cast<std::uint32_t>(v) % 32); break;
      case 1: t.first.prefix = prefix_of(v); break;
      case 2: t.first.value = v; break;
      case 3: t.second.prefix = prefix_of(v); break;
      case 4: t.second.value = v; break;
      default: r.code.erase(r.code.begin() + c.which % n); break;
    }
    return;
  }
  if (what == 6) {
    r.main_entry = v;
    return;
  }
  if (what < 10 && !r.procedures.empty()) {
    unitc::Procedure &p = r.procedures[c.which % r.procedures.size()];
    if (what == 7) p.entry = v;
    if (what == 8) p.num_args = v;
    if (what == 9) p.local_space = v;
    return;
  }
  if (what < 14 && !r.globals.empty()) {
    change_symbol(r.globals[c.which % r.globals.size()], what - 10, v);
    return;
  }
  if (!r.procedures.empty()) {
    unitc::Procedure &p = r.procedures[c.which % r.procedures.size()];
    if (!p.frame.empty()) change_symbol(p.frame[(c.which >> 8) % p.frame.size()], c.pick >> 4, v);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const void *nul = std::memchr(data, 0, size);
  std::size_t source_size = nul ? static_cast<const std::uint8_t *>(nul) - data : size;
  std::string_view source(reinterpret_cast<const char *>(data), source_size);
  unitc::Result r = unitc::compile(unitc::Source::bytes(source), unitc::ListingSink::none());
  r.runnable = true;
  for (std::size_t at = source_size + 1; at + 8 <= size; at += 8) apply(r, change_at(data + at));
  run_both_ways(r);
  return 0;
}
