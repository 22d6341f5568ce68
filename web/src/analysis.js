// The compiler's analysis of a program (the "analysis" object of the
// compile document) as the editor asks it: which name or operator is at a
// place, what it denotes, where that was declared, and every place that
// denotes the same thing. Places here are the compiler's: a line and a
// column counted in bytes, both from 1; positions.js converts.

// Negative, zero or positive as position a is before, at or after b.
function compare(a, b) {
  return a.line - b.line || a.column - b.column;
}

const begin = (span) => ({ line: span.line, column: span.column });
const end = (span) => ({ line: span.end_line, column: span.end_column });

// Whether `at` lies in `span`; its end counts when `touching` (a cursor just
// after a name is on it).
function within(span, at, touching) {
  const after = compare(at, end(span));
  return compare(begin(span), at) <= 0 && (after < 0 || (touching && after === 0));
}

// The index of the last span in `sorted` (ordered by their beginnings) that
// begins at or before `at`; -1 when none does.
function lastBeginningBy(sorted, at) {
  let low = 0;
  let high = sorted.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (compare(begin(sorted[mid].span), at) <= 0) low = mid + 1;
    else high = mid;
  }
  return low - 1;
}

function units(unit) {
  return unit === '' || unit === undefined ? 'number' : unit;
}

export class ProgramAnalysis {
  constructor(json) {
    this.declarations = json.declarations;
    this.scopes = json.scopes;
    this.expressions = json.expressions;
    // In source order already; sorted again so that a lookup can halve.
    this.occurrences = [...json.occurrences].sort((a, b) => compare(begin(a.span), begin(b.span)));
    this.uses = null;
  }

  // The occurrence of a name at `at`, or null.
  occurrenceAt(at, { touching = false } = {}) {
    const i = lastBeginningBy(this.occurrences, at);
    if (i < 0) return null;
    const o = this.occurrences[i];
    if (within(o.span, at, touching)) return o;
    // A cursor between two names touches the one before it only.
    return null;
  }

  // The innermost expression whose operator is at `at`: an operator, a
  // cast's braces, or either parenthesis of a parenthesised expression.
  expressionAt(at) {
    let best = null;
    for (const x of this.expressions) {
      if (!this.operatorAt(x, at)) continue;
      if (!best || compare(begin(x.span), begin(best.span)) >= 0) best = x;
    }
    return best;
  }

  operatorAt(x, at) {
    if (!within(x.op, at, false)) return false;
    // Only a parenthesised expression is its own "operator".
    const parenthesised = compare(begin(x.op), begin(x.span)) === 0 && compare(end(x.op), end(x.span)) === 0;
    if (!parenthesised) return true;
    // Inside the parentheses, the names and operators speak for themselves.
    const close = { line: x.op.end_line, column: x.op.end_column - 1 };
    return compare(at, begin(x.op)) === 0 || compare(at, close) === 0;
  }

  declaration(id) {
    return id >= 0 ? this.declarations[id] ?? null : null;
  }

  // Every occurrence that denotes declaration `id`, in source order.
  usesOf(id) {
    if (!this.uses) {
      this.uses = new Map();
      for (const o of this.occurrences) {
        if (o.declaration < 0) continue;
        if (!this.uses.has(o.declaration)) this.uses.set(o.declaration, []);
        this.uses.get(o.declaration).push(o);
      }
    }
    return this.uses.get(id) ?? [];
  }

  // The procedure whose body declares `d`, or null for the program's own.
  owner(d) {
    const scope = this.scopes[d.scope];
    return scope ? this.declaration(scope.procedure) : null;
  }

  // What a hover says about the name or operator at `at`: {title, detail}
  // or null when there is neither.
  describe(at) {
    const o = this.occurrenceAt(at);
    if (o) return this.describeOccurrence(o);
    const x = this.expressionAt(at);
    return x ? this.describeExpression(x) : null;
  }

  describeExpression(x) {
    const mismatch = x.left_unit || x.right_unit
      ? `the units do not match: ${units(x.left_unit)} and ${units(x.right_unit)}` : '';
    return { title: `expression : ${units(x.unit)}`, detail: mismatch || 'the unit of this expression' };
  }

  describeOccurrence(o) {
    const d = this.declaration(o.declaration);
    if (!d) return { title: o.spelling, detail: 'not declared' };
    const owner = this.owner(d);
    const where = owner ? `local to ${owner.name}` : 'global';
    switch (d.kind) {
      case 'unit':
        return d.normalized === d.unit
          ? { title: `unit ${d.name}`, detail: 'a unit' }
          : { title: `unit ${d.name} = ${d.unit}`, detail: `another name for the unit ${d.unit}` };
      case 'constant':
        return { title: `constant ${d.name} : ${units(d.unit)} = ${d.value}`, detail: where };
      case 'variable':
        return d.size > 0
          ? { title: `variable ${d.name} : array [${d.low}..${d.low + d.size - 1}] of ${units(d.unit)}`, detail: where }
          : { title: `variable ${d.name} : ${units(d.unit)}`, detail: where };
      case 'formal': {
        const place = owner ? owner.formals.indexOf(o.declaration) + 1 : 0;
        return { title: `formal ${d.name} : ${units(d.unit)}`,
          detail: owner ? `parameter ${place} of ${owner.name}, passed by reference` : 'a parameter' };
      }
      case 'procedure': {
        const formals = d.formals.map((id) => {
          const f = this.declaration(id);
          return f ? `${f.name} : ${units(f.unit)}` : '?';
        });
        const count = formals.length === 1 ? '1 parameter' : `${formals.length} parameters`;
        return { title: `procedure ${d.name}${formals.length ? `(${formals.join('; ')})` : ''}`, detail: count };
      }
      default:
        return { title: d.name, detail: d.kind };
    }
  }
}
