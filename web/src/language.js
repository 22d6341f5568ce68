// Highlighting for the unit language: keywords in any letter case (with
// their plural forms), comments (* ... *) across lines, integers, operators
// and unit casts such as {m}. A stream tokenizer is enough: the language has
// no nesting that colouring needs to know about.
import { StreamLanguage } from '@codemirror/language';

const KEYWORDS = new Set([
  'const', 'consts', 'unit', 'units', 'alias', 'aliases', 'number', 'numbers',
  'var', 'vars', 'program', 'procedure', 'array', 'of', 'begin', 'end',
  'if', 'then', 'else', 'for', 'do', 'to', 'downto', 'while',
]);

// Two-character operators first, so that := is not read as : and =.
const OPERATOR = /^(:=|<>|<=|>=|\.\.|[-+*/%=<>:])/;
// A cast: a unit name in braces, blanks allowed inside.
const CAST = /^\{[ \t\f]*[A-Za-z][A-Za-z0-9_]*[ \t\f]*\}/;

// Reads on to the end of a comment; the state says whether it is still open
// at the end of the line.
function commentBody(stream, state) {
  while (!stream.eol()) {
    if (stream.match('*)')) {
      state.inComment = false;
      return 'comment';
    }
    stream.next();
  }
  return 'comment';
}

function word(stream) {
  stream.match(/^[A-Za-z][A-Za-z0-9_]*/);
  return KEYWORDS.has(stream.current().toLowerCase()) ? 'keyword' : 'variableName';
}

function token(stream, state) {
  if (state.inComment) return commentBody(stream, state);
  if (stream.eatSpace()) return null;
  // The opener's own asterisk cannot close the comment: (*) stays open.
  if (stream.match('(*')) {
    state.inComment = true;
    return commentBody(stream, state);
  }
  if (stream.match(/^[0-9]+/)) return 'number';
  if (stream.match(/^[A-Za-z]/, false)) return word(stream);
  if (stream.match(CAST)) return 'typeName';
  if (stream.match(OPERATOR)) return 'operator';
  if (stream.match(/^[;,.]/)) return 'punctuation';
  if (stream.match(/^[()[\]{}]/)) return 'bracket';
  stream.next();
  return 'invalid';
}

export const unitcLanguage = StreamLanguage.define({
  name: 'unitc',
  startState: () => ({ inComment: false }),
  copyState: (state) => ({ ...state }),
  token,
  languageData: { commentTokens: { block: { open: '(*', close: '*)' } } },
});
