// The views' tabs: buttons with role="tab"; a click or the arrow keys
// choose one, and only the chosen panel is shown.
export class Tabs {
  // onSelect(name): a tab was chosen, its panel shown.
  constructor(tablist, onSelect = () => {}) {
    this.onSelect = onSelect;
    this.tabs = [...tablist.querySelectorAll('[role="tab"]')];
    for (const tab of this.tabs) tab.addEventListener('click', () => this.select(tab.dataset.view));
    tablist.addEventListener('keydown', (event) => this.onKey(event));
  }

  select(name, { focus = false } = {}) {
    for (const tab of this.tabs) {
      const chosen = tab.dataset.view === name;
      tab.setAttribute('aria-selected', String(chosen));
      tab.tabIndex = chosen ? 0 : -1;
      document.getElementById(tab.getAttribute('aria-controls')).hidden = !chosen;
      if (chosen && focus) tab.focus();
    }
    this.onSelect(name);
  }

  label(name, text) {
    this.tabs.find((t) => t.dataset.view === name).textContent = text;
  }

  onKey(event) {
    const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
    if (!step) return;
    const current = this.tabs.findIndex((t) => t.getAttribute('aria-selected') === 'true');
    const next = this.tabs[(current + step + this.tabs.length) % this.tabs.length];
    this.select(next.dataset.view, { focus: true });
    event.preventDefault();
  }
}
