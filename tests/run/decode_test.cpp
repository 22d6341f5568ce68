// What the decoder makes of typical code: which triples each stream joins
// into one instruction, and which operand forms it picks. Runs cannot show
// a lost join (the triples still run one by one, to the same values), so
// these cases name the instructions.
#include <gtest/gtest.h>

#include <string>

#include "runner/dump.h"
#include "runner/program.h"
#include "tests/run/compile.h"

namespace {

using unitc::runner::Instr;

// A stream's instructions from pc `from` up to its first "ret", each as
// its name, and "*weight" when it stands for more than one counted triple.
std::string names(const std::vector<Instr> &stream, std::int32_t from) {
  std::string text;
  for (std::size_t pc = static_cast<std::size_t>(from); pc < stream.size(); ++pc) {
    const Instr &i = stream[pc];
    if (!text.empty()) text += ' ';
    text += unitc::runner::op_names[i.op];
    if (i.weight != 1) {
      text += '*';
      text += std::to_string(i.weight);
    }
    if (i.op == unitc::runner::ret) break;
  }
  return text;
}

struct Case {
  const char *why;
  const char *declarations;  // globals, and at most one procedure
  const char *statements;    // of the procedure when there is one, else of the main program
  const char *plain;         // that unit's plain stream
  const char *fused;         // and its fused stream
};

const Case cases[] = {
    {"an assignment of a sum is one instruction; alone, the sum leaves its value in the register",
     "var x, y, z : number;", "x := y + z",
     "arith_add_abs_abs_abs move_acc_abs ret", "arith_add_abs_abs_abs*2 ret"},
    {"a comparison and its conditional jump are one instruction",
     "var x, y : number;", "if x < y then x := y",
     "arith_sub_abs_abs_abs testj_jnm_acc move_abs_abs ret", "cmpj_jnm_abs_abs*2 move_abs_abs ret"},
    {"a comparison whose right side is computed tests it from the register",
     "var x, y : number;", "if x < y * 2 then x := y",
     "arith_mul_abs_abs_abs arith_sub_abs_acc_abs testj_jnm_acc move_abs_abs ret",
     "arith_mul_abs_abs_abs cmpj_jnm_abs_acc*2 move_abs_abs ret"},
    {"a while loop's jump back runs its test at once",
     "var i, n : number;", "while i < n do i := i + 1",
     "arith_sub_abs_abs_abs testj_jnm_acc arith_add_abs_abs_abs move_acc_abs jump ret",
     "cmpj_jnm_abs_abs*2 arith_add_abs_abs_abs*2 jtest_jnm_abs_abs*3 ret"},
    {"a for loop's step, jump back, test and exit are one instruction",
     "var i, s : number;", "for i := 1 to 3 do s := s + i",
     "move_abs_abs arith_sub_abs_abs_abs testj_jm_acc arith_add_abs_abs_abs move_acc_abs step_up_abs jump ret",
     "move_abs_abs cmpj_jm_abs_abs*2 arith_add_abs_abs_abs*2 forstep_up_abs_abs*4 ret"},
    {"the ARGs of a call and the call are one instruction",
     "var a, b : number; procedure p(x, y); begin x := y end;", "p(a, b)",
     "arg arg call ret", "call*3 ret"},
    {"in a procedure: formals by reference, locals in the frame, a downto step",
     "var g : number; procedure p(f); var l : number; begin for l := f downto 1 do g := g + l end;", "",
     "move_ref_frame arith_sub_abs_frame_frame testj_jp_acc arith_add_abs_frame_frame move_acc_abs step_down_frame "
     "jump ret",
     "move_ref_frame cmpj_jp_abs_frame*2 arith_add_abs_frame_abs*2 forstep_down_abs_frame*4 ret"},
    {"in a procedure: division by a constant multiplies, and stores into a formal",
     "var g : number; procedure p(f); begin f := f / 4 end;", "",
     "divk_div_ref_frame move_acc_ref ret", "divk_div_ref_ref*2 ret"},
    {"in a procedure: a local array stored and loaded at a formal's index",
     "var g : number; procedure p(f); var a : array [1..3] of number; begin a[f] := 5; g := a[f] end;", "",
     "store_frame_ref_abs load_frame_ref_frame move_acc_abs ret", "store_frame_ref_abs load_frame_ref_abs*2 ret"},
};

TEST(Decode, JoinsAndOperandForms) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    bool in_procedure = std::string(c.statements).empty();
    std::string source = std::string("program d;\n") + c.declarations + "\nbegin " +
                         (in_procedure ? "" : c.statements) + " end.\n";
    unitc::Result compiled = runtest::compile(source);
    ASSERT_TRUE(compiled.runnable) << source;
    unitc::runner::Program p = unitc::runner::decode(compiled);
    const unitc::runner::Routine &u = p.routines[in_procedure ? 1 : 0];
    EXPECT_EQ(names(p.plain, u.plain_entry), c.plain) << unitc::runner::dump_program(p);
    EXPECT_EQ(names(p.fused, u.fused_entry), c.fused) << unitc::runner::dump_program(p);
  }
}

}  // namespace

namespace {

// The dump shows each unit's entries and both streams, one instruction a
// line with its name, first triple and weight.
TEST(Decode, DumpShowsBothStreams) {
  std::string dump = unitc::dump_decoded(runtest::compile(R"(program d;
    var x, y : number;
    procedure p(f); begin f := f + 1 end;
    begin x := y * 3; p(x) end.)"));
  EXPECT_NE(dump.find("main program: triple "), std::string::npos) << dump;
  EXPECT_NE(dump.find("procedure p: triple 1,"), std::string::npos) << dump;
  EXPECT_NE(dump.find("plain (8 instructions)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("fused (5 instructions)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("  arith_mul_abs_abs_abs    t6     w2   a=1 b=3 d=0"), std::string::npos) << dump;
  // The call stands for its ARG too, and enters p at p's fused entry.
  EXPECT_NE(dump.find("  call                     t8     w2   a=3 "), std::string::npos) << dump;
}

}  // namespace
