/*
 * Builds a unitc::Result by hand for runtime tests. The constructor seeds the globals with the
 * "number" unit at index 1. Each chained call appends to the result, so call order fixes every
 * later symbol's 1-based index. code() parses listing text into triples, and line() may only
 * retarget triples that code() has already added.
 */
#include "tests/run/table.h"

#include <cstdlib>
#include <sstream>

namespace runtest {
namespace {

// A text that names no opcode aborts the test program rather than yielding a triple.
unitc::Opcode opcode_of(const std::string &text) {
  for (int k = 0; k < unitc::OPCODE_COUNT; ++k) {
    auto op = static_cast<unitc::Opcode>(k);
    if (text == unitc::opcode_name(op)) return op;
  }
  std::abort();
}

std::string trim(const std::string &s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Reads "%c%-3d " at `pos`, leaving `pos` after the field and its space.
unitc::Operand operand_at(const std::string &line, size_t &pos) {
  unitc::Operand o;
  o.prefix = line[pos];
  // For "M1   " at 15: the prefix is 'M', the digits end at 17, and pos becomes 16 + 3 + 1 = 20.
  // An empty digit run reads as 0, and longer numbers widen the field.
  size_t start = pos + 1, end = start;
  while (end < line.size() && (line[end] == '-' || (line[end] >= '0' && line[end] <= '9'))) ++end;
  o.value = std::atoi(line.substr(start, end - start).c_str());
  pos = start + std::max<size_t>(3, end - start) + 1;
  return o;
}

}  // namespace

Table::Table() {
  unitc::Symbol number;
  number.kind = unitc::SymbolKind::unit;
  number.name = number.normalized = number.unit = "number";
  number.index = 1;
  number.nesting = 1;
  result.globals.push_back(number);
  result.runnable = true;
}

Table &Table::code(const std::string &listing) {
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    // Skips blank lines and any line whose fifth character is not the ':' that "%4d: " puts there.
    if (line.size() < 16 || line[4] != ':') continue;
    unitc::Triple t;
    t.opcode = opcode_of(trim(line.substr(6, 8)));
    size_t pos = 15;
    t.first = operand_at(line, pos);
    // Pads with spaces so a line cut off after the first operand still reads a second one, as ' '
    // with value 0.
    line.resize(std::max(line.size(), pos + 1), ' ');
    t.second = operand_at(line, pos);
    // Triples are numbered by the order they are accepted, not by the printed number, and a second
    // code() call continues the count.
    int number = static_cast<int>(result.code.size()) + 1;
    t.listed_line = 100 + number;
    t.line = 100 + number;
    t.span.begin = {100 + number, 1};
    t.span.end = {100 + number, 2};
    result.code.push_back(t);
  }
  // Main defaults to triple 1 only when main_at() has not set it.
  if (result.main_entry == 0) result.main_entry = 1;
  return *this;
}

Table &Table::main_at(int entry) {
  result.main_entry = entry;
  return *this;
}

Table &Table::unit(const std::string &name) {
  unitc::Symbol s;
  s.kind = unitc::SymbolKind::unit;
  s.name = name;
  s.normalized = s.unit = name;
  s.nesting = 1;
  s.index = static_cast<int>(result.globals.size()) + 1;
  result.globals.push_back(s);
  return *this;
}

Table &Table::var(const std::string &name, int base, const std::string &unit) {
  return array(name, base, 0, 0, unit);
}

Table &Table::array(const std::string &name, int base, int low, int size, const std::string &unit) {
  unitc::Symbol s;
  s.kind = unitc::SymbolKind::variable;
  s.name = s.normalized = name;
  s.unit = unit;
  s.nesting = 1;
  s.base = base;
  s.size = size;
  s.low = low;
  s.index = static_cast<int>(result.globals.size()) + 1;
  result.globals.push_back(s);
  return *this;
}

Table &Table::proc(const std::string &name, int entry, int args, int locals,
                   std::vector<unitc::Symbol> frame) {
  unitc::Procedure p;
  p.name = name;
  p.entry = entry;
  p.num_args = args;
  p.local_space = locals;
  p.frame = std::move(frame);
  result.procedures.push_back(p);
  return *this;
}

Table &Table::line(int triple, int line, int column) {
  result.code[triple - 1].span.begin = {line, column};
  result.code[triple - 1].listed_line = line;
  return *this;
}

Table &Table::not_runnable() {
  result.runnable = false;
  return *this;
}

unitc::Symbol Table::local_array(const std::string &name, int base, int low, int size) {
  unitc::Symbol s;
  s.kind = unitc::SymbolKind::variable;
  s.name = s.normalized = name;
  s.unit = "number";
  s.nesting = 2;
  s.base = base;
  s.size = size;
  s.low = low;
  return s;
}

}  // namespace runtest
