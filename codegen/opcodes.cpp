// The opcode table: each opcode's listing text and the roles of its
// operands, in one place that every reader of triples consults.
#include "unitc/unitc.h"

namespace unitc {
namespace {

using R = OperandRole;

// One row per opcode, in the order of the enumeration (checked below).
// opcode       name     first      second     continued  yields
constexpr OpcodeInfo opcode_table[OPCODE_COUNT] = {
    {Opcode::none, "", R::none, R::none, R::none, false},
    {Opcode::con, "CON", R::number, R::none, R::none, true},
    {Opcode::add, "+", R::value, R::value, R::none, true},
    {Opcode::sub, "-", R::value, R::value, R::none, true},
    {Opcode::mul, "*", R::value, R::value, R::none, true},
    {Opcode::div, "/", R::value, R::value, R::none, true},
    {Opcode::mod, "%", R::value, R::value, R::none, true},
    {Opcode::load_elem, "=[]", R::array, R::value, R::none, true},     // the index in second
    {Opcode::assign, ":=", R::cell, R::value, R::none, false},
    {Opcode::store_elem, "[]=", R::array, R::value, R::value, false},  // the value stored in the "_"
    {Opcode::cont, "_", R::none, R::none, R::none, false},             // roles from the triple before
    {Opcode::arg, "ARG", R::reference, R::none, R::none, false},
    {Opcode::call, "CALL", R::number, R::number, R::entry, false},     // arguments, local cells
    {Opcode::ret, "RET", R::none, R::none, R::none, false},
    {Opcode::jump, "JUMP", R::target, R::none, R::none, false},
    {Opcode::jz, "JZ", R::value, R::target, R::none, false},
    {Opcode::jnz, "JNZ", R::value, R::target, R::none, false},
    {Opcode::jm, "JM", R::value, R::target, R::none, false},
    {Opcode::jnm, "JNM", R::value, R::target, R::none, false},
    {Opcode::jp, "JP", R::value, R::target, R::none, false},
    {Opcode::jnp, "JNP", R::value, R::target, R::none, false},
    {Opcode::inc, "++", R::cell, R::none, R::none, false},
    {Opcode::dec, "--", R::cell, R::none, R::none, false},
    {Opcode::error, "ERROR", R::none, R::none, R::none, false},
};

constexpr bool rows_in_enumeration_order() {
  for (int k = 0; k < OPCODE_COUNT; ++k)
    if (static_cast<int>(opcode_table[k].opcode) != k) return false;
  return true;
}
static_assert(rows_in_enumeration_order(), "a row of the opcode table is out of place");

}  // namespace

const OpcodeInfo &opcode_info(Opcode op) {
  int k = static_cast<int>(op);
  return opcode_table[k < OPCODE_COUNT ? k : 0];
}

const char *opcode_name(Opcode op) { return opcode_info(op).name; }

OperandRole operand_role(const std::vector<Triple> &code, int t, int operand) {
  if (t < 1 || t > static_cast<int>(code.size())) return OperandRole::none;
  const OpcodeInfo &info = opcode_info(code[t - 1].opcode);
  if (info.opcode != Opcode::cont) return operand == 1 ? info.first : info.second;
  if (operand != 1 || t < 2) return OperandRole::none;
  return opcode_info(code[t - 2].opcode).continued;
}

int jump_target(const Triple &triple) {
  const OpcodeInfo &info = opcode_info(triple.opcode);
  int which = info.target_operand();
  if (which == 0) return 0;
  std::int32_t v = (which == 1 ? triple.first : triple.second).value;
  return v < 0 && v != INT32_MIN ? -v : 0;
}

}  // namespace unitc
