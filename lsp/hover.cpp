// Hover: the layer's answer as markdown (the code fenced) or plain text.
#include "features.h"

namespace unitc::lsp {

json hover(const Document &document, std::size_t at, bool markdown) {
  auto info = ide::hover(document.program, document.program.position(at));
  if (!info) return nullptr;
  std::string value = markdown ? "```unitc\n" + info->code + "\n```" : info->code;
  if (!info->note.empty()) value += "\n" + info->note;
  return {{"contents", {{"kind", markdown ? "markdown" : "plaintext"}, {"value", value}}},
          {"range", document.range(info->range)}};
}

}  // namespace unitc::lsp
