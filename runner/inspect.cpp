// Reading a stopped or traced run: operands as text and as values.
#include "inspect.h"

namespace unitc::runner {

// Turns operands into listing text and reads an operand's value in a running call, from the fixed
// cells, the frame or a formal's binding.
std::string operand_text(const Operand &o) {
  std::string text;
  if (o.prefix != ' ') text += o.prefix;
  text += std::to_string(o.value);
  return text;
}

std::int32_t read_operand(const Program &p, const std::int32_t *c, const std::int32_t *fp, int routine,
                          const Operand &o) {
  // A negative value operand -n names triple n (code[n-1]): a CON gives its constant, any other
  // triple the cell its value was placed in.
  if (o.kind() == OperandKind::value && o.value < 0) {
    const Triple &t = p.compiled->code[-o.value - 1];
    if (t.opcode == Opcode::con) return t.first.value;
    Place place = p.value_place[-o.value];
    return place.mode == Mode::abs ? c[place.at] : fp[place.at];
  }
  Place place;
  if (!place_of_cell(p, routine, o, place)) return 0;
  switch (place.mode) {
    case Mode::abs: return c[place.at];
    case Mode::frame: return fp[place.at];
    // The frame cell holds the bound variable's cell index.
    case Mode::ref: return c[static_cast<std::uint32_t>(fp[place.at])];
    case Mode::acc: break;  // never a cell's place
  }
  return 0;
}

}  // namespace unitc::runner
