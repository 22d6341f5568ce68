// Test fixture: a compilation as a new program finds it (every table and
// counter zero, then basicinit), with its listing captured in a string.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compiler/compilation.h"
#include "parser/actions.h"

// A value-initialised compilation after basicinit, listing into `listing`
// (which must outlive it), or nowhere when that is null.
inline std::unique_ptr<Compilation> fresh_compilation(std::string *listing) {
  auto c = std::make_unique<Compilation>();
  if (listing != nullptr) c->out.to_string(listing);
  basicinit(*c);
  return c;
}

class FreshTables : public ::testing::Test {
 protected:
  // Everything printed since the last call.
  std::string printed() {
    c.out.flush();
    std::string s;
    s.swap(out_);
    return s;
  }

  std::string out_;
  std::unique_ptr<Compilation> owner_ = fresh_compilation(&out_);
  Compilation &c = *owner_;
};
