// The source kept in the address's fragment (#src=...), so that a link
// shares a program.

const KEY = 'src=';
// Chromium refuses addresses longer than 2 MiB; past that the program is
// not kept in the address at all.
const MAX_ADDRESS = 2 * 1024 * 1024;

// The length of the UTF-8 sequence that a lead byte starts (0: not a lead).
function sequenceLength(byte) {
  if (byte < 0x80) return 1;
  if (byte >= 0xc2 && byte < 0xe0) return 2;
  if (byte >= 0xe0 && byte < 0xf0) return 3;
  if (byte >= 0xf0 && byte < 0xf5) return 4;
  return 0;
}

const ESCAPES = /^(%[0-9A-Fa-f]{2})+/;

// Decodes what can be decoded: a character's escapes that do not make one
// character, and a % that starts no escape, stay as they were written, so
// that nothing of a damaged link is lost. Returns {text, damaged}.
export function decodeLeniently(encoded) {
  let text = '';
  let damaged = 0;
  let at = 0;
  while (at < encoded.length) {
    const percent = encoded.indexOf('%', at);
    if (percent < 0) {
      text += encoded.slice(at);
      break;
    }
    text += encoded.slice(at, percent);
    const run = ESCAPES.exec(encoded.slice(percent, percent + 12))?.[0] ?? '';
    const length = run && sequenceLength(parseInt(run.slice(1, 3), 16));
    const character = encoded.slice(percent, percent + 3 * length);
    let decoded = null;
    if (length && character.length === 3 * length) {
      try {
        decoded = decodeURIComponent(character);
      } catch {
        decoded = null;
      }
    }
    if (decoded === null) {
      damaged++;
      text += encoded.slice(percent, percent + (run ? 3 : 1));
      at = percent + (run ? 3 : 1);
    } else {
      text += decoded;
      at = percent + character.length;
    }
  }
  return { text, damaged };
}

// The dimensional units mode is kept in front of the program
// (#units=dimensional&src=...); the standard mode adds nothing, so that
// links made before the switch existed read as they always did.
const UNITS = 'units=dimensional&';

// The units mode the address holds: 'dimensional' or 'standard'.
export function readUnits() {
  return location.hash.slice(1).startsWith(UNITS) ? 'dimensional' : 'standard';
}

// The program the address holds: null when it holds none, else {text,
// damaged} where damaged counts the places that could not be decoded.
export function readSource() {
  let hash = location.hash.slice(1);
  if (hash.startsWith(UNITS)) hash = hash.slice(UNITS.length);
  if (!hash.startsWith(KEY)) return null;
  const encoded = hash.slice(KEY.length);
  try {
    return { text: decodeURIComponent(encoded), damaged: 0 };
  } catch {
    return decodeLeniently(encoded);
  }
}

// Replaces the address without adding a history entry per keystroke.
// Returns false, and leaves no program in the address, when the source is
// too large to keep there.
export function writeSource(source, units = 'standard') {
  const fragment = `#${units === 'dimensional' ? UNITS : ''}${KEY}${encodeURIComponent(source)}`;
  const base = location.href.length - location.hash.length;
  if (base + fragment.length > MAX_ADDRESS) {
    history.replaceState(null, '', location.pathname + location.search);
    return false;
  }
  history.replaceState(null, '', fragment);
  return true;
}
