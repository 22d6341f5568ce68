// The listing pane: the listing's exact text (the pane's text is the
// listing byte for byte), in blocks of a fixed number of lines. A listing
// may run to hundreds of thousands of lines: the blocks off screen are
// neither laid out nor painted (content-visibility), and only the blocks
// whose text changed are replaced, so a keystroke or a new program costs
// about what the visible part costs.
import { el } from '../dom.js';
import { patchChildren } from '../patch.js';

// Lines per block: small enough that a one-line edit redraws little, large
// enough that a long listing stays a few thousand elements.
const BLOCK_LINES = 200;

// The listing cut after every BLOCK_LINES-th line feed.
function blocks(listing) {
  const result = [];
  let start = 0;
  while (start < listing.length) {
    let end = start;
    for (let n = 0; n < BLOCK_LINES && end < listing.length; n++) {
      const feed = listing.indexOf('\n', end);
      end = feed < 0 ? listing.length : feed + 1;
    }
    result.push(listing.slice(start, end));
    start = end;
  }
  return result;
}

function lineCount(text) {
  let n = 0;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) n++;
  return text.endsWith('\n') ? n : n + 1;
}

// A triple's row in the listing: its number, a colon, the opcode and two
// operands (symbol-table rows have a tab after the colon).
const TRIPLE_ROW = /^ *(\d+): [^\t\n]+$/gm;

export class ListingView {
  constructor(container) {
    this.container = container;
    this.blocks = [];
    this.text = '';
    // The line (1-based) where each triple is first listed, found when a
    // triple is first marked after a compilation.
    this.rowOf = null;
    // The mark of the current triple's line: an empty element over the
    // text, after the blocks, so that the pane's text stays the listing.
    this.marker = el('div', { class: 'listing-current', 'aria-hidden': 'true', hidden: true });
    container.append(this.marker);
  }

  render(listing) {
    const next = blocks(listing);
    patchChildren(this.container, this.blocks, next, (i) => {
      const block = el('div', { class: 'listing-block', text: next[i] });
      // The height it takes until it is first drawn (every line is as high).
      block.style.setProperty('--lines', lineCount(next[i]));
      return block;
    });
    this.blocks = next;
    this.text = listing;
    this.rowOf = null;
  }

  // The listing line that lists `triple` under its source line, or 0.
  lineOf(triple) {
    if (!this.rowOf) {
      this.rowOf = new Map();
      let line = 1;
      let feed = this.text.indexOf('\n');
      for (const m of this.text.matchAll(TRIPLE_ROW)) {
        for (; feed >= 0 && feed < m.index; feed = this.text.indexOf('\n', feed + 1)) line++;
        const n = Number(m[1]);
        if (!this.rowOf.has(n)) this.rowOf.set(n, line);
      }
    }
    return this.rowOf.get(triple) ?? 0;
  }

  // Marks the line of the triple where a stepping run stands (0: none) and
  // scrolls it into view.
  showCurrent(triple) {
    const line = triple ? this.lineOf(triple) : 0;
    this.marker.hidden = line === 0;
    if (!line) return;
    this.marker.dataset.line = line;
    this.marker.style.setProperty('--line', line - 1);
    if (this.container.offsetParent === null) return;  // hidden (a phone's other pane, say)
    const lineHeight = parseFloat(getComputedStyle(this.container).getPropertyValue('--listing-line')) || 19;
    const top = this.marker.offsetTop;
    const { scrollTop, clientHeight } = this.container;
    if (top < scrollTop || top + lineHeight > scrollTop + clientHeight) {
      this.container.scrollTop = Math.max(0, top - clientHeight / 2);
    }
  }
}
