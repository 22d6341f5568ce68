// Updates a list of elements in place. Between two compilations most of the
// listing and the code stay the same, so only the stretch between the
// common start and the common end is replaced: untouched elements keep
// their layout, which is most of the cost of redrawing on every keystroke.

// `parent` holds one element per key of `oldKeys`; afterwards it holds one
// per key of `keys`, new ones made by make(index).
export function patchChildren(parent, oldKeys, keys, make) {
  const limit = Math.min(oldKeys.length, keys.length);
  let start = 0;
  while (start < limit && oldKeys[start] === keys[start]) start++;
  let oldEnd = oldKeys.length;
  let end = keys.length;
  while (oldEnd > start && end > start && oldKeys[oldEnd - 1] === keys[end - 1]) {
    oldEnd--;
    end--;
  }
  const children = parent.children;
  const next = children[oldEnd] ?? null;
  // One removal of the whole stretch: removing the elements one at a time
  // through the live `children` costs time in proportion to its length for
  // each of them.
  if (oldEnd > start) {
    const stale = document.createRange();
    stale.setStartBefore(children[start]);
    stale.setEndAfter(children[oldEnd - 1]);
    stale.deleteContents();
  }
  const fresh = document.createDocumentFragment();
  for (let i = start; i < end; i++) fresh.append(make(i));
  parent.insertBefore(fresh, next);
}
