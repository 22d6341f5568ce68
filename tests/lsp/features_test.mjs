// unitc --lsp driven by the protocol's npm client: each case opens a small
// program, sends one request, and checks the answer against what an
// editor must show. Usage: node features_test.mjs UNITC
import { applyEdits, positionOf, positionToOffset, showRange, startServer } from './client.mjs';

const unitc = process.argv[2];

// A program with a name of every kind.
const SHAPES = `program shapes;
units m alias (metre), s;
const lap = 400 m;
      laps = 5;
var Dist_Total : m;
    t : s;
    a : array [1..3] of m;
    v : number;

procedure swap(p, q);
var keep : number;
begin
  keep := p;
  p := q;
  q := keep
end;

begin
  disttotal := lap + Dist_Total;
  t := {s} 20;
  v := (Dist_Total + a[2]) * laps;
  swap(Dist_Total, v)
end.
`;

// A procedure that uses a global beside its local, and an undefined name.
const CAPTURE = `program capture;
var total, n : number;

procedure bump;
var k : number;
begin
  k := 1;
  total := total + k
end;

begin
  bump;
  n := missing
end.
`;

const NO_VARS = 'program p;\nunits m;\n\nprocedure q;\nbegin\n  w := 2\nend;\n\nbegin\n  z := 1\nend.\n';

// A procedure's own unit m hides the program's m; a long unit name.
const HIDING = `program hide;
units m alias (metre), kilometres;
var g : m;
    k : kilometres;

procedure q(f);
units m;
var l : m;
begin
  l := {m} 1;
  g := l;
  l := l + g
end;

begin
  g := k;
  k := k + y
end.
`;

// The same without an alias: the program's m is reached through a variable.
const HIDING_NO_ALIAS = HIDING.replace(' alias (metre)', '');

const UNMATCHED = 'program p;\nunits m, s;\nvar d : m; t : s;\nbegin\n  d := d + t\nend.\n';

// Mistakes, each with its quick fix.
const MISTAKES = `program mistakes;
units m, s;
var d : m;
    t : s;

procedure p;
var k : number;
begin
  k := 1;
  w := 2
end;

begin
  d := t;
  d := t + t;
  x := 1;
  d := y
end.
`;

