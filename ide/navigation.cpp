// Going from a name to its declaration and its other occurrences, and
// renaming it everywhere it denotes the same declaration.
#include "unitc/ide.h"
#include "names.h"

namespace unitc::ide {

namespace {

// What the name `normalized` would denote at `p` if declaration `renamed`
// were called `new_name`: the innermost declaration it sees.
int resolve_renamed(const Analysis &analysis, const std::string &normalized, Position p, int renamed,
                    const std::string &new_name) {
  // Candidates are declarations whose name, with the renamed one's replaced by new_name, equals
  // `normalized` and that are visible at p; the deepest scope wins, and on equal depth the later
  // one in the table, since >= lets it replace. -1 when none matches.
  int found = -1;
  for (std::size_t i = 0; i < analysis.declarations.size(); ++i) {
    int id = static_cast<int>(i);
    const std::string &name = id == renamed ? new_name : analysis.declarations[i].normalized;
    if (name != normalized || !visible_at(analysis, id, p)) continue;
    if (found < 0 || depth(analysis, analysis.declarations[i].scope) >=
                         depth(analysis, analysis.declarations[static_cast<std::size_t>(found)].scope))
      found = id;
  }
  return found;
}

// A declaration in the scope of procedure `proc`'s body named `wanted`.
const Declaration *in_body(const Analysis &analysis, const Declaration &proc, const std::string &wanted) {
  // A procedure_scope of 0 or less means there is no body scope to search.
  if (proc.procedure_scope <= 0) return nullptr;
  for (const Declaration &d : analysis.declarations)
    if (d.scope == proc.procedure_scope && d.normalized == wanted) return &d;
  return nullptr;
}

// Why renaming declaration `id` to `new_name` is refused, or "".
std::string refusal(const Analysis &analysis, int id, const std::string &new_name) {
  const Declaration &renamed = analysis.declarations[static_cast<std::size_t>(id)];
  std::string wanted = normalize(new_name);
  // A new name that normalizes to the old one changes no meaning, so nothing is checked.
  if (wanted == renamed.normalized) return "";
  for (const Declaration &other : analysis.declarations)
    if (&other != &renamed && other.normalized == wanted && other.scope == renamed.scope)
      return new_name + " would be the same name as " + other.name + ", declared in the same scope";
  // A procedure's own name counts as declared in its body: its formals and
  // locals cannot take it, nor it theirs.
  if (renamed.kind == SymbolKind::procedure) {
    // Renaming a procedure checks the declarations of its body; renaming anything inside a
    // procedure's scope checks that procedure's own name.
    if (const Declaration *local = in_body(analysis, renamed, wanted))
      return new_name + " would be the same name as " + local->name + ", declared in " + renamed.name;
  } else if (renamed.scope > 0 && renamed.scope < static_cast<int>(analysis.scopes.size())) {
    const Declaration *proc = declaration(analysis, analysis.scopes[static_cast<std::size_t>(renamed.scope)].procedure);
    if (proc != nullptr && proc->normalized == wanted)
      return new_name + " would be the same name as the procedure " + proc->name + " it is declared in";
  }
  // Every occurrence that is, or would become, spelled as the new name must
  // still denote what it denotes now.
  for (const Occurrence &o : analysis.occurrences) {
    if (o.is_declaration) continue;
    bool is_renamed = o.declaration == id;
    // Two kinds are checked: uses of the renamed declaration, which must not be captured by
    // another with the new name, and uses already spelled as the new name, which must not be
    // captured by the renamed one. Declaring occurrences are skipped since they name themselves.
    if (!is_renamed && !normalizes_to(o.spelling, wanted)) continue;
    int now = resolve_renamed(analysis, is_renamed ? wanted : normalize(o.spelling), o.span.begin, id, wanted);
    if (now == o.declaration) continue;
    // Only the first offending use is reported, by its line.
    std::string where = "line " + std::to_string(o.span.begin.line);
    if (is_renamed)
      return "the use of " + renamed.name + " on " + where + " would denote " +
             analysis.declarations[static_cast<std::size_t>(now)].name + " instead";
    return "the use of " + o.spelling + " on " + where + " would denote the renamed " + renamed.name;
  }
  return "";
}

}  // namespace

std::optional<Span> definition(const Program &program, Position p) {
  const Declaration *d = declaration(program.analysis(), declaration_at(program, p));
  // Predefined declarations have no place in the text to go to, so they give nothing, as do
  // positions on no name.
  if (d == nullptr || is_predefined(*d)) return std::nullopt;
  return d->span;
}

std::vector<Reference> references(const Program &program, Position p, bool include_declaration) {
  std::vector<Reference> found;
  // occurrences_of gives every occurrence of the declaration at p; the flag drops only the
  // declaring ones.
  for (int o : program.occurrences_of(declaration_at(program, p))) {
    const Occurrence &occurrence = program.analysis().occurrences[static_cast<std::size_t>(o)];
    if (include_declaration || !occurrence.is_declaration) found.push_back({occurrence.span, occurrence.is_declaration});
  }
  return found;
}

RenameCheck prepare_rename(const Program &program, Position p) {
  RenameCheck check;
  int o = occurrence_at(program, p);
  if (o < 0) {
    check.message = "there is no name here to rename";
    return check;
  }
  const Analysis &analysis = program.analysis();
  const Occurrence &occurrence = analysis.occurrences[static_cast<std::size_t>(o)];
  const Declaration *d = declaration(analysis, occurrence.declaration);
  // Status is set to refused before the checks and switched to ok only when the name is declared
  // and not predefined; the placeholder is the occurrence's own spelling.
  check.status = RenameCheck::Status::refused;
  if (d == nullptr) {
    check.message = occurrence.spelling + " is not declared: there is nothing to rename";
  } else if (is_predefined(*d)) {
    check.message = occurrence.spelling + " is predefined";
  } else {
    check.status = RenameCheck::Status::ok;
    check.range = occurrence.span;
    check.placeholder = occurrence.spelling;
  }
  return check;
}

// Checks run in order: a renameable name, a valid new name, then refusal; only if all pass are
// edits appended, one per occurrence span, each replaced by new_name exactly as typed. The
// caller's vector is appended to, not cleared.
RenameCheck rename(const Program &program, Position p, const std::string &new_name, std::vector<Edit> &edits) {
  RenameCheck check = prepare_rename(program, p);
  if (check.status != RenameCheck::Status::ok) return check;
  if (!is_identifier(new_name)) {
    check.status = RenameCheck::Status::invalid_name;
    check.message = "'" + new_name + "' is not a name: a letter, then letters, digits or underscores, and no keyword";
    return check;
  }
  int id = declaration_at(program, p);
  std::string why = refusal(program.analysis(), id, new_name);
  if (!why.empty()) {
    check.status = RenameCheck::Status::refused;
    check.message = "cannot rename: " + why;
    return check;
  }
  for (int o : program.occurrences_of(id))
    edits.push_back({program.analysis().occurrences[static_cast<std::size_t>(o)].span, new_name});
  return check;
}

}  // namespace unitc::ide
