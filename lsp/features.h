// What the server answers about one document: each function takes the
// document (with its compilation) and the request's places as byte
// offsets, and returns the result as the protocol shapes it: a json value,
// or, for the answers that can run to megabytes, the result already
// written as JSON text (json_text.h), as a json value would dump.
#pragma once
#include <cstddef>
#include <string>

#include "document.h"

namespace unitc::lsp {

// textDocument/publishDiagnostics: the compiler's diagnostics (text).
std::string diagnostics(const Document &document);

// textDocument/hover: a name's kind and unit (with a constant's value, an
// array's bounds, a procedure's formals), or an expression's unit on its
// operator or parentheses, as markdown or plain text. Null where there is
// nothing to say.
json hover(const Document &document, std::size_t at, bool markdown = true);

// Navigation by the name under the cursor (text).
std::string definition(const Document &document, std::size_t at);
std::string references(const Document &document, std::size_t at, bool include_declaration);
std::string highlights(const Document &document, std::size_t at);
json prepare_rename(const Document &document, std::size_t at);
std::string rename(const Document &document, std::size_t at, const std::string &new_name);

std::string document_symbols(const Document &document);
std::string semantic_tokens(const Document &document);
// The legend the semantic tokens are numbered by (for the capabilities).
json semantic_tokens_legend();

json completion(const Document &document, std::size_t at);
json signature_help(const Document &document, std::size_t at);
std::string inlay_hints(const Document &document, std::size_t begin, std::size_t end);
// The quick fixes for the range. `automatic`: the editor asks on its own
// (at every move of the cursor), and the checks that would take long are
// left for when the server has nothing to do (check_left_fixes).
std::string code_actions(const Document &document, std::size_t begin, std::size_t end, bool automatic);
// Checks the fixes left by an automatic request of one document; false when
// none was left in any.
bool check_left_fixes(Documents &documents);

}  // namespace unitc::lsp
