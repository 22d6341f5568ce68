// The listing pane: the listing's exact text, one block per line (each
// with its line feed, so that the pane's text is the listing byte for
// byte), updated line by line.
import { el } from '../dom.js';
import { patchChildren } from '../patch.js';

export class ListingView {
  constructor(container) {
    this.container = container;
    this.lines = [];
  }

  render(listing) {
    const lines = listing.split(/(?<=\n)/);
    patchChildren(this.container, this.lines, lines, (i) => el('div', { class: 'listing-line', text: lines[i] }));
    this.lines = lines;
  }
}