// [why, program, request, place (needle, delta, nth), expected answer]
const cases = [
  // Diagnostics: severity, place ("LINE:COLUMN:text covered") and message
  // (the message may go on with its particulars).
  ['every mistake is diagnosed at its place', MISTAKES, 'diagnostics', null, [
    'E 10:3:w undefined variable on left side of :=',
    'W 14:5::= unmatched units',
    'W 15:5::= unmatched units',
    'E 16:3:x undefined variable on left side of :=',
    'E 17:8:y variable or constant required',
    'W 17:5::= unmatched units',
  ]],
  ['a syntax error stands at the unexpected token', 'program p;\nvar x : number;\nbegin\n  x := 1 +\nend.\n',
    'diagnostics', null, ['E 5:1:end syntax error']],
  ['a correct program has no diagnostics', SHAPES, 'diagnostics', null, []],
  ['each diagnostic carries its code', MISTAKES, 'codes', null,
    ['undefined-target', 'unmatched-units', 'unmatched-units', 'undefined-target', 'not-a-value', 'unmatched-units']],

  // Hover: what a name is and its unit.
  ['a constant shows its value and unit', SHAPES, 'hover', ['lap +'], 'const lap = 400 m\nglobal'],
  ['a unitless constant shows its value alone', SHAPES, 'hover', ['laps;'], 'const laps = 5\nglobal'],
  ['a variable used under another spelling shows its unit', SHAPES, 'hover', ['disttotal'], 'var Dist_Total : m\nglobal'],
  ['an array shows its bounds', SHAPES, 'hover', ['a[2]'], 'var a : array [1..3] of m\nglobal'],
  ['an array that ends at the largest int shows its bounds (no overflow on the way)',
    'program p;\nvar w : array [2147483647 .. 2147483647] of number;\nbegin\n  w[1] := 0\nend.\n', 'hover', ['w['],
    'var w : array [2147483647..2147483647] of number\nglobal'],
  ['a unit alias names its unit', SHAPES, 'hover', ['metre'], 'unit metre = m\nglobal'],
  ['a procedure shows its formals', SHAPES, 'hover', ['swap(Dist'], 'procedure swap(p, q)\n2 parameters'],
  ['a formal takes its argument\'s unit', SHAPES, 'hover', ['p;', 0, 0],
    'formal p of swap : the unit of its argument\nparameter 1, passed by reference: it takes the unit of the variable given for it'],
  ['an operator shows the unit of its expression', SHAPES, 'hover', ['+ Dist'], 'expression : m'],
  ['a parenthesis shows the unit of what it encloses', SHAPES, 'hover', ['(Dist_Total +'], 'expression : m'],
  ['a product of m and number is m', SHAPES, 'hover', ['* laps'], 'expression : m'],
  ['a cast shows the unit it gives', SHAPES, 'hover', ['{s}'], 'expression : s'],
  ['the unit inside a cast is a name', SHAPES, 'hover', ['{s}', 1], 'unit s\nglobal'],
  ['mismatched operands show both units', UNMATCHED, 'hover', ['+ t'], 'expression : number\nunmatched units: m and s'],
  ['matched operands show their unit alone', MISTAKES, 'hover', ['+ t'], 'expression : s'],
  ['a unit is spelled as declared, not as the compiler keeps it', HIDING, 'hover', ['k :='], 'var k : kilometres\nglobal'],
  ['a procedure\'s unit says whose it is', HIDING, 'hover', ['l :=', 0, 1], 'var l : m of q\nlocal to q'],
  ['the program\'s unit hidden in a procedure says whose it is', HIDING, 'hover', ['g :=', 0, 0], 'var g : m of the program\nglobal'],
  ['operands of two units of the same name are told apart', HIDING, 'hover', ['+ g'],
    'expression : number\nunmatched units: m of q and m of the program'],
  ['an undeclared operand has an unknown unit', HIDING, 'hover', ['+ y'],
    'expression : number\nunmatched units: kilometres and an unknown unit'],
  ['blank space has no hover', SHAPES, 'hover', ['  keep :=', 0], null],
  ['an undeclared name says so', CAPTURE, 'hover', ['missing'], 'missing\nnot declared'],

  // Definition, references, highlights.
  ['definition of a differently spelled use', SHAPES, 'definition', ['disttotal'], '5:5:Dist_Total'],
  ['definition of a formal inside its body', SHAPES, 'definition', ['q;', 0, 0], '10:19:q'],
  ['definition of a unit used through its alias', SHAPES, 'definition', ['t : s;', 4], '2:24:s'],
  ['the predefined unit has no definition', SHAPES, 'definition', ['number;'], null],
  ['an undeclared name has no definition', CAPTURE, 'definition', ['missing'], null],
  ['blank space has no definition', SHAPES, 'definition', ['  keep :=', 0], null],
  ['references include every spelling', SHAPES, 'references', ['Dist_Total', 0, 2],
    ['5:5:Dist_Total', '19:3:disttotal', '19:22:Dist_Total', '21:9:Dist_Total', '22:8:Dist_Total']],
  ['references of a local stay in its procedure', SHAPES, 'references', ['keep', 0, 1],
    ['11:5:keep', '13:3:keep', '15:8:keep']],
  ['highlights mark the declaration as a write', SHAPES, 'documentHighlight', ['t :='],
    ['6:5:t w', '20:3:t r']],

  // Rename.
  ['rename changes every spelling of the entry', SHAPES, 'rename', ['disttotal', 0, 0, 'total'],
    { text: (s) => s.replace(/Dist_Total|disttotal/g, 'total') }],
  ['rename of a local may shadow an unused global', SHAPES, 'rename', ['keep', 0, 0, 'v'],
    { text: (s) => s.replace(/keep/g, 'v') }],
  ['rename refuses a name declared in the same scope', SHAPES, 'rename', ['t :=', 0, 0, 'V'],
    { error: /same name as v/ }],
  ['rename refuses a name that differs only after 8 characters', SHAPES, 'rename', ['laps', 0, 0, 'Dist_Total_2'],
    { error: /same name as Dist_Total/ }],
  ['rename of a local refuses to capture a global used beside it', CAPTURE, 'rename', ['k :=', 0, 0, 'Total'],
    { error: /use of total on line 8 would denote the renamed k/ }],
  ['rename of a global refuses to be hidden by a local', CAPTURE, 'rename', ['total :=', 0, 0, 'k'],
    { error: /use of total on line 8 would denote k instead/ }],
  ['rename refuses to give an undefined name a meaning', CAPTURE, 'rename', ['n :', 0, 0, 'missing'],
    { error: /use of missing on line 13 would denote the renamed n/ }],
  ['rename of a local to a global name unused in its procedure is allowed', CAPTURE, 'rename', ['k :=', 0, 0, 'n'],
    { text: (s) => s.replace(/\bk\b/g, 'n') }],
  ['rename refuses a local named as its procedure', SHAPES, 'rename', ['keep', 0, 0, 'Swap'],
    { error: /same name as the procedure swap/ }],
  ['rename refuses a procedure named as one of its formals', SHAPES, 'rename', ['swap(Dist', 0, 0, 'q'],
    { error: /same name as q, declared in swap/ }],
  ['rename refuses a procedure named as one of its locals', SHAPES, 'rename', ['swap(Dist', 0, 0, 'KEEP'],
    { error: /same name as keep, declared in swap/ }],
  ['rename refuses a keyword', SHAPES, 'rename', ['laps', 0, 0, 'Begin'], { error: /not a name/ }],
  ['rename refuses the predefined unit', SHAPES, 'rename', ['number;', 0, 0, 'unitless'], { error: /no name here/ }],
  ['rename refuses an undeclared name', CAPTURE, 'rename', ['missing', 0, 0, 'found'], { error: /missing is not declared/ }],
  ['rename where there is no name is refused', SHAPES, 'rename', ['  keep :=', 0, 0, 'x'], { error: /no name here/ }],
  ['prepareRename gives the name under the cursor', SHAPES, 'prepareRename', ['disttotal', 3], '19:3:disttotal'],
  ['prepareRename where there is no name gives nothing', SHAPES, 'prepareRename', ['  keep :=', 0], null],

  // Completion.
  ['after a colon only units are offered', SHAPES, 'completion', [': number;', 2],
    { has: ['m', 'metre', 's', 'number'], lacks: ['lap', 'v', 'begin'] }],
  ['inside a cast only units are offered', SHAPES, 'completion', ['{s}', 1],
    { has: ['m', 's'], lacks: ['t', 'swap'] }],
  ['in a procedure its locals and the globals are offered', SHAPES, 'completion', ['  q := keep', 2],
    { has: ['keep', 'p', 'q', 'lap', 'Dist_Total', 'swap', 'begin', 'while'], lacks: [] }],
  ['in the main program a procedure\'s locals are not offered', SHAPES, 'completion', ['  swap(', 2],
    { has: ['swap', 'Dist_Total', 't', 'if'], lacks: ['keep', 'p'] }],

  // The outline, inlay hints and semantic tokens, over the whole program.
  ['the outline holds procedures with their own names', SHAPES, 'documentSymbol', null,
    ['m', 'metre', 's', 'lap', 'laps', 'Dist_Total', 't', 'a', 'v', 'swap(p q keep)']],
  ['each assignment shows the unit of its right-hand side', SHAPES, 'inlayHint', null,
    ['13:12 : number', '14:9 : number', '15:12 : number', '19:32 : m', '20:14 : s', '21:34 : m']],
  ['semantic tokens tell units, constants, variables, formals and procedures apart', CAPTURE, 'semanticTokens', null,
    ['2:5:total variable declaration', '2:12:n variable declaration', '4:11:bump function declaration',
      '5:5:k variable declaration', '7:3:k variable', '8:3:total variable', '8:12:total variable', '8:20:k variable',
      '12:3:bump function', '13:3:n variable']],
  ['units and constants have tokens of their own', 'program p;\nunits m;\nconst c = 2 m;\nvar x : m;\nbegin\n  x := c\nend.\n',
    'semanticTokens', null,
    ['2:7:m type declaration', '3:7:c variable declaration readonly', '3:13:m type', '4:5:x variable declaration',
      '4:9:m type', '6:3:x variable', '6:8:c variable readonly']],

  // Signature help.
  ['signature help names the formal being written', SHAPES, 'signatureHelp', ['v)', 0, 0], { label: 'procedure swap(p, q)', active: 1 }],

  // Quick fixes.
  ['a cast fixes an assignment of another unit', MISTAKES, 'codeAction', [':= t;'],
    { title: 'Cast the right-hand side to m', text: (s) => s.replace('d := t;', 'd := {m} t;') }],
  ['a cast of a sum is parenthesised', MISTAKES, 'codeAction', [':= t + t'],
    { title: 'Cast the right-hand side to m', text: (s) => s.replace('d := t + t', 'd := {m} (t + t)') }],
  ['no cast is offered for a value whose operand is in error', MISTAKES, 'codeAction', [':= y'], { titles: [] }],
  ['a mismatch inside the right-hand side casts the operand, not the whole', UNMATCHED, 'codeAction', ['+ t'],
    { titles: ['Cast the right operand to m'], text: (s) => s.replace('d + t', 'd + {m} t') }],
  ['the program\'s unit hidden by a procedure\'s is cast through its alias', HIDING, 'codeAction', [':= l;'],
    { title: 'Cast the right-hand side to metre', text: (s) => s.replace('g := l;', 'g := {metre} l;') }],
  ['without an alias, through a variable of that unit', HIDING_NO_ALIAS, 'codeAction', [':= l;'],
    { title: 'Cast the right-hand side to g.unit', text: (s) => s.replace('g := l;', 'g := {g.unit} l;') }],
  ['a procedure\'s own unit is cast by its own name', HIDING, 'codeAction', ['+ g'],
    { title: 'Cast the right operand to m', text: (s) => s.replace('l + g', 'l + {m} g') }],
  ['a long unit name is spelled as declared', HIDING, 'codeAction', [':= k;'],
    { title: 'Cast the right-hand side to m', text: (s) => s.replace('g := k;', 'g := {m} k;') }],
  ['declaring an element\'s array as a number would only move the error', 'program p;\nbegin\n  b[1] := 2\nend.\n',
    'codeAction', ['b['], { titles: [] }],
  ['an undefined target is declared in the program\'s var part', MISTAKES, 'codeAction', ['x := 1'],
    { title: 'Declare x : number', text: (s) => s.replace('t : s;', 't : s;\n    x : number;') }],
  ['an undefined name in an expression is declared too', MISTAKES, 'codeAction', ['y\n'],
    { title: 'Declare y : number', text: (s) => s.replace('t : s;', 't : s;\n    y : number;') }],
  ['a procedure without a var part gets one', NO_VARS, 'codeAction', ['w :='],
    { title: 'Declare w : number', text: (s) => s.replace('procedure q;', 'procedure q;\nvar w : number;') }],
  ['a program without a var part gets one', NO_VARS, 'codeAction', ['z :='],
    { title: 'Declare z : number', text: (s) => s.replace('units m;', 'units m;\nvar z : number;') }],
  ['an undefined name in a procedure is declared in its var part', MISTAKES, 'codeAction', ['w :='],
    { title: 'Declare w : number', text: (s) => s.replace('k : number;', 'k : number;\n    w : number;') }],
];

