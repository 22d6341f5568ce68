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

export class ListingView {
  constructor(container) {
    this.container = container;
    this.blocks = [];
    this.text = '';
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
  }
}
