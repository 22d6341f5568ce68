// Writing JSON as text directly, for the answers that run to megabytes
// (diagnostics, semantic tokens, hints, references): each value is
// written exactly as nlohmann::json's dump() writes it (no spaces, invalid
// UTF-8 replaced), so that an answer reads the same, byte for byte, as one
// built as a json object. Objects are written with their keys in sorted
// order, as nlohmann::json keeps them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace unitc::lsp {

// Appends `s` as a JSON string, quoted and escaped.
void write_string(std::string &out, std::string_view s);
// Appends a whole number.
void write_number(std::string &out, long long n);

}  // namespace unitc::lsp