function locate(source, [needle, delta = 0, nth = 0]) {
  return positionOf(source, needle, delta, nth);
}

function hoverText(result) {
  if (result === null) return null;
  const m = /^```unitc\n([^]*)\n```\n?([^]*)$/.exec(result.contents.value);
  if (!m) throw new Error(`hover is not a code block: ${result.contents.value}`);
  return m[2] ? `${m[1]}\n${m[2]}` : m[1];
}

// Diagnostics as "E|W LINE:COLUMN:text message", each message beginning
// with the expected one.
function sameDiagnostics(source, got, expected) {
  const shown = got.map((d) => `${d.severity === 1 ? 'E' : 'W'} ${showRange(source, d.range)} ${d.message}`);
  const ok = shown.length === expected.length && shown.every((line, i) => line.startsWith(expected[i]));
  return ok ? null : `got ${JSON.stringify(shown)}`;
}

// Requests about the whole document, each answer shown as a list of lines.
async function checkWhole(server, source, method, expected) {
  let shown;
  if (method === 'documentSymbol') {
    const got = await server.request('textDocument/documentSymbol', {});
    shown = got.map((sym) => (sym.children ? `${sym.name}(${sym.children.map((c) => c.name).join(' ')})` : sym.name));
  } else if (method === 'inlayHint') {
    const range = { start: { line: 0, character: 0 }, end: { line: 1000, character: 0 } };
    const got = await server.request('textDocument/inlayHint', { range });
    shown = got.map((h) => `${h.position.line + 1}:${h.position.character + 1} ${h.label}`);
  } else if (method === 'semanticTokens') {
    const got = await server.request('textDocument/semanticTokens/full', {});
    const { tokenTypes, tokenModifiers } = server.capabilities.semanticTokensProvider.legend;
    shown = [];
    let line = 0;
    let character = 0;
    for (let i = 0; i < got.data.length; i += 5) {
      const [dLine, dChar, length, type, modifiers] = got.data.slice(i, i + 5);
      character = dLine ? dChar : character + dChar;
      line += dLine;
      const start = positionToOffset(source, { line, character });
      const names = tokenModifiers.filter((_, bit) => modifiers & (1 << bit));
      shown.push([`${line + 1}:${character + 1}:${source.slice(start, start + length)}`, tokenTypes[type], ...names].join(' '));
    }
  }
  return JSON.stringify(shown) === JSON.stringify(expected) ? null : `got ${JSON.stringify(shown)}`;
}

