// Names in a compiled document: which occurrence is under the cursor,
// which declarations a place sees, and how the compiler compares names
// (letter case and underscores ignored, 8 characters significant).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "document.h"

namespace unitc::lsp {

// The name as the compiler keeps it: no underscores, lower case, at most 8
// characters.
std::string normalize(std::string_view name);
// An identifier the scanner takes as a name: a letter, then letters,
// digits and underscores, and not a keyword.
bool is_identifier(std::string_view name);
// The language's keywords (each as one spelling; plurals are the same token).
const std::vector<std::string> &keywords();

bool before(unitc::Position a, unitc::Position b);
bool contains(unitc::Span span, unitc::Position p);  // begin <= p <= end

// The occurrence under or right after the cursor; -1 where there is none.
int occurrence_at(const Document &document, std::size_t at);
// The occurrences (indexes) that denote declaration `id`, in source order.
std::vector<int> occurrences_of(const unitc::Analysis &analysis, int id);

// The innermost scope whose extent holds `p` (0, the program, when none).
int scope_at(const unitc::Analysis &analysis, unitc::Position p);
// Whether declaration `id` is seen at `p`: declared before it, in a scope
// that holds it.
bool visible_at(const unitc::Analysis &analysis, int id, unitc::Position p);
// The declarations seen at `p`, the innermost one for each name.
std::vector<int> visible_declarations(const unitc::Analysis &analysis, unitc::Position p);
// A declaration that was made by the compiler itself ("number"), not in the text.
bool is_predefined(const unitc::Declaration &declaration);

// How a declaration reads: `var d : m`, `const g = 10 m`, `procedure swap(p, q)`.
std::string describe(const unitc::Analysis &analysis, int id);

}  // namespace unitc::lsp
