// A line under the bar for what the page must tell but that belongs to no
// view: a damaged link, a program too large for the address. It stays
// until it is closed or replaced, or until the page clears it.
import { el, fill } from './dom.js';

export class Notice {
  constructor(container) {
    this.container = container;
    this.topic = null;
  }

  // Shows `text`; `topic` names the concern, so that clear(topic) removes
  // it when that concern is settled and leaves other notices alone.
  show(topic, text) {
    this.topic = topic;
    fill(this.container,
      el('span', { text }),
      el('button', { type: 'button', class: 'close', text: 'Close', onclick: () => this.clear() }));
    this.container.hidden = false;
  }

  clear(topic = this.topic) {
    if (topic !== this.topic) return;
    this.topic = null;
    this.container.hidden = true;
    fill(this.container);
  }
}
