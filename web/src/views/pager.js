// Long arrays a page at a time, in the Variables panel and in Run's values.
import { el } from '../dom.js';

// Rows of an array on one page.
export const PAGE_ROWS = 50;

// Buttons that turn pages: the first, the one before, the one after, the
// last; turn(page) is told the page chosen (from 0).
export function pager(page, pages, turn) {
  const button = (text, title, to, name) => el('button', {
    type: 'button', text, title, dataset: { page: name }, disabled: to === page, onclick: () => turn(to),
  });
  return el('span', { class: 'pager' },
    button('«', 'First page', 0, 'first'),
    button('‹', 'Previous page', Math.max(0, page - 1), 'previous'),
    el('span', { class: 'soft', text: ` ${(page + 1).toLocaleString('en')}/${pages.toLocaleString('en')} ` }),
    button('›', 'Next page', Math.min(pages - 1, page + 1), 'next'),
    button('»', 'Last page', pages - 1, 'last'));
}