async function check(server, [why, source, method, place, expected]) {
  const published = await server.open(source);
  if (method === 'diagnostics') return sameDiagnostics(source, published.diagnostics, expected);
  if (method === 'codes') {
    const codes = published.diagnostics.map((d) => d.code);
    return JSON.stringify(codes) === JSON.stringify(expected) ? null : `got ${JSON.stringify(codes)}`;
  }
  if (place === null) return checkWhole(server, source, method, expected);
  let position;
  try {
    position = locate(source, place);
  } catch (e) {
    return e.message;
  }
  const kinds = { 1: 'x', 2: 'r', 3: 'w' };
  const same = (got, want) => JSON.stringify(got) === JSON.stringify(want);
  try {
    switch (method) {
      case 'hover': {
        const got = hoverText(await server.request('textDocument/hover', { position }));
        return same(got, expected) ? null : `got ${JSON.stringify(got)}`;
      }
      case 'definition': {
        const got = await server.request('textDocument/definition', { position });
        const shown = got && showRange(source, got.range);
        return same(shown, expected) ? null : `got ${JSON.stringify(shown)}`;
      }
      case 'references': {
        const got = await server.request('textDocument/references', { position, context: { includeDeclaration: true } });
        const shown = got.map((l) => showRange(source, l.range));
        return same(shown, expected) ? null : `got ${JSON.stringify(shown)}`;
      }
      case 'documentHighlight': {
        const got = await server.request('textDocument/documentHighlight', { position });
        const shown = got.map((h) => `${showRange(source, h.range)} ${kinds[h.kind]}`);
        return same(shown, expected) ? null : `got ${JSON.stringify(shown)}`;
      }
      case 'prepareRename': {
        const got = await server.request('textDocument/prepareRename', { position });
        const shown = got && showRange(source, got.range);
        return same(shown, expected) ? null : `got ${JSON.stringify(shown)}`;
      }
      case 'rename': {
        let got;
        try {
          got = await server.request('textDocument/rename', { position, newName: place[3] });
        } catch (e) {
          if ('error' in expected && (expected.error === null || expected.error.test(e.message))) return null;
          return `refused: ${e.message}`;
        }
        if ('error' in expected) return `not refused: ${JSON.stringify(got)}`;
        const text = applyEdits(source, got.changes[Object.keys(got.changes)[0]]);
        return text === expected.text(source) ? null : `renamed to:\n${text}`;
      }
      case 'completion': {
        const got = await server.request('textDocument/completion', { position });
        const labels = got.items.map((i) => i.label);
        const missing = expected.has.filter((l) => !labels.includes(l));
        const extra = expected.lacks.filter((l) => labels.includes(l));
        return missing.length || extra.length ? `missing ${missing}, unexpected ${extra} in ${labels}` : null;
      }
      case 'signatureHelp': {
        const got = await server.request('textDocument/signatureHelp', { position });
        const shown = got && { label: got.signatures[got.activeSignature].label, active: got.activeParameter };
        return same(shown, expected) ? null : `got ${JSON.stringify(shown)}`;
      }
      case 'codeAction': {
        const range = { start: position, end: position };
        const got = await server.request('textDocument/codeAction', { range, context: { diagnostics: [] } });
        const titles = got.map((a) => a.title);
        if (expected.titles && !same(titles, expected.titles)) return `got ${JSON.stringify(titles)}`;
        if (!expected.text) return null;
        const action = got.find((a) => a.title === (expected.title ?? expected.titles[0]));
        if (!action) return `no "${expected.title}" among ${JSON.stringify(titles)}`;
        const text = applyEdits(source, Object.values(action.edit.changes)[0]);
        if (text !== expected.text(source)) return `fixed to:\n${text}`;
        // The fixed program, compiled again, has fewer diagnostics of the
        // fixed one's code, and nothing new.
        const [fixed] = action.diagnostics;
        const after = (await server.open(text)).diagnostics;
        const before = published.diagnostics;
        const count = (list, code) => list.filter((d) => d.code === code).length;
        if (count(after, fixed.code) >= count(before, fixed.code) || after.length >= before.length)
          return `still diagnosed after the fix: ${JSON.stringify(after.map((d) => d.message))}`;
        return null;
      }
    }
  } catch (e) {
    return `request failed: ${e.message}`;
  }
  return `unknown method ${method}`;
}

