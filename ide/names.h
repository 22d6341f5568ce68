// What the layer's parts share: comparing places, scopes and what a name
// denotes where, and how units are named in its texts.
#pragma once
#include <string>
#include <string_view>

#include "unitc/ide.h"

namespace unitc::ide {

bool before(Position a, Position b);
bool contains(Span span, Position p);  // begin <= p <= end
bool is_keyword(std::string_view word);
// Whether normalize(spelling) == normalized, without making the string: a
// rename asks it of every occurrence in the program.
bool normalizes_to(std::string_view spelling, const std::string &normalized);

// Declaration `id`, or null when there is none.
const Declaration *declaration(const Analysis &analysis, int id);
// How many scopes deep `scope` is (the program is 1).
int depth(const Analysis &analysis, int scope);
// Whether declaration `id` is seen at `p`: declared before it, in a scope
// that holds it.
bool visible_at(const Analysis &analysis, int id, Position p);
// The declaration a name (normalised) denotes at `p`; -1 for none.
int resolve(const Analysis &analysis, const std::string &normalized, Position p);

// A unit (a declaration id) as the texts name it: as its declaration
// spells it, and where another unit of the same name exists, whose it is
// ("m of swap", "m of the program"). "number" for -1 where `known`,
// else "an unknown unit".
std::string unit_text(const Analysis &analysis, int unit, bool known = true);
// The same for a unit the compiler gave as `spelled`: a unit without a
// declaration (a product such as m^2 in the dimensional mode) is shown as
// the compiler spells it.
std::string unit_text(const Analysis &analysis, int unit, const std::string &spelled, bool known = true);

// A spelling of unit `unit` that denotes it at `p` in a cast: its own
// name, an alias, or `v.unit` of a variable or constant of that unit; ""
// when nothing seen there denotes it.
std::string unit_spelling_at(const Analysis &analysis, int unit, Position p);

}  // namespace unitc::ide
