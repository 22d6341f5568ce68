// The program's outline (its declarations, procedures with their own), the
// names as semantic tokens, and the units of right-hand sides as hints.
#include <algorithm>
#include <map>

#include "unitc/ide.h"
#include "names.h"

namespace unitc::ide {

namespace {

// Builds the outline entry for declaration `id`, with its selection and range both set to the
// declaration's span at first. A procedure whose `procedure_scope` is a valid scope index above 0
// gets its range widened. It also gets as children every declaration whose scope is that procedure
// scope, built recursively, so nested procedures sit under their parent.
OutlineSymbol symbol(const Program &program, int id) {
  const Analysis &analysis = program.analysis();
  const Declaration &d = analysis.declarations[static_cast<std::size_t>(id)];
  OutlineSymbol item{d.name, describe(analysis, id), d.kind, d.span, d.span, {}};
  if (d.kind == SymbolKind::procedure && d.procedure_scope > 0 &&
      d.procedure_scope < static_cast<int>(analysis.scopes.size())) {
    const Scope &scope = analysis.scopes[static_cast<std::size_t>(d.procedure_scope)];
    // Each end takes the outer of the two. For example, a scope beginning at 3:1 and a heading at
    // 3:11 give a range beginning at 3:1.
    item.range.begin = before(scope.extent.begin, d.span.begin) ? scope.extent.begin : d.span.begin;
    item.range.end = before(d.span.end, scope.extent.end) ? scope.extent.end : d.span.end;
    // The scan runs in declaration order, so children keep the order of their declarations.
    for (std::size_t i = 0; i < analysis.declarations.size(); ++i)
      if (analysis.declarations[i].scope == d.procedure_scope) item.children.push_back(symbol(program, static_cast<int>(i)));
  }
  return item;
}

}  // namespace

std::vector<OutlineSymbol> outline(const Program &program) {
  const Analysis &analysis = program.analysis();
  std::vector<OutlineSymbol> symbols;
  for (std::size_t i = 0; i < analysis.declarations.size(); ++i) {
    const Declaration &d = analysis.declarations[i];
    if (d.scope <= 0 && !is_predefined(d)) symbols.push_back(symbol(program, static_cast<int>(i)));
  }
  return symbols;
}

std::vector<SemanticToken> semantic_tokens(const Program &program) {
  const Analysis &analysis = program.analysis();
  std::vector<SemanticToken> found;
  // Occurrences with a declaration index out of range are skipped, so the reserved size is an
  // upper bound. The tokens keep occurrence order.
  found.reserve(analysis.occurrences.size());
  for (const Occurrence &o : analysis.occurrences) {
    const Declaration *d = declaration(analysis, o.declaration);
    if (d != nullptr) found.push_back({o.span, d->kind, o.is_declaration});
  }
  return found;
}

std::vector<InlayHint> inlay_hints(const Program &program, Position begin, Position end) {
  const Analysis &analysis = program.analysis();
  std::vector<InlayHint> hints;
  // Each declared unit's label is made once: naming a unit looks through
  // every declaration, and a long program assigns thousands of times.
  std::map<int, std::string> labels;
  for (const Assignment &a : analysis.assignments) {
    // A hint needs unit text and a value that ends inside begin..end, with both ends included.
    if (a.value_unit.empty() || before(a.value.end, begin) || before(end, a.value.end)) continue;
    // A negative unit id has no declared unit to share a label with, so its label is built each
    // time.
    if (a.value_unit_id < 0) {
      hints.push_back({a.value.end, ": " + unit_text(analysis, a.value_unit_id, a.value_unit)});
      continue;
    }
    // `try_emplace` inserts an empty label only on the first sight of this id, and `fresh` then
    // tells it to be filled.
    auto [it, fresh] = labels.try_emplace(a.value_unit_id);
    if (fresh) it->second = ": " + unit_text(analysis, a.value_unit_id, a.value_unit);
    hints.push_back({a.value.end, it->second});
  }
  return hints;
}

}  // namespace unitc::ide
