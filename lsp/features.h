// What the server answers about one document: each function takes the
// document (with its compilation) and the request's places as byte
// offsets, and returns the result as the protocol shapes it.
#pragma once
#include <cstddef>
#include <string>

#include "document.h"

namespace unitc::lsp {

// textDocument/publishDiagnostics: the compiler's diagnostics.
json diagnostics(const Document &document);

// textDocument/hover: a name's kind and unit (with a constant's value, an
// array's bounds, a procedure's formals), or an expression's unit on its
// operator or parentheses, as markdown or plain text. Null where there is
// nothing to say.
json hover(const Document &document, std::size_t at, bool markdown = true);

// Navigation by the name under the cursor.
json definition(const Document &document, std::size_t at);
json references(const Document &document, std::size_t at, bool include_declaration);
json highlights(const Document &document, std::size_t at);
json prepare_rename(const Document &document, std::size_t at);
json rename(const Document &document, std::size_t at, const std::string &new_name);

json document_symbols(const Document &document);
json semantic_tokens(const Document &document);
// The legend the semantic tokens are numbered by (for the capabilities).
json semantic_tokens_legend();

json completion(const Document &document, std::size_t at);
json signature_help(const Document &document, std::size_t at);
json inlay_hints(const Document &document, std::size_t begin, std::size_t end);
json code_actions(const Document &document, std::size_t begin, std::size_t end);

}  // namespace unitc::lsp
