// Compiled programs written as data: a code table in the listing's own
// format, with the symbols a compilation would report beside it.
#pragma once
#include <string>
#include <vector>

#include "unitc/unitc.h"

namespace runtest {

struct Table {
  unitc::Result result;

  Table();
  // Triples as the listing prints them ("%4d: %-8s %c%-3d %c%-3d"), one per
  // line, numbered from 1 in order; other lines are ignored. Each triple's
  // span starts at line 100 + its number, column 1, unless line() says.
  Table &code(const std::string &listing);
  Table &main_at(int entry);
  Table &unit(const std::string &name);
  // A global variable (size 0) or array, in declaration order.
  Table &var(const std::string &name, int base, const std::string &unit = "number");
  Table &array(const std::string &name, int base, int low, int size, const std::string &unit = "number");
  // A procedure: its entry, formals and local cells; `frame` lists its
  // local arrays (formals and simple locals need no entry).
  Table &proc(const std::string &name, int entry, int args, int locals,
              std::vector<unitc::Symbol> frame = {});
  Table &line(int triple, int line, int column);
  Table &not_runnable();

  static unitc::Symbol local_array(const std::string &name, int base, int low, int size);
  operator const unitc::Result &() const { return result; }
};

}  // namespace runtest
