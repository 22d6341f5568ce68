// Editor answers over one compiled program: what is at a place, hover,
// definition, occurrences, rename, completion, outline, semantic tokens,
// inlay hints and fixes. They are plain data in the compiler's own places
// (lines and byte columns from 1); the language server (lsp/) and the
// playground's WebAssembly module translate them for their clients, so
// that both say the same things in the same words.
//
// This layer sees only the library's public header.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unitc/unitc.h"

namespace unitc::ide {

// A program's text compiled with its analysis (no listing), and the ways
// between byte offsets and the compiler's places in it.
class Program {
 public:
  Program() : Program(std::string()) {}
  explicit Program(std::string text, UnitsMode units = UnitsMode::standard);
  // Over a compilation of `text` made already, with its analysis.
  Program(std::string text, Result compiled);

  const std::string &text() const { return text_; }
  const Result &result() const { return result_; }
  const Analysis &analysis() const { return result_.analysis; }

  // The byte offset of a place (clamped to the text), and back.
  std::size_t offset(Position p) const;
  Position position(std::size_t offset) const;

  // Where each expression answers a hover (its operator, each brace of a
  // cast, each of its parentheses), ordered by where that begins.
  struct OperatorPlace {
    std::size_t begin, end;
    int expression;  // its index in analysis().expressions
  };
  const std::vector<OperatorPlace> &operator_places() const { return operators_; }
  std::size_t longest_operator() const { return longest_operator_; }
  // The occurrences of each declaration, in source order.
  const std::vector<int> &occurrences_of(int declaration) const;

  // The fixes found for each diagnostic so far, and the diagnostics whose
  // checks were left (see fixes()).
  struct CheckedFixes;
  CheckedFixes &checked_fixes() const;

 private:
  std::string text_;
  Result result_;
  std::vector<std::size_t> line_starts_;  // offsets where lines 1, 2, ... begin
  std::vector<OperatorPlace> operators_;
  std::size_t longest_operator_ = 0;
  std::vector<std::vector<int>> uses_;
  mutable std::shared_ptr<CheckedFixes> checked_fixes_;
};

// ---- Names ----

// The name as the compiler keeps it: no underscores, lower case, at most 8
// characters.
std::string normalize(std::string_view name);
// A word the scanner takes as a name: a letter, then letters, digits and
// underscores, and no keyword.
bool is_identifier(std::string_view name);
// A declaration the compiler made itself ("number"), not in the text.
bool is_predefined(const Declaration &declaration);

// ---- What is at a place ----

// The occurrence of a name at `p` (or just after it); -1 where none.
int occurrence_at(const Program &program, Position p);
// The declaration that the name at `p` denotes; -1 where none.
int declaration_at(const Program &program, Position p);
// The innermost expression whose operator, cast brace or parenthesis is
// at `p`; -1 where none.
int expression_at(const Program &program, Position p);

// The innermost scope whose extent holds `p` (0, the program, when none).
int scope_at(const Analysis &analysis, Position p);
// The declarations seen at `p`, the innermost one for each name, by id.
std::vector<int> visible_declarations(const Analysis &analysis, Position p);

// ---- Hover ----

struct HoverInfo {
  // What the thing is, as it would be declared or as the compiler sees it:
  // "var d : m", "expression : m". Shown in the code's font.
  std::string code;
  // A sentence or two of plain text about it; may be empty.
  std::string note;
  Span range;  // what the hover is about
};
std::optional<HoverInfo> hover(const Program &program, Position p);

// How a declaration reads: `var d : m`, `const g = 10 m`, `procedure swap(p, q)`.
std::string describe(const Analysis &analysis, int id);

// ---- Navigation and rename ----

std::optional<Span> definition(const Program &program, Position p);

struct Reference {
  Span span;
  bool is_declaration = false;
};
// The occurrences of what the name at `p` denotes, in source order.
std::vector<Reference> references(const Program &program, Position p, bool include_declaration);

struct Edit {
  Span span;  // replaced; empty for an insertion
  std::string text;
};

struct RenameCheck {
  enum class Status { ok, no_name, invalid_name, refused };
  Status status = Status::no_name;
  std::string message;  // why not, for any status but ok
  Span range;           // the name at the place (ok)
  std::string placeholder;
};
// Whether the name at `p` can be renamed at all.
RenameCheck prepare_rename(const Program &program, Position p);
// Renaming it to `new_name`: the check, and the edits when it passes.
RenameCheck rename(const Program &program, Position p, const std::string &new_name,
                   std::vector<Edit> &edits);

// ---- Completion ----

enum class ItemKind { unit, constant, procedure, variable, formal, keyword };

struct CompletionItem {
  std::string label;
  ItemKind kind = ItemKind::variable;
  std::string detail;
};
// Names seen at `at` (only units where a unit is expected), and keywords.
std::vector<CompletionItem> completion(const Program &program, std::size_t at);

struct Signature {
  std::string label;  // "procedure swap(p, q)"
  std::vector<std::pair<std::size_t, std::size_t>> parameters;  // each within the label
  int active_parameter = 0;
  std::string documentation;
};
// The procedure whose call's argument list the cursor is in.
std::optional<Signature> signature_help(const Program &program, std::size_t at);

// ---- Outline, tokens, hints ----

struct OutlineSymbol {
  std::string name;
  std::string detail;
  SymbolKind kind = SymbolKind::none;
  Span range;      // the whole declaration (a procedure's whole body)
  Span selection;  // its name
  std::vector<OutlineSymbol> children;
};
std::vector<OutlineSymbol> outline(const Program &program);

struct SemanticToken {
  Span span;
  SymbolKind kind = SymbolKind::none;
  bool declaration = false;
};
// Every occurrence of a declared name, in source order.
std::vector<SemanticToken> semantic_tokens(const Program &program);

struct InlayHint {
  Position at;
  std::string label;  // ": m"
};
// The unit of each assignment's right-hand side that ends within [begin, end].
std::vector<InlayHint> inlay_hints(const Program &program, Position begin, Position end);

// ---- Fixes ----

struct Fix {
  std::string title;
  int diagnostic = -1;  // its index in the result's diagnostics
  std::vector<Edit> edits;
};
// How long a call of fixes() may take. Each check compiles the program with
// the fix from a checkpoint before its edit to where its state is the
// original's again: a cast's takes a few kilobytes, a declaration's runs to
// the end of the program.
enum class FixChecking {
  // Checks one fix to its end, and others until it has compiled about
  // 32 KB: a request the user made, who waits for the answer.
  at_least_one,
  // Never compiles more than about 32 KB: an editor's question on every
  // move of the cursor. A check that would is left to check_left_fixes().
  within_budget,
};
// The fixes for the diagnostics that touch [begin, end]. Each is offered
// only when the program with its edits applied compiles without the
// diagnostic it is for, and without any diagnostic more. The checks made
// are kept with the program, so that a later call offers those at once;
// the diagnostics whose checks a call left out (over its budget) are left
// for later calls and for check_left_fixes().
std::vector<Fix> fixes(const Program &program, Position begin, Position end,
                       FixChecking checking = FixChecking::at_least_one);
// Checks the fixes of one diagnostic whose check was left, the latest asked
// about first (of the last 32), to its end; false when none was left.
bool check_left_fixes(const Program &program);

// The text with `edits` applied (they do not overlap).
std::string apply(const Program &program, const std::vector<Edit> &edits);

}  // namespace unitc::ide
