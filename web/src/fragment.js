// The source kept in the address's fragment (#src=...), so that a link
// shares a program.

const KEY = 'src=';

export function readSource() {
  const hash = location.hash.slice(1);
  if (!hash.startsWith(KEY)) return null;
  try {
    return decodeURIComponent(hash.slice(KEY.length));
  } catch {
    return null;  // a damaged link: fall back to an example
  }
}

// Replaces the address without adding a history entry per keystroke.
export function writeSource(source) {
  history.replaceState(null, '', `#${KEY}${encodeURIComponent(source)}`);
}
