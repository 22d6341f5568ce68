// A decoded program as text.
#include "dump.h"

#include <cstdio>

namespace unitc::runner {
namespace {

// snprintf cuts the line at 159 characters. alt is shown only for the fused stream, the one that
// sets it.
std::string instruction_line(std::size_t pc, const Instr &i, bool fused) {
  char line[160];
  std::snprintf(line, sizeof line, "%6zu  %-24s t%-5d w%-3d a=%d b=%d d=%d x=%d", pc, op_names[i.op], i.triple,
                i.weight, i.a, i.b, i.d, i.x);
  std::string text = line;
  if (fused) text += " alt=" + std::to_string(i.alt);
  return text + "\n";
}

// A header with the instruction count comes first, then one line per pc from 0.
std::string stream_text(const char *title, const std::vector<Instr> &stream, bool fused) {
  std::string text = std::string(title) + " (" + std::to_string(stream.size()) + " instructions)\n";
  for (std::size_t pc = 0; pc < stream.size(); ++pc) text += instruction_line(pc, stream[pc], fused);
  return text;
}

}  // namespace

// One summary line per routine comes first: its first triple, its entry in each stream and its
// frame size. Then come the plain stream and the fused stream.
std::string dump_program(const Program &p) {
  std::string text;
  for (const Routine &u : p.routines) {
    text += u.procedure ? "procedure " + u.procedure->name : std::string("main program");
    text += ": triple " + std::to_string(u.first) + ", plain pc " + std::to_string(u.plain_entry) +
            ", fused pc " + std::to_string(u.fused_entry) + ", frame " + std::to_string(u.frame_size) +
            " cells\n";
  }
  text += stream_text("plain", p.plain, false);
  text += stream_text("fused", p.fused, true);
  return text;
}

}  // namespace unitc::runner
