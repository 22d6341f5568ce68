// Diagnostics in the form editors' quickfix lists, compilers' problem
// matchers and CI annotations read: FILE:LINE:COLUMN: error: MESSAGE.
#pragma once
#include <cstdio>
#include <string_view>
#include <vector>

#include "unitc/unitc.h"

// Writes one line per diagnostic to `to`; `file` names the source
// ("<stdin>" for standard input). Warnings say "warning:", all else "error:".
// The message is the detailed one (unitc::Diagnostic::detail).
void print_gnu_diagnostics(std::FILE *to, std::string_view file,
                           const std::vector<unitc::Diagnostic> &diagnostics);