// Columns after non-ASCII text in a comment, and lines after a lone CR
// inside one, in each encoding a client may ask for.
const ODD = 'program p;\nunits m, s;\nvar d : m; t : s;\nbegin (* \u00e9\u{1D11E} *) d := t;\n(* a\rb *) t := d\nend.\n';
const encodings = [
  // [offered, negotiated, the two diagnostics' starts, where `t` of `d := t` is]
  [['utf-16'], 'utf-16', [[3, 18], [5, 7]], [3, 21]],
  [['utf-8', 'utf-16'], 'utf-8', [[3, 21], [5, 7]], [3, 24]],
  [[], 'utf-16', [[3, 18], [5, 7]], [3, 21]],
];

async function checkEncoding([offered, negotiated, starts, t]) {
  const server = await startServer(unitc, { encodings: offered });
  const problems = [];
  if (server.capabilities.positionEncoding !== negotiated) problems.push(`negotiated ${server.capabilities.positionEncoding}`);
  const { diagnostics } = await server.open(ODD);
  const got = diagnostics.map((d) => [d.range.start.line, d.range.start.character]);
  if (JSON.stringify(got) !== JSON.stringify(starts)) problems.push(`diagnostics at ${JSON.stringify(got)}`);
  const hover = await server.request('textDocument/hover', { position: { line: t[0], character: t[1] } });
  if (hoverText(hover) !== 'var t : s\nglobal') problems.push(`hover gave ${JSON.stringify(hover)}`);
  await server.stop();
  return problems.length ? `offering ${JSON.stringify(offered)}: ${problems.join('; ')}` : null;
}

