#include "cli/gnu_diagnostics.h"

void print_gnu_diagnostics(std::FILE *to, std::string_view file,
                           const std::vector<unitc::Diagnostic> &diagnostics) {
  int n = static_cast<int>(file.size());
  for (const unitc::Diagnostic &d : diagnostics) {
    const char *label = d.kind == unitc::DiagnosticKind::warning ? "warning" : "error";
    if (d.span.begin.line > 0)
      std::fprintf(to, "%.*s:%d:%d: %s: %s [%s]\n", n, file.data(), d.span.begin.line,
                   d.span.begin.column, label, d.detail.c_str(), d.code.c_str());
    else
      std::fprintf(to, "%.*s: %s: %s [%s]\n", n, file.data(), label, d.detail.c_str(), d.code.c_str());
  }
}
