// Test fixture: the symbol table and the code table as a new program finds
// them, with the listing captured instead of printed.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "codegen/code.h"
#include "driver/output.h"
#include "symbols/symtab.h"

class FreshTables : public ::testing::Test {
 protected:
  void SetUp() override {
    symtab_clear();
    code_clear();
    basicinit();
    out_to_string(&out_);
  }
  void TearDown() override { out_to_stdout(); }

  // Everything printed since the last call.
  std::string printed() {
    out_flush();
    std::string s;
    s.swap(out_);
    return s;
  }

  std::string out_;
};
