// The JSON document of a compilation: procedures with their frames, and
// what it says of each triple's operands and jumps, which the playground
// reads instead of knowing the opcodes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "report/json.h"
#include "tests/run/compile.h"

namespace {

using Json = nlohmann::json;

Json document(const std::string &source) {
  return Json::parse(unitc::compile_json(runtest::compile(source)));
}

TEST(Json, ProceduresAndTheirFrames) {
  Json doc = document(R"(program j;
    var g : number;
    procedure first(a, b);
    var t : number; w : array [3..5] of number;
    begin t := a; a := b; b := t end;
    procedure second;
    begin g := 1 end;
    begin first(g, g); second end.)");
  ASSERT_EQ(doc["procedures"].size(), 2u);
  const Json &first = doc["procedures"][0];
  EXPECT_EQ(first["name"], "first");
  EXPECT_EQ(first["entry"], 1);
  EXPECT_EQ(first["num_args"], 2);
  EXPECT_EQ(first["local_space"], 4);  // t and three elements of w
  struct {
    const char *name, *kind;
    int base, size, low, nesting;
  } frame[] = {
      {"a", "formal", 1, 0, 0, 2},
      {"b", "formal", 2, 0, 0, 2},
      {"t", "variable", 3, 0, 0, 2},
      {"w", "variable", 4, 3, 3, 2},
  };
  ASSERT_EQ(first["frame"].size(), std::size(frame));
  for (std::size_t k = 0; k < std::size(frame); ++k) {
    SCOPED_TRACE(frame[k].name);
    const Json &s = first["frame"][k];
    EXPECT_EQ(s["name"], frame[k].name);
    EXPECT_EQ(s["kind"], frame[k].kind);
    EXPECT_EQ(s["base"], frame[k].base);
    EXPECT_EQ(s["size"], frame[k].size);
    EXPECT_EQ(s["low"], frame[k].low);
    EXPECT_EQ(s["nesting"], frame[k].nesting);
  }
  const Json &second = doc["procedures"][1];
  EXPECT_EQ(second["name"], "second");
  EXPECT_EQ(second["num_args"], 0);
  EXPECT_EQ(second["frame"].size(), 0u);
  // The second procedure's code follows the first's "RET".
  EXPECT_EQ(doc["code"][second["entry"].get<int>() - 2]["opcode"], "RET");
}

// What any compiled table must show of its operands' roles and its jumps.
void expect_consistent_roles(const Json &doc) {
  const Json &code = doc["code"];
  auto triple = [&](int t) -> const Json & { return code.at(static_cast<std::size_t>(t - 1)); };
  std::set<int> entries;
  for (const Json &p : doc["procedures"]) entries.insert(p["entry"].get<int>());
  for (const Json &x : code) {
    SCOPED_TRACE(x.dump());
    int target = x["target"];
    for (const char *which : {"first", "second"}) {
      const Json &o = x[which];
      std::string role = o["role"];
      int value = o["value"];
      if (role == "value" && o["prefix"] == " ") {
        // A value read is produced by a triple that yields one, before it.
        ASSERT_LT(value, 0);
        EXPECT_LT(-value, x["triple"].get<int>());
        EXPECT_TRUE(triple(-value)["yields"].get<bool>());
      } else if (role == "cell" || role == "reference" || role == "array") {
        EXPECT_TRUE(o["prefix"] == "M" || o["prefix"] == "S");
      } else if (role == "target") {
        EXPECT_EQ(target, -value);
      } else if (role == "entry") {
        EXPECT_TRUE(entries.count(-value));
      } else if (role == "none") {
        EXPECT_EQ(value, 0);
      }
    }
    if (target != 0) {
      EXPECT_GE(target, 1);
      EXPECT_LE(static_cast<std::size_t>(target), code.size());
    }
  }
}

std::string read_file(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Json, OperandRolesAndJumpTargetsHoldTogether) {
  for (const auto &entry : std::filesystem::directory_iterator(UNITC_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".u") continue;
    SCOPED_TRACE(entry.path().filename().string());
    expect_consistent_roles(Json::parse(unitc::compile_json(runtest::compile(read_file(entry.path())))));
  }
}

// The roles that tell one use of a number from another: a literal and a
// call's counts stay numbers; a "_" takes its role from the triple before.
TEST(Json, RolesWhereANumberOrAReferenceLooksTheSame) {
  Json doc = document(R"(program r;
    var a : array [1..2] of number; i : number;
    procedure p(x); begin x := 0 end;
    begin
      a[1] := 7;
      while i < 2 do begin p(i); i := i + 2 end
    end.)");
  std::vector<std::string> got;
  for (const Json &x : doc["code"])
    got.push_back(x["opcode"].get<std::string>() + " " + x["first"]["role"].get<std::string>() + " " +
                  x["second"]["role"].get<std::string>() + " " + std::to_string(x["target"].get<int>()));
  std::vector<std::string> want = {
      "CON number none 0",     // 1  0
      ":= cell value 0",       // 2  x := 0
      "RET none none 0",       // 3
      "CON number none 0",     // 4  1
      "CON number none 0",     // 5  7
      "[]= array value 0",     // 6  a[1] :=
      "_ value none 0",        // 7  ... 7
      "CON number none 0",     // 8  2
      "- value value 0",       // 9  i - 2
      "JNM value target 17",   // 10 leave the loop
      "ARG reference none 0",  // 11
      "CALL number number 0",  // 12 one argument, no local cells
      "_ entry none 0",        // 13 p's entry
      "+ value value 0",       // 14
      ":= cell value 0",       // 15
      "JUMP target none 8",    // 16 back to the test
      "RET none none 0",       // 17
  };
  EXPECT_EQ(got, want);
}

}  // namespace