// A client that takes only plain text gets the hover without a fenced block.
async function checkPlainHover() {
  const server = await startServer(unitc, { textDocument: { hover: { contentFormat: ['plaintext'] } } });
  await server.open(UNMATCHED);
  const hover = await server.request('textDocument/hover', { position: positionOf(UNMATCHED, '+ t') });
  await server.stop();
  const want = { kind: 'plaintext', value: 'expression : number\nunmatched units: m and s' };
  return JSON.stringify(hover.contents) === JSON.stringify(want) ? null : `plain-text hover gave ${JSON.stringify(hover.contents)}`;
}

let failures = 0;
for (const problem of [await checkPlainHover()]) {
  if (problem !== null) {
    failures++;
    console.log(`FAIL ${problem}`);
  }
}
for (const e of encodings) {
  const problem = await checkEncoding(e);
  if (problem !== null) {
    failures++;
    console.log(`FAIL ${problem}`);
  }
}

const server = await startServer(unitc);
for (const c of cases) {
  const problem = await check(server, c);
  if (problem !== null) {
    failures++;
    console.log(`FAIL ${c[0]}: ${problem}`);
  }
}
const status = await server.stop();
if (status !== 0) {
  failures++;
  console.log(`FAIL the server ended with status ${status} after shutdown and exit`);
}
console.log(failures ? `${failures} failed` : `all ${cases.length + encodings.length} cases pass`);
process.exit(failures ? 1 : 0);
