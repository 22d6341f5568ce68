// The playground in headless Chromium (Debian's /usr/bin/chromium, driven
// by playwright-core). The site is served from a local port and every other
// request is blocked, so the page must work with the network off. The
// native unitc is the oracle: the page's listing must equal its standard
// output byte for byte, and a run's output must equal `unitc --run`.
//
//   node tests/web/browser_test.mjs --unitc PATH --site DIR --examples DIR --shots DIR
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { mkdir, readdir, readFile, stat } from 'node:fs/promises';
import http from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { basename, dirname, extname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const { chromium } = createRequire(join(root, 'web/package.json'))('playwright-core');
const { values: args } = parseArgs({
  options: {
    unitc: { type: 'string' }, site: { type: 'string' }, examples: { type: 'string' }, shots: { type: 'string' },
    // Runs only the groups of checks whose name matches (while working on one).
    only: { type: 'string' },
    // The size in kB of the large program (the figures for smaller ones).
    'large-kb': { type: 'string', default: '1000' },
  },
});

const scratch = mkdtempSync(join(tmpdir(), 'unitc-web-'));

// The budgets: from the end of the typing pause to updated views, and the
// whole first load compressed with gzip -9. The refresh aims at 50 ms on an
// idle machine (the test prints the median); the check only holds a bound
// that a busy machine keeps too, so that it fails on a refresh gone slow by
// an order of magnitude, not on a loaded machine.
const REFRESH_BUDGET_MS = 500;
const LOAD_BUDGET_BYTES = 600 * 1000;
// How long a run or a compile may take in the page before a check fails.
const WAIT_MS = 20000;
// How long loading, editing or replacing a program of a megabyte may hold
// up the page: generous, as the machine may be busy; a frozen tab takes
// minutes.
const LARGE_BUDGET_MS = 10000;
// A phone's viewport.
const PHONE = { width: 390, height: 844 };

// Programs written for these checks, each showing one behaviour.
const PROGRAMS = {
  // Line 5 ends its statement with a semicolon, so that all its triples are
  // listed under it; the while loop gives a forward and a backward jump.
  linking: `program link;
var a : number; b : number;
begin
  a := 1;
  b := a + 2;
  while a < 5 do
    a := a + 1
end.
`,
  endless: `program spin;
var i : number;
begin
  i := 0;
  while 0 = 0 do
    i := i + 1
end.
`,
  // Division by zero on line 5 stops the run there.
  crash: `program crash;
var x : number; y : number;
begin
  x := 0;
  y := 10 / x
end.
`,
  // Markup in comments must stay text: no element made, no script run.
  markup: `program markup;
(* <script>window.__pwned = 'script'</script> *)
(* <img src=x onerror="window.__pwned = 'img'"> *)
var x : number;
begin
  x := 1 (* </pre><b>bold</b> *)
end.
`,
  // An array of 30 000 000 elements: the instance ran out of memory while it
  // wrote them all into the run's document, before long arrays were
  // summarised and handed over as they are.
  exhausting: `program hog;
var a : array [1..30000000] of number;
begin
  a[1] := 1
end.
`,
  syntax: `program syntax;
var a : number;
begin
  a := 1 +
end.
`,
  // Every operand form and the opcodes a reader meets first: an array read
  // and write (=[] and []= with its _), a for loop (JNP or JP, ++ and the
  // jump back), a call (ARG, CALL and its _), a condition.
  forms: `program forms;
var i, n : number;
    a : array [1..3] of number;
procedure bump(x);
begin
  x := x + 1
end;
begin
  n := 0;
  for i := 1 to 3 do
    a[i] := i;
  n := a[2];
  if n > 1 then
    bump(n)
end.
`,
  // Names for the hover, go to definition and highlights: a global and a
  // local of the same name, a use spelled differently (case, underscore),
  // an alias, a cast, parentheses, and units that do not match (line 16).
  names: `program names;
units m alias (metre), s;
const lap = 400 m; laps = 4;
var dist : m; t : array [1..4] of s; total : number;
procedure add(n);
var dist : s;
begin
  dist := {s} n;
  total := total + n
end;
begin
  Dist := lap * laps;
  di_st := (dist + lap) * 2;
  t[1] := {s} 60;
  add(total);
  total := dist + t[1]
end.
`,
};

// A program of `kb` kilobytes of plain statements: past the code table's
// size every statement draws an error, so the listing runs to about 0.8
// lines per byte of source.
function statements(kb) {
  const lines = ['program big;', 'var a : number;', 'begin'];
  let size = 0;
  for (let i = 0; size < kb * 1000; i++) {
    const line = `  a := a + ${i % 100};`;
    lines.push(line);
    size += line.length + 1;
  }
  lines.push('  a := 0', 'end.', '');
  return lines.join('\n');
}

// More diagnostics than the compiler keeps: each line uses an undeclared name.
function manyErrors(count) {
  return `program many;\nvar a : number;\nbegin\n${'  b := 1;\n'.repeat(count)}  a := 0\nend.\n`;
}

// Programs with an error at a known place: where the editor must underline.
const ERROR_CASES = [
  { name: 'undeclared variable', line: 4, column: 3, text: 'y',
    source: 'program e1;\nvar x : number;\nbegin\n  y := 1\nend.\n' },
  { name: 'unknown unit in a declaration', line: 2, column: 9, text: 'furlong',
    source: 'program e2;\nvar x : furlong;\nbegin\n  x := 1\nend.\n' },
];

// ---- Reporting ----

let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    passed++;
    console.log(`ok - ${name}`);
  } catch (error) {
    failed++;
    console.log(`not ok - ${name}\n  ${String(error.stack || error).split('\n').join('\n  ')}`);
  }
}

function expect(condition, message) {
  if (!condition) throw new Error(message);
}

function expectEqual(actual, expected, what) {
  if (actual === expected) return;
  let at = 0;
  while (at < actual.length && actual[at] === expected[at]) at++;
  throw new Error(`${what} differs at character ${at}: page ${JSON.stringify(actual.slice(at, at + 60))}, `
    + `expected ${JSON.stringify(expected.slice(at, at + 60))}`);
}

// ---- The native compiler ----

// unitc's standard output for `source`, given as a file as a user would.
function native(options, source) {
  const file = join(scratch, 'program.u');
  writeFileSync(file, source);
  const result = spawnSync(args.unitc, [...options, file], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 30 });
  if (result.error) throw result.error;
  return result.stdout;
}

// The triples listed right after the echo of `lineText`.
function triplesListedAfter(listing, lineText) {
  const lines = listing.split('\n');
  const at = lines.indexOf(lineText);
  expect(at >= 0, `line ${JSON.stringify(lineText)} not in the listing`);
  const numbers = [];
  for (const line of lines.slice(at + 2)) {
    const m = /^ *(\d+): /.exec(line);
    if (!m) break;
    numbers.push(Number(m[1]));
  }
  return numbers;
}

// The jumps with a target in the complete code table at the listing's end.
function jumpsInFinalTable(listing) {
  const blocks = listing.trimEnd().split('\n\n');
  const table = blocks[blocks.length - 1].split('\n');
  return table.filter((line) => {
    const m = /^ *\d+: (JUMP|JZ|JNZ|JM|JNM|JP|JNP) +(-?\d+) +(-?\d+)/.exec(line);
    return m && Number(m[1] === 'JUMP' ? m[2] : m[3]) < 0;
  }).length;
}

// ---- Serving the site ----

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

async function serve(dir) {
  const server = http.createServer(async (request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    const file = join(dir, path === '/' ? 'index.html' : path.slice(1));
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

// ---- Driving the page ----

// Opens the page with every request outside 127.0.0.1 blocked and recorded;
// goOffline() then blocks the site's own requests too, as a lost network
// would. `url` may carry a fragment.
async function openPage(browser, url, { colorScheme = 'light', viewport = { width: 1600, height: 900 }, mobile = false } = {}) {
  const context = await browser.newContext({ viewport, colorScheme, isMobile: mobile, hasTouch: mobile });
  const blocked = [];
  let offline = false;
  await context.route('**/*', (route) => {
    const host = new URL(route.request().url()).hostname;
    if (!offline && (host === '127.0.0.1' || route.request().url().startsWith('data:'))) return route.continue();
    blocked.push(route.request().url());
    return route.abort();
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('dialog', (dialog) => {
    errors.push(`dialog: ${dialog.message()}`);
    dialog.dismiss();
  });
  await page.goto(url);
  await page.waitForSelector('body.ready', { timeout: WAIT_MS });
  const goOffline = async () => {
    offline = true;
    await context.setOffline(true);
  };
  return { page, blocked, errors, goOffline, close: () => context.close() };
}

// Puts a program into the editor and compiles it at once.
async function load(page, source) {
  await page.evaluate((text) => window.playground.load(text), source);
}

async function listingText(page) {
  return page.$eval('#listing', (pre) => pre.textContent);
}

// Runs with the Run button (or Ctrl+Enter in the editor) and waits for the
// result; returns the run view's output text and headline.
async function runProgram(page, { keyboard = false, steps = '10000000', timeout = WAIT_MS } = {}) {
  await page.fill('#steps', steps);
  // An earlier run's result must not pass for this one's.
  await page.$eval('#view-run', (view) => view.replaceChildren());
  if (keyboard) {
    await page.click('.cm-content');
    await page.keyboard.press('Control+Enter');
  } else {
    await page.click('#run');
  }
  await page.waitForSelector('#view-run .run-headline:not(.running)', { timeout });
  return page.$eval('#view-run', (view) => ({
    headline: view.querySelector('.run-headline').textContent,
    output: view.querySelector('.run-output')?.textContent ?? null,
  }));
}

// Clicks into the editor at the start of a line's text (1-based).
async function clickLine(page, line) {
  const box = await page.locator('.cm-line').nth(line - 1).boundingBox();
  await page.mouse.click(box.x + 2, box.y + box.height / 2);
}

// The line (1-based) and column of the first element matching `selector`
// inside the editor's text, from the rendered lines.
async function editorPlace(page, selector) {
  return page.$eval('.cm-content', (content, sel) => {
    const mark = content.querySelector(sel);
    if (!mark) return null;
    const line = mark.closest('.cm-line');
    const range = document.createRange();
    range.setStart(line, 0);
    range.setEndBefore(mark);
    return {
      line: [...content.querySelectorAll('.cm-line')].indexOf(line) + 1,
      column: range.toString().length + 1,
      text: mark.textContent,
    };
  }, selector);
}

// ---- The checks ----

async function examplePrograms() {
  const files = (await readdir(args.examples)).filter((f) => f.endsWith('.u')).sort();
  return Promise.all(files.map(async (f) => ({ name: basename(f, '.u'), source: await readFile(join(args.examples, f), 'utf8') })));
}

async function checkExamples(page, examples) {
  const menu = await page.$$eval('#examples option', (options) => options.map((o) => o.value).filter(Boolean));
  await check('the example menu holds every program in examples/', () => {
    expectEqual(menu.join(' '), examples.map((e) => e.name).join(' '), 'the example menu');
  });
  for (const example of examples) {
    await check(`${example.name}.u: the listing equals unitc's standard output`, async () => {
      await page.selectOption('#examples', example.name);
      expectEqual(await listingText(page), native([], example.source), 'the listing');
    });
    await check(`${example.name}.u: the run's output equals unitc --run`, async () => {
      const run = await runProgram(page, { keyboard: example === examples[0] });
      expectEqual(run.output ?? '', native(['--run'], example.source), 'the run output');
    });
  }
}

async function checkErrorMarkers(page) {
  for (const c of ERROR_CASES) {
    await check(`error marker: ${c.name} is underlined at ${c.line}:${c.column}`, async () => {
      await load(page, c.source);
      const place = await editorPlace(page, '.cm-lintRange-error');
      expect(place, 'no error underline in the editor');
      expectEqual(`${place.line}:${place.column} ${place.text}`, `${c.line}:${c.column} ${c.text}`, 'the underline');
      // The problem's entry moves the editor's cursor there.
      await page.click('#tab-problems');
      await page.click('#view-problems .problem.error');
      const cursor = await page.evaluate(() => {
        const { state } = window.playground.editor.view;
        const line = state.doc.lineAt(state.selection.main.from);
        return `${line.number}:${state.selection.main.from - line.from + 1}`;
      });
      expectEqual(cursor, `${c.line}:${c.column}`, 'the cursor after choosing the problem');
    });
  }
}

async function checkLinking(page) {
  const source = PROGRAMS.linking;
  const listing = native([], source);
  const expected = triplesListedAfter(listing, '  b := a + 2;');
  await load(page, source);
  await page.click('#tab-code');
  await check('a source line highlights its triples', async () => {
    await clickLine(page, 5);
    const linked = await page.$$eval('.code-rows .triple.linked', (rows) => rows.map((r) => Number(r.dataset.triple)));
    expectEqual(linked.join(' '), expected.join(' '), 'the highlighted triples of line 5');
  });
  await check('a triple highlights its source line', async () => {
    await page.hover(`.code-rows .triple[data-triple="${expected[expected.length - 1]}"]`);
    const place = await editorPlace(page, '.cm-linked-span');
    const lines = await page.$$eval('.cm-content .cm-line', (all) =>
      all.map((l, i) => (l.classList.contains('cm-linked-line') ? i + 1 : 0)).filter(Boolean));
    expectEqual(lines.join(' '), '5', 'the highlighted source lines');
    expect(place && place.line === 5, 'no highlighted span on line 5');
  });
  await check('each triple of the code view stands on the line the trace gives it', async () => {
    const code = JSON.parse(native(['--json'], source)).code;
    const rows = await page.$$eval('.code-rows .triple', (all) => all.map((r) => `${r.dataset.triple}:${r.dataset.line}`));
    expectEqual(rows.join(' '), code.map((t) => `${t.triple}:${t.line}`).join(' '), 'the triples and their lines');
    // The loop's jump back on its last line, the program's return on its end.
    expectEqual(code.filter((t) => t.opcode === 'JUMP' || t.opcode === 'RET').map((t) => t.line).join(' '), '7 8',
      'the lines of the jump back and of the return');
  });
  await check('the code view draws an arrow for every jump', async () => {
    const arrows = await page.$$eval('.arrows path.arrow', (paths) => paths.length);
    const jumps = jumpsInFinalTable(listing);
    expect(jumps >= 2, `the fixture should have jumps, the listing shows ${jumps}`);
    expectEqual(String(arrows), String(jumps), 'the number of arrows');
  });
}

async function checkRuntimeError(page) {
  await check('a runtime error is reported with its line highlighted', async () => {
    await load(page, PROGRAMS.crash);
    const run = await runProgram(page);
    expect(/^Runtime error at line 5\b/.test(run.headline), `headline: ${run.headline}`);
    const lines = await page.$$eval('.cm-content .cm-line', (all) =>
      all.map((l, i) => (l.classList.contains('cm-runtime-error-line') ? i + 1 : 0)).filter(Boolean));
    expectEqual(lines.join(' '), '5', 'the highlighted lines');
  });
}

// Without a mouse: the arrow keys move between the views' tabs and between
// the triples, and Enter on a triple puts the editor's selection on its
// construct.
async function checkKeyboard(page) {
  await check('the tabs and the triples work from the keyboard', async () => {
    await load(page, PROGRAMS.linking);
    await page.focus('#tab-code');
    await page.keyboard.press('ArrowRight');
    const chosen = await page.$eval('[role="tab"][aria-selected="true"]', (tab) => tab.id);
    expectEqual(`${chosen} ${await page.evaluate(() => document.activeElement.id)}`, 'tab-symbols tab-symbols', 'the chosen and focused tab');
    await page.keyboard.press('ArrowLeft');
    await page.focus('.code-rows .triple[tabindex="0"]');
    await page.keyboard.press('End');
    await page.keyboard.press('ArrowUp');
    const triple = await page.evaluate(() => document.activeElement.dataset.triple);
    await page.keyboard.press('Enter');
    const picked = await page.evaluate((n) => {
      const { state } = window.playground.editor.view;
      const span = window.playground.result.code.find((t) => String(t.triple) === n).span;
      const line = state.doc.lineAt(state.selection.main.from);
      return { at: `${line.number}:${state.selection.main.from - line.from + 1}`, span: `${span.line}:${span.column}` };
    }, triple);
    const last = await page.$$eval('.code-rows .triple', (rows) => rows.length);
    expectEqual(triple, String(last - 1), 'the triple focused by End and ArrowUp');
    expectEqual(picked.at, picked.span, 'the editor selection after Enter');
  });
}

async function checkEndlessLoop(page) {
  await load(page, PROGRAMS.endless);
  await check('the step limit stops an endless loop', async () => {
    const run = await runProgram(page, { steps: '100000' });
    expect(/step limit/i.test(run.headline), `headline: ${run.headline}`);
  });
  await check('an endless run leaves the page responsive, and Stop ends it', async () => {
    await page.fill('#steps', '0');
    await page.click('#run');
    await page.waitForSelector('#view-run .run-headline.running');
    await page.waitForTimeout(300);
    // Typing still compiles: a new line shows up in the listing.
    await page.click('#tab-code');
    await clickLine(page, 4);
    await page.keyboard.press('End');
    const started = Date.now();
    await page.keyboard.type(' (* still typing *)');
    await page.waitForFunction(() => document.getElementById('listing').textContent.includes('still typing'),
      null, { timeout: 5000 });
    const ms = Date.now() - started;
    expect(await page.isEnabled('#stop'), 'Stop is not enabled while the program runs');
    await page.click('#stop');
    await page.waitForSelector('#view-run .run-headline.stopped', { timeout: 5000 });
    expect(!(await page.isEnabled('#stop')), 'Stop is still enabled after stopping');
    console.log(`  typing during the endless run: listing updated after ${ms} ms`);
    // A fresh worker runs the next program.
    await load(page, PROGRAMS.linking);
    const run = await runProgram(page);
    expect(/finished/i.test(run.headline), `the run after Stop: ${run.headline}`);
  });
}

async function checkMarkup(page) {
  await check('markup in comments is shown as text and runs no script', async () => {
    await load(page, PROGRAMS.markup);
    await runProgram(page);
    await page.click('#tab-symbols');
    const seen = await page.evaluate(() => ({
      pwned: window.__pwned ?? null,
      images: document.querySelectorAll('img').length,
      bold: document.querySelectorAll('b').length,
      scripts: document.querySelectorAll('script').length,
      listing: document.getElementById('listing').textContent,
    }));
    expectEqual(String(seen.pwned), 'null', 'window.__pwned');
    expectEqual(`${seen.images} ${seen.bold} ${seen.scripts}`, '0 0 2', 'images, bold elements and scripts on the page');
    expect(seen.listing.includes('<img src=x onerror="window.__pwned = \'img\'">'), 'the listing lost the comment text');
  });
}

async function checkFragment(browser, url) {
  await check('the address fragment carries the program', async () => {
    const link = `${url}#src=${encodeURIComponent(PROGRAMS.linking)}`;
    const opened = await openPage(browser, link);
    try {
      expectEqual(await opened.page.evaluate(() => window.playground.editor.text()), PROGRAMS.linking, 'the editor text');
      expectEqual(await listingText(opened.page), native([], PROGRAMS.linking), 'the listing');
    } finally {
      await opened.close();
    }
  });
}

// The time from the end of the typing pause to the updated, laid-out views,
// for the largest example: each refresh follows an edit that moves every
// line after the first down by one (so every triple's row changes) or
// back. The median of several, as the machine may be busy.
async function checkLatency(page, examples) {
  const largest = examples.reduce((a, b) => (b.source.length > a.source.length ? b : a));
  await check(`the views update within ${REFRESH_BUDGET_MS} ms for ${largest.name}.u`, async () => {
    await load(page, largest.source);
    // Typing goes through the pause to the same refresh.
    await clickLine(page, 1);
    await page.keyboard.press('End');
    await page.keyboard.type(' ');
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('ms'));
    const times = await page.evaluate((source) => {
      const edited = source.replace('\n', '\n\n');
      const ms = [];
      for (let i = 0; i < 11; i++) {
        window.playground.editor.setText(i % 2 ? source : edited);
        document.body.getBoundingClientRect();  // the editor's own redraw is not part of it
        const started = performance.now();
        window.playground.refresh();
        document.body.getBoundingClientRect();  // includes style and layout
        ms.push(performance.now() - started);
      }
      return ms.sort((a, b) => a - b);
    }, largest.source);
    const median = times[Math.floor(times.length / 2)];
    console.log(`  refresh of ${largest.name}.u (${largest.source.length} bytes) after an edit: `
      + `median ${median.toFixed(1)} ms, fastest ${times[0].toFixed(1)} ms, slowest ${times[times.length - 1].toFixed(1)} ms`);
    expect(median <= REFRESH_BUDGET_MS, `median ${median.toFixed(1)} ms`);
  });
}

// ---- Trying the page as a user ----

// Settles with `promise`, or fails once `ms` have passed: a frozen page
// never answers, so a plain await would hang the whole test.
function within(ms, promise, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took more than ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// Waits until the page has drawn a frame after the last change.
function drawn(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
}

// Times `action` up to the next drawn frame, within the large budget.
async function timed(page, what, action) {
  const started = Date.now();
  await within(LARGE_BUDGET_MS, (async () => {
    await action();
    await drawn(page);
  })(), what);
  return Date.now() - started;
}

// The listing rows on screen must be the listing's own lines.
async function checkVisibleListing(page, expected, what) {
  const seen = await page.evaluate(() => {
    const pane = document.getElementById('listing');
    const box = pane.getBoundingClientRect();
    const at = document.elementFromPoint(box.left + 20, box.top + box.height / 2);
    return { text: pane.textContent, under: at && pane.contains(at) ? at.textContent.slice(0, 200) : null };
  });
  expectEqual(seen.text, expected, what);
  expect(seen.under !== null && expected.includes(seen.under), `${what}: the middle of the pane shows ${JSON.stringify(seen.under)}`);
}

// A program of a megabyte: loaded, edited by typing, then replaced by an
// example from the menu; each within the budget, with the listing right.
async function checkLargeProgram(browser, url, examples) {
  const kb = Number(args['large-kb']);
  const big = statements(kb);
  const bigListing = native([], big);
  const other = examples.find((e) => e.name === 'speed');
  const opened = await openPage(browser, url);
  const { page } = opened;
  const figures = [];
  try {
    await check(`a ${kb} kB program loads within ${LARGE_BUDGET_MS / 1000} s`, async () => {
      figures.push(`load ${await timed(page, 'loading', () => load(page, big))} ms`);
      await page.$eval('#listing', (pane) => { pane.scrollTop = pane.scrollHeight / 2; });
      await drawn(page);
      await checkVisibleListing(page, bigListing, 'the large listing');
    });
    await check(`typing into a ${kb} kB program updates the views within ${LARGE_BUDGET_MS / 1000} s`, async () => {
      await clickLine(page, 4);
      await page.keyboard.press('End');
      figures.push(`edit ${await timed(page, 'an edit', async () => {
        await page.evaluate(() => { window.beforeEdit = window.playground.result; });
        await page.keyboard.type(' ');
        await page.waitForFunction(() => window.playground.result !== window.beforeEdit, null, { timeout: 0 });
      })} ms`);
      const edited = await page.evaluate(() => window.playground.editor.text());
      await checkVisibleListing(page, native([], edited), 'the edited listing');
    });
    await check(`replacing a ${kb} kB program by an example takes under ${LARGE_BUDGET_MS / 1000} s`, async () => {
      figures.push(`replace ${await timed(page, 'replacing', () => page.selectOption('#examples', other.name, { timeout: 0 }))} ms`);
      await checkVisibleListing(page, native([], other.source), 'the example\'s listing');
    });
  } finally {
    console.log(`  ${kb} kB program (${bigListing.split('\n').length} listing lines): ${figures.join(', ')}`);
    await opened.close();
  }
}

// A run whose values once exhausted the worker's memory: it finishes, and
// the next run works.
async function checkDyingWorker(page) {
  await check('a run with an array of 30 000 000 elements finishes with its values summarised, and Run works again', async () => {
    await load(page, PROGRAMS.exhausting);
    // A run of that size takes long on a busy machine; what is checked is
    // the outcome.
    const run = await runProgram(page, { timeout: 4 * WAIT_MS });
    expect(/finished/i.test(run.headline) && run.output.length < 10000 && run.output.startsWith('a[1..30000000] = 1 0 0'),
      `the run view says: ${run.headline} ${run.output.slice(0, 200)}`);
    expect(!(await page.isEnabled('#stop')), 'Stop is still enabled after the run');
    await load(page, PROGRAMS.linking);
    const next = await runProgram(page);
    expect(/finished/i.test(next.headline), `the run after it: ${next.headline}`);
  });
}

async function checkOfflineRun(browser, url, examples) {
  await check('the first Run works with the network gone', async () => {
    const opened = await openPage(browser, url);
    try {
      await opened.goOffline();
      const source = await opened.page.evaluate(() => window.playground.editor.text());
      expect(examples.some((e) => e.source === source), 'the page did not open on an example');
      const run = await runProgram(opened.page);
      expect(/finished/i.test(run.headline), `headline: ${run.headline}`);
      expectEqual(run.output ?? '', native(['--run'], source), 'the run output');
      // After Stop, a fresh worker starts without the network too.
      await load(opened.page, PROGRAMS.endless);
      await opened.page.fill('#steps', '0');
      await opened.page.click('#run');
      await opened.page.click('#stop');
      await load(opened.page, PROGRAMS.linking);
      const again = await runProgram(opened.page);
      expect(/finished/i.test(again.headline), `the run after Stop: ${again.headline}`);
    } finally {
      await opened.close();
    }
  });
}

// A link whose program cannot all be read, or a program too large for an
// address: the page says so, keeps what it can, and leaves the address alone.
async function checkDamagedLinks(browser, url) {
  const head = 'program link;\nvar a : number;\n';
  const tail = 'begin\n  a := 1\nend.\n';
  const cases = [
    { name: 'a bad percent-escape', fragment: `src=${encodeURIComponent(head)}%E2%8%ZZ${encodeURIComponent(tail)}`,
      text: `${head}%E2%8%ZZ${tail}` },
    { name: 'a lone percent sign', fragment: `src=${encodeURIComponent(head)}%${encodeURIComponent(tail)}`,
      text: `${head}%${tail}` },
    { name: 'a broken character', fragment: `src=${encodeURIComponent(head)}%C3${encodeURIComponent(tail)}`,
      text: `${head}%C3${tail}` },
    { name: 'a character cut short after a whole one', fragment: `src=${encodeURIComponent(head)}%C3%A9%E2%82${encodeURIComponent(tail)}`,
      text: `${head}é%E2%82${tail}` },
  ];
  for (const c of cases) {
    await check(`a link with ${c.name}: the page says so and keeps the rest`, async () => {
      const opened = await openPage(browser, `${url}#${c.fragment}`);
      try {
        const { page } = opened;
        expectEqual(await page.evaluate(() => window.playground.editor.text()), c.text, 'the editor text');
        const notice = await page.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
        expect(/damaged|could not/i.test(notice), `the notice: ${JSON.stringify(notice)}`);
        await page.waitForTimeout(800);
        expectEqual(await page.evaluate(() => location.hash.slice(1)), c.fragment, 'the address after a pause');
      } finally {
        await opened.close();
      }
    });
  }
  await check('a program too large for the address: the page says so', async () => {
    const opened = await openPage(browser, `${url}#src=${encodeURIComponent(PROGRAMS.linking)}`);
    try {
      const { page } = opened;
      // A long comment: each % takes three characters in the address.
      await load(page, `program huge;\n(* ${'%'.repeat(800000)} *)\nbegin\nend.\n`);
      await page.waitForTimeout(800);
      const notice = await page.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
      expect(/too large/i.test(notice), `the notice: ${JSON.stringify(notice)}`);
      // The address no longer claims the earlier program.
      expectEqual(await page.evaluate(() => location.hash), '', 'the address');
      expect(opened.errors.length === 0, opened.errors.join('; '));
    } finally {
      await opened.close();
    }
  });
}

// On a phone the panes stand one above the other: after Run the result must
// be on screen, not below the fold or inside a pane scrolled elsewhere.
async function checkPhone(browser, url) {
  for (const colorScheme of ['light', 'dark']) {
    await check(`on a phone (${colorScheme}), the result of Run is in view`, async () => {
      const opened = await openPage(browser, url, { colorScheme, viewport: PHONE, mobile: true });
      try {
        const { page } = opened;
        await page.tap('#run');
        await page.waitForSelector('#view-run .run-headline.finished', { timeout: WAIT_MS });
        await page.waitForTimeout(400);  // a smooth scroll may still be moving
        const seen = await page.evaluate(() => ['.run-headline', '.run-output'].map((selector) => {
          const node = document.querySelector(`#view-run ${selector}`);
          const box = node.getBoundingClientRect();
          const x = box.left + Math.min(20, box.width / 2);
          const y = box.top + Math.min(10, box.height / 2);
          const hit = document.elementFromPoint(x, y);
          return { selector, top: Math.round(box.top), visible: y >= 0 && y < innerHeight && !!hit && node.contains(hit) };
        }));
        for (const s of seen) expect(s.visible, `${s.selector} is not in view (top at ${s.top} of ${PHONE.height})`);
        await mkdir(args.shots, { recursive: true });
        await page.screenshot({ path: join(args.shots, `playground-phone-${colorScheme}.png`) });
      } finally {
        await opened.close();
      }
    });
  }
}

// The code view says what each opcode and operand form means.
async function checkCodeExplained(page) {
  await check('every opcode and operand in the code view has an explanation', async () => {
    await load(page, PROGRAMS.forms);
    await page.click('#tab-code');
    const rows = await page.$$eval('.code-rows .triple', (all) => all.map((row) => ({
      op: row.querySelector('.op').textContent.trim(),
      opTitle: row.querySelector('.op').title,
      operands: [...row.querySelectorAll('.operand')].map((o) => ({ text: o.textContent.trim(), title: o.title })),
    })));
    const opcodes = new Set(rows.map((r) => r.op));
    for (const op of ['=[]', '[]=', '_', '++', 'CALL', 'ARG', 'JUMP']) expect(opcodes.has(op), `the fixture has no ${op}`);
    expect(opcodes.has('JNP') || opcodes.has('JP'), 'the fixture has no conditional jump');
    for (const r of rows) {
      expect(r.opTitle.length > 10, `${r.op} has no explanation`);
      expectEqual(String(r.operands.length), '2', `the operands of ${r.op}`);
      for (const o of r.operands) {
        if (/^→/.test(o.text)) expect(new RegExp(`triple ${o.text.slice(1)}\\b`).test(o.title), `${r.op} ${o.text}: ${o.title}`);
        if (/^[MS]\d/.test(o.text)) expect(/cell/.test(o.title), `${r.op} ${o.text}: ${o.title}`);
      }
    }
    // The legend names every opcode of the table, and how → and -1 relate.
    const legend = await page.$eval('#view-code .code-legend', (l) => l.textContent);
    for (const op of opcodes) expect(legend.includes(op), `the legend does not explain ${op}`);
    expect(legend.includes('→') && legend.includes('-1'), 'the legend does not relate → to the listing\'s negative numbers');
  });
  await check('a program without triples shows no empty table', async () => {
    await load(page, '');
    const shown = await page.evaluate(() => ['.code-head', '.code-explain', '#view-code .empty']
      .map((selector) => `${selector} ${document.querySelector(selector).getClientRects().length > 0}`));
    expectEqual(shown.join(', '), '.code-head false, .code-explain false, #view-code .empty true', 'what the code view shows');
  });
}

async function checkProblemsReadOnce(page) {
  await check('a syntax error reads once, in the problems and in the editor', async () => {
    await load(page, PROGRAMS.syntax);
    await page.click('#tab-problems');
    const item = await page.$eval('#view-problems .problem', (p) => p.textContent);
    expectEqual(String(item.split('syntax error').length - 1), '1', `times "syntax error" is read in ${JSON.stringify(item)}`);
    await page.hover('.cm-lintRange-error');
    const tip = await page.waitForSelector('.cm-tooltip-lint .cm-diagnostic', { timeout: 5000 });
    const text = await tip.textContent();
    expectEqual(String(text.split('syntax error').length - 1), '1', `times "syntax error" is read in ${JSON.stringify(text)}`);
  });
  await check('Problems (N) counts the problems the compiler did not list', async () => {
    const source = manyErrors(10500);
    const json = JSON.parse(native(['--json'], source));
    expect(json.diagnostics_omitted > 0, 'the fixture should pass the compiler\'s limit');
    await load(page, source);
    const label = await page.$eval('#tab-problems', (t) => t.textContent);
    const total = json.diagnostics.length + json.diagnostics_omitted;
    expectEqual(label.replace(/[,\s]/g, ''), `Problems(${total})`, 'the tab\'s label');
    const said = await page.$eval('#view-problems', (v) => v.textContent.replace(/,/g, ''));
    expect(said.includes(String(json.diagnostics_omitted)), 'the problems view does not say how many are not listed');
  });
}

async function checkRunReuse(page) {
  await check('Run compiles a changed program once and an unchanged one not at all', async () => {
    await load(page, PROGRAMS.linking);
    await page.evaluate(() => {
      const compiler = window.playground.compiler;
      const compile = compiler.compile.bind(compiler);
      window.compiles = 0;
      compiler.compile = (...given) => {
        window.compiles++;
        return compile(...given);
      };
    });
    await runProgram(page);
    expectEqual(String(await page.evaluate(() => window.compiles)), '0', 'compilations for an unchanged program');
    // Run straight after typing, before the pause is over.
    await clickLine(page, 4);
    await page.keyboard.press('End');
    await page.keyboard.type(' ');
    await page.keyboard.press('Control+Enter');
    await page.waitForSelector('#view-run .run-headline:not(.running)', { timeout: WAIT_MS });
    await page.waitForTimeout(300);
    expectEqual(String(await page.evaluate(() => window.compiles)), '1', 'compilations for a changed program');
  });
  await check('a program that is not runnable shows no final values', async () => {
    await page.selectOption('#examples', 'mistakes');
    const run = await runProgram(page);
    expect(/not runnable/i.test(run.headline), `headline: ${run.headline}`);
    const headings = await page.$$eval('#view-run h3', (all) => all.map((h) => h.textContent));
    expectEqual(headings.join(', '), '', 'the run view\'s headings');
  });
}

// A place in PROGRAMS.names: the `nth` (from 0) `text` on a line, and the
// offset of a character within it.
function namesPlace(line, text, { nth = 0, offset = 0 } = {}) {
  const lineText = PROGRAMS.names.split('\n')[line - 1];
  let at = -1;
  for (let i = 0; i <= nth; i++) at = lineText.indexOf(text, at + 1);
  expect(at >= 0, `${JSON.stringify(text)} is not on line ${line}`);
  return { line, column: at + 1 + offset };
}

// Where the editor's selection is, as line:column-line:column.
async function selectionPlace(page) {
  return page.evaluate(() => {
    const { state } = window.playground.editor.view;
    const place = (pos) => {
      const line = state.doc.lineAt(pos);
      return `${line.number}:${pos - line.from + 1}`;
    };
    return `${place(state.selection.main.from)}-${place(state.selection.main.to)}`;
  });
}

// The middle of the character at a place, in page coordinates.
async function characterPoint(page, { line, column }) {
  return page.evaluate(([l, c]) => {
    const view = window.playground.editor.view;
    const pos = view.state.doc.line(l).from + c - 1;
    const left = view.coordsAtPos(pos, 1);
    const right = view.coordsAtPos(pos + 1, -1);
    return { x: (left.left + right.left) / 2, y: (left.top + left.bottom) / 2 };
  }, [line, column]);
}

// Hovers the character at a place and returns the name tooltip's lines.
async function hoverText(page, place) {
  await page.mouse.move(5, 5);
  await page.waitForSelector('.cm-tooltip-hover .cm-name-info', { state: 'detached', timeout: 5000 });
  const point = await characterPoint(page, place);
  await page.mouse.move(point.x, point.y);
  const info = await page.waitForSelector('.cm-tooltip-hover .cm-name-info', { timeout: 5000 });
  return info.$$eval('div', (lines) => lines.map((l) => l.textContent).join(' | '));
}

// The occurrences marked in the editor: line:column text, the declaration
// starred.
async function markedOccurrences(page) {
  return page.$$eval('.cm-content .cm-occurrence', (marks) => marks.map((mark) => {
    const line = mark.closest('.cm-line');
    const range = document.createRange();
    range.setStart(line, 0);
    range.setEndBefore(mark);
    const number = [...document.querySelectorAll('.cm-content .cm-line')].indexOf(line) + 1;
    const star = mark.classList.contains('cm-occurrence-declaration') ? '*' : '';
    return `${star}${number}:${range.toString().length + 1} ${mark.textContent}`;
  }).join(', '));
}

// The names' hover (kind and unit, and the unit of an expression at its
// operator or parentheses), the jump to a definition, and the marks on
// every occurrence of the name at the cursor; all from the compiler's
// analysis of the text in the editor.
async function checkNames(page) {
  const hovers = [
    { what: 'a global used with another spelling', at: namesPlace(12, 'Dist'),
      text: 'var dist : m | global' },
    { what: 'a local that hides the global', at: namesPlace(8, 'dist'), text: 'var dist : s | local to add' },
    { what: 'an array', at: namesPlace(14, 't'), text: 'var t : array [1..4] of s | global' },
    { what: 'a constant with a unit', at: namesPlace(12, 'lap'), text: 'const lap = 400 m | global' },
    { what: 'a constant without one', at: namesPlace(12, 'laps'), text: 'const laps = 4 | global' },
    { what: 'a formal', at: namesPlace(9, 'n'),
      text: 'formal n of add : the unit of its argument | parameter 1, passed by reference: it takes the unit of the variable given for it' },
    { what: 'a procedure', at: namesPlace(15, 'add'), text: 'procedure add(n) | 1 parameter' },
    { what: 'a unit\'s alias', at: namesPlace(2, 'metre'), text: 'unit metre = m | global' },
    { what: 'a unit in a cast', at: namesPlace(8, '{s}', { offset: 1 }), text: 'unit s | global' },
    { what: 'an operator', at: namesPlace(12, '*'), text: 'expression : m' },
    { what: 'an opening parenthesis', at: namesPlace(13, '('), text: 'expression : m' },
    { what: 'a closing parenthesis', at: namesPlace(13, ')'), text: 'expression : m' },
    { what: 'a cast\'s brace', at: namesPlace(14, '{'), text: 'expression : s' },
    { what: 'units that do not match', at: namesPlace(16, '+'),
      text: 'expression : number | unmatched units: m and s' },
  ];
  await load(page, PROGRAMS.names);
  for (const c of hovers) {
    await check(`hover on ${c.what} (${c.at.line}:${c.at.column}) gives its unit`, async () => {
      expectEqual(await hoverText(page, c.at), c.text, 'the hover');
    });
  }
  await check('hover after non-ASCII text on the line finds the name (columns in bytes)', async () => {
    const source = 'program wide;\nunits m;\nvar x : m;\nbegin\n  (* é → 😀 *) x := 1\nend.\n';
    await load(page, source);
    const column = source.split('\n')[4].indexOf('x :=') + 1;
    expectEqual(await hoverText(page, { line: 5, column }), 'var x : m | global', 'the hover');
    await load(page, PROGRAMS.names);
  });
  await check('hover on parentheses that close on a later line gives their unit, and on the space inside them nothing', async () => {
    const source = 'program lines;\nunits m;\nvar x : m;\nbegin\n  x := (x\n    + x)\nend.\n';
    await load(page, source);
    try {
      expectEqual(await hoverText(page, { line: 5, column: 8 }), 'expression : m', 'the hover on (');
      expectEqual(await hoverText(page, { line: 6, column: 8 }), 'expression : m', 'the hover on )');
      await page.mouse.move(5, 5);
      await page.waitForSelector('.cm-tooltip-hover .cm-name-info', { state: 'detached', timeout: 5000 });
      const blank = await characterPoint(page, { line: 6, column: 3 });
      await page.mouse.move(blank.x, blank.y);
      await page.waitForTimeout(1000);
      expectEqual(String(await page.$$eval('.cm-tooltip-hover .cm-name-info', (all) => all.length)), '0', 'tooltips on blank space');
    } finally {
      await load(page, PROGRAMS.names);
    }
  });
  await page.mouse.move(5, 5);

  // Each jump starts from the other end of the program, so that a jump
  // that does nothing cannot pass.
  const jumps = [
    { what: 'Ctrl+click on a global spelled otherwise', from: namesPlace(12, 'Dist', { offset: 2 }), by: 'click', to: '4:5-4:9' },
    { what: 'Ctrl+click on the local that hides it', from: namesPlace(8, 'dist'), by: 'click', to: '6:5-6:9' },
    { what: 'Ctrl+click on a unit in a cast', from: namesPlace(14, '{s}', { offset: 1 }), by: 'click', to: '2:24-2:25' },
    { what: 'F12 on a procedure\'s name', from: namesPlace(15, 'add', { offset: 1 }), by: 'F12', to: '5:11-5:14' },
    { what: 'F12 on a global inside a procedure', from: namesPlace(9, 'total', { nth: 1 }), by: 'F12', to: '4:38-4:43' },
  ];
  for (const j of jumps) {
    await check(`go to definition: ${j.what}`, async () => {
      await clickLine(page, 17);
      if (j.by === 'click') {
        const point = await characterPoint(page, j.from);
        await page.keyboard.down('Control');
        await page.mouse.click(point.x, point.y);
        await page.keyboard.up('Control');
      } else {
        await page.evaluate(([l, c]) => {
          const view = window.playground.editor.view;
          view.dispatch({ selection: { anchor: view.state.doc.line(l).from + c - 1 } });
        }, [j.from.line, j.from.column]);
        await page.keyboard.press('F12');
      }
      expectEqual(await selectionPlace(page), j.to, 'the selection after the jump');
    });
  }

  const highlights = [
    { what: 'a global', at: namesPlace(12, 'Dist', { offset: 1 }),
      marks: '*4:5 dist, 12:3 Dist, 13:3 di_st, 13:13 dist, 16:12 dist' },
    { what: 'the local that hides it', at: namesPlace(8, 'dist', { offset: 4 }), marks: '*6:5 dist, 8:3 dist' },
    { what: 'a formal', at: namesPlace(9, 'n'), marks: '*5:15 n, 8:15 n, 9:20 n' },
    { what: 'no name', at: namesPlace(12, ':='), marks: '' },
  ];
  for (const h of highlights) {
    await check(`the occurrences of ${h.what} are marked`, async () => {
      await page.evaluate(([l, c]) => {
        const view = window.playground.editor.view;
        view.dispatch({ selection: { anchor: view.state.doc.line(l).from + c - 1 } });
      }, [h.at.line, h.at.column]);
      expectEqual(await markedOccurrences(page), h.marks, 'the marked occurrences');
    });
  }
  await check('after an edit the marks follow the new text', async () => {
    await clickLine(page, 12);
    await page.keyboard.type('  ');
    await page.evaluate(() => {
      const view = window.playground.editor.view;
      view.dispatch({ selection: { anchor: view.state.doc.line(12).from + 5 } });
    });
    await page.waitForFunction(() => document.querySelectorAll('.cm-content .cm-occurrence').length > 0, null, { timeout: 5000 });
    expectEqual(await markedOccurrences(page), '*4:5 dist, 12:5 Dist, 13:3 di_st, 13:13 dist, 16:12 dist', 'the marked occurrences');
  });
  await check('a program of 40 kB keeps its marks', async () => {
    await load(page, statements(40));
    await page.evaluate(() => {
      const view = window.playground.editor.view;
      view.dispatch({ selection: { anchor: view.state.doc.line(4).from + 3 } });
    });
    const marks = await markedOccurrences(page);
    expect(marks.startsWith('*2:5 a, 4:3 a, 4:8 a, 5:3 a'), `the marked occurrences: ${marks.slice(0, 80)}`);
  });
  await check('a jump straight after typing, before the pause is over, reads the new text', async () => {
    await load(page, PROGRAMS.names);
    await clickLine(page, 12);
    await page.keyboard.press('End');
    await page.keyboard.type(' t[1] := lap;');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('F12');
    expectEqual(await selectionPlace(page), '3:7-3:10', 'the selection after the jump');
  });
}

// A program of about 1 MB with names of every kind: a procedure with a
// local unit that hides the program's, and statements that use them all.
function namesProgram(kb) {
  const lines = ['program huge;', 'units m alias (metre), kilometres;', 'const lap = 400 m;',
    'var dist : m; far : kilometres; t : array [1..4] of m; total : number;',
    'procedure add(n);', 'units m;', 'var d : m;', 'begin', '  d := {m} n;', '  total := total + n', 'end;', 'begin'];
  let size = 0;
  for (let i = 0; size < kb * 1000; i++) {
    const line = `  dist := (dist + lap) * ${i % 10}; t[${1 + (i % 4)}] := {metre} far + t[1]; add(total);`;
    lines.push(line);
    size += line.length + 1;
  }
  lines.push('  total := 0', 'end.', '');
  return lines.join('\n');
}

// Hover and go to definition on a program of 1 MB: every answer comes from
// the compiler's instance, with no limit on the program's size. The time
// of each query is measured in the page and printed (a timed check would
// fail on a busy machine; the figures are for reading).
async function checkLargeNames(page) {
  const source = namesProgram(1000);
  const lineCount = source.split('\n').length;
  await check(`hover and F12 answer on a program of ${(source.length / 1e6).toFixed(2)} MB`, async () => {
    await load(page, source);
    // Queries at places spread over the whole program, each timed.
    const figures = await page.evaluate((count) => {
      const { compiler } = window.playground;
      const lines = window.playground.editor.view.state.doc.lines;
      const time = (f) => { const t0 = performance.now(); const r = f(); return [performance.now() - t0, r]; };
      const hovers = [];
      const definitions = [];
      let answered = 0;
      for (let k = 0; k < count; k++) {
        const line = 13 + Math.floor((k * (lines - 16)) / count);
        const [h, hover] = time(() => compiler.hover({ line, column: 4 }));
        const [d, span] = time(() => compiler.definition({ line, column: 4 }));
        hovers.push(h);
        definitions.push(d);
        if (hover && hover.code === 'var dist : m of the program' && span && span.line === 4) answered++;
      }
      const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
      return { answered, hover: [median(hovers), Math.max(...hovers)], definition: [median(definitions), Math.max(...definitions)] };
    }, 200);
    expectEqual(String(figures.answered), '200', 'queries that named dist and found its declaration');
    console.log(`  1 MB program: hover median ${figures.hover[0].toFixed(2)} ms, slowest ${figures.hover[1].toFixed(2)} ms; `
      + `definition median ${figures.definition[0].toFixed(2)} ms, slowest ${figures.definition[1].toFixed(2)} ms`);
    // F12 from the last statement jumps to the declaration on line 4.
    await page.evaluate((l) => {
      const view = window.playground.editor.view;
      const at = view.state.doc.line(l).from + 3;
      // The editor's class (EditorView) makes the effect that scrolls to it.
      view.dispatch({ selection: { anchor: at }, effects: view.constructor.scrollIntoView(at) });
    }, lineCount - 4);
    await page.keyboard.press('F12');
    expectEqual(await selectionPlace(page), '4:5-4:9', 'the selection after F12 at the end of the program');
    // The mouse's hover on the procedure's own unit, near the jump.
    const text = await hoverText(page, { line: 7, column: 9 });
    expectEqual(text, 'unit m | local to add', 'the hover');
    await page.screenshot({ path: join(args.shots, 'names-large-hover.png') });
  });
  await page.mouse.move(5, 5);
  await load(page, PROGRAMS.names);
}

async function checkSize() {
  await check(`the first load is at most ${LOAD_BUDGET_BYTES / 1000} kB with gzip -9`, async () => {
    let total = 0;
    const sizes = [];
    for (const f of (await readdir(args.site)).sort()) {
      const body = await readFile(join(args.site, f));
      const gz = gzipSync(body, { level: 9 }).length;
      total += gz;
      sizes.push(`${f} ${(gz / 1000).toFixed(1)}`);
    }
    console.log(`  gzip -9 sizes (kB): ${sizes.join(', ')}; total ${(total / 1000).toFixed(1)}`);
    expect(total <= LOAD_BUDGET_BYTES, `${total} bytes`);
  });
}

// ---- Debugging ----

// `unitc --run --trace`'s lines for `source`: the step, the triple, its
// line, the instruction and what it did.
function nativeTrace(source) {
  const file = join(scratch, 'traced.u');
  writeFileSync(file, source);
  const result = spawnSync(args.unitc, ['--run', '--trace', file], { encoding: 'utf8', maxBuffer: 1 << 30 });
  return result.stderr.split('\n').filter((l) => /^ *\d+ +\d+ +\d+ /.test(l)).map((text) => {
    const [step, triple, line, op, first] = text.trim().split(/ +/);
    return { step: Number(step), triple: Number(triple), line: Number(line), op, first, text: text.trim(),
      effect: text.slice(text.search(/\S/) + 0).split(/ {2,}/).pop() };
  });
}

// The global cells after the first `count` steps of a trace, replayed from
// its effects: "M8 = 3", "aboard[2] = 7", and "S3 = 36000" in a call, which
// writes the global that the call's third argument passed.
function replayGlobals(trace, count) {
  const cells = new Map();
  const frames = [[]];
  let args = [];
  for (const row of trace.slice(0, count)) {
    if (row.op === 'ARG') args.push(row.first);
    if (row.op === 'CALL') {
      frames.push(args);
      args = [];
    }
    if (row.op === 'RET') frames.pop();
    const m = /^(M\d+|S\d+|\w+\[-?\d+\]) = (-?\d+)$/.exec(row.effect);
    if (!m) continue;
    let cell = m[1];
    if (cell.startsWith('S')) cell = frames[frames.length - 1][Number(cell.slice(1)) - 1];
    if (cell) cells.set(cell, Number(m[2]));
  }
  return cells;
}

async function debugState(page) {
  return page.$eval('#view-debug', (view) => ({
    headline: view.querySelector('.debug-headline')?.textContent ?? '',
    lastStep: view.querySelector('.debug-last-step')?.textContent.trim() ?? '',
    output: view.querySelector('.run-output')?.textContent ?? null,
    rows: [...view.querySelectorAll('tr[data-key]')].map((tr) => ({
      key: tr.dataset.key, cell: tr.dataset.cell ?? null, value: tr.querySelector('.value').textContent,
      changed: tr.classList.contains('changed'), frame: tr.closest('.frame')?.dataset.depth ?? null,
    })),
    editorLine: [...document.querySelectorAll('.cm-line')].findIndex((l) => l.classList.contains('cm-debug-line')) + 1,
    triple: Number(document.querySelector('#view-code .triple.current')?.dataset.triple ?? 0),
  }));
}

// Clicks a debugging button and waits for the Variables panel to be
// redrawn; returns the time from the click to the redrawn panel, in ms.
async function debugClick(page, selector) {
  return page.evaluate(({ sel, wait }) => new Promise((resolve, reject) => {
    const view = document.getElementById('view-debug');
    setTimeout(() => reject(new Error(`${sel}: the Variables panel was not redrawn`)), wait);
    const started = performance.now();
    const observer = new MutationObserver(() => {
      observer.disconnect();
      resolve(performance.now() - started);
    });
    observer.observe(view, { childList: true });
    document.querySelector(sel).click();
  }), { sel: selector, wait: WAIT_MS });
}

const step = (name) => `#debug-controls [data-step="${name}"]`;

async function startDebugging(page) {
  return debugClick(page, '#debug');
}

async function toggleBreakpoint(page, line) {
  await page.locator('.cm-lineNumbers .cm-gutterElement', { hasText: new RegExp(`^${line}$`) }).click();
}

async function stopDebugging(page) {
  if (await page.isEnabled('#stop')) await page.click('#stop');
}

async function checkDebugging(page, examples) {
  const lift = examples.find((e) => e.name === 'lift').source;
  const trace = nativeTrace(lift);
  await load(page, lift);
  await check('debugging steps triple by triple where the trace goes, into a procedure', async () => {
    await startDebugging(page);
    let state = await debugState(page);
    expect(/Ready/.test(state.headline), `headline at the start: ${state.headline}`);
    expect(state.editorLine === trace[0].line && state.triple === trace[0].triple,
      `at the start: line ${state.editorLine}, triple ${state.triple}; trace ${trace[0].line}, ${trace[0].triple}`);
    // Up to the step before the procedure writes its third formal.
    const stops = [5, 23, 25, 26];
    const times = [];
    for (let n = 1; n <= stops[stops.length - 1]; n++) {
      times.push(await debugClick(page, step('triple')));
      if (!stops.includes(n)) continue;
      state = await debugState(page);
      const next = trace[n];
      expect(state.headline.includes(`line ${next.line}, triple ${next.triple}`) && state.headline.includes(`${n} steps`),
        `after ${n} steps: ${state.headline}; the trace goes on at line ${next.line}, triple ${next.triple}`);
      expect(state.editorLine === next.line, `after ${n} steps the editor marks line ${state.editorLine}, not ${next.line}`);
      expect(state.triple === next.triple, `after ${n} steps the code view marks triple ${state.triple}, not ${next.triple}`);
      expectEqual(state.lastStep, trace[n - 1].text, `the last step after ${n} steps`);
      const cells = replayGlobals(trace, n);
      for (const row of state.rows.filter((r) => r.frame === null)) {
        const expected = cells.get(row.key) ?? cells.get(row.cell) ?? 0;
        expect(row.value.split(' ')[0] === String(expected), `after ${n} steps ${row.key} shows ${row.value}, the trace ${expected}`);
      }
    }
    // The last step wrote `energy`, bound to `work`: both changed.
    const written = Number(/= (-?\d+)$/.exec(trace[25].effect)[1]);
    for (const key of ['work', '1:raise:energy']) {
      const row = state.rows.find((r) => r.key === key);
      expect(row && row.value === `${written} joule` && row.changed, `${key} after the write: ${JSON.stringify(row)}`);
    }
    expect(state.rows.filter((r) => r.changed).length === 2, `more than two values marked changed: ${JSON.stringify(state.rows.filter((r) => r.changed))}`);
    times.sort((a, b) => a - b);
    console.log(`  a step's round trip (click to redrawn panel), lift.u: median ${times[times.length >> 1].toFixed(1)} ms, `
      + `worst ${times[times.length - 1].toFixed(1)} ms over ${times.length} steps`);
    // Generous: the machine may be busy; the figure above is the measure.
    expect(times[times.length >> 1] < 200, `a step took ${times[times.length >> 1]} ms`);
    await stopDebugging(page);
  });
  await check('a breakpoint set in the gutter stops Continue there, on each pass', async () => {
    const line = 54;
    await toggleBreakpoint(page, line);
    const set = await page.evaluate(() => window.playground.editor.breakpoints());
    expect(set.length === 1 && set[0] === line, `breakpoints after a click on line ${line}: ${set}`);
    expect(await page.locator('.cm-breakpoint:visible').count() === 1, 'not one breakpoint marker in the gutter');
    await startDebugging(page);
    const arrivals = trace.filter((row, i) => row.line === line && (i === 0 || trace[i - 1].line !== line));
    for (const arrival of arrivals.slice(0, 2)) {
      await debugClick(page, step('continue'));
      const state = await debugState(page);
      expect(/breakpoint/.test(state.headline) && state.headline.includes(`line ${line}, triple ${arrival.triple}`)
        && state.headline.includes(`${arrival.step - 1} steps`), `headline: ${state.headline}; expected step ${arrival.step}`);
      expect(state.editorLine === line, `the editor marks line ${state.editorLine}`);
    }
  });
  await check('Continue to the end shows the values that Run shows', async () => {
    await toggleBreakpoint(page, 54);
    await debugClick(page, step('continue'));
    const state = await debugState(page);
    expect(/Finished/.test(state.headline), `headline: ${state.headline}`);
    expectEqual(state.output ?? '', native(['--run'], lift), 'the final values');
    expect(await page.isHidden('#debug-controls'), 'the step buttons stay after the end');
    expect(state.editorLine === 0, 'a line is still marked after the end');
  });
  await check('the debuggers\' keys step while debugging: F11 a line, F10 over a call, Shift+F11 out', async () => {
    await toggleBreakpoint(page, 51);
    await startDebugging(page);
    await debugClick(page, step('continue'));
    await page.click('.cm-content');
    const key = async (name) => {
      const changed = page.waitForFunction((before) => document.querySelector('#view-debug .debug-headline')?.textContent !== before,
        (await debugState(page)).headline, { timeout: WAIT_MS });
      await page.keyboard.press(name);
      await changed;
      return debugState(page);
    };
    let state = await key('F11');
    expect(state.editorLine === 52, `F11 from line 51: line ${state.editorLine}`);
    state = await key('F11');
    expect(state.editorLine === 34, `F11 into the call: line ${state.editorLine}`);
    state = await key('Shift+F11');
    expect(state.editorLine === 52 || state.editorLine === 53, `Shift+F11 out of the call: line ${state.editorLine}`);
    await toggleBreakpoint(page, 51);
    await stopDebugging(page);
  });
  await check('Stop ends a Continue into an endless loop, and the next session runs', async () => {
    await load(page, PROGRAMS.endless);
    await page.fill('#steps', '0');
    await startDebugging(page);
    await page.click(step('continue'));
    await page.waitForTimeout(300);
    expect(await page.isDisabled(step('line')), 'the step buttons are enabled while Continue runs');
    await page.click('#stop');
    await page.waitForSelector('#view-debug .debug-headline.stopped', { timeout: 5000 });
    await startDebugging(page);
    await debugClick(page, step('line'));
    const state = await debugState(page);
    expect(/Paused at line 5, triple \d+ · 1 step$/.test(state.headline), `the next session: ${state.headline}`);
    await stopDebugging(page);
    await page.fill('#steps', '10000000');
  });
  await check('an edit of the source ends the debugging session', async () => {
    await load(page, PROGRAMS.linking);
    await startDebugging(page);
    await debugClick(page, step('line'));
    await clickLine(page, 4);
    await page.keyboard.press('End');
    await page.keyboard.type(' ');
    expect(await page.isHidden('#debug-controls'), 'the step buttons stay after an edit');
    expect(await page.locator('.cm-debug-line').count() === 0, 'the current line stays marked after an edit');
    expect(!(await page.isEnabled('#stop')), 'Stop stays enabled after an edit');
  });
}

// A stop inside a procedure, light and dark.
async function saveDebugScreenshots(browser, url, examples) {
  await mkdir(args.shots, { recursive: true });
  for (const scheme of ['light', 'dark']) {
    const opened = await openPage(browser, url, { colorScheme: scheme });
    const { page } = opened;
    await load(page, examples.find((e) => e.name === 'lift').source);
    await toggleBreakpoint(page, 34);
    await startDebugging(page);
    await debugClick(page, step('continue'));
    await debugClick(page, step('continue'));
    await page.screenshot({ path: join(args.shots, `debug-${scheme}.png`) });
    await opened.close();
  }
}

async function saveScreenshots(browser, url) {
  await mkdir(args.shots, { recursive: true });
  for (const scheme of ['light', 'dark']) {
    const opened = await openPage(browser, url, { colorScheme: scheme });
    // speed.u with the cursor on `dist` in line 16: its triples linked, its
    // occurrences marked.
    const { page } = opened;
    const source = await page.evaluate(() => window.playground.editor.text());
    const lines = source.split('\n');
    const line = (text) => lines.findIndex((l) => l.includes(text)) + 1;
    const first = line('dist := lap');
    const dist = await characterPoint(page, { line: first, column: lines[first - 1].indexOf('dist') + 2 });
    await page.mouse.click(dist.x, dist.y);
    await page.screenshot({ path: join(args.shots, `playground-${scheme}.png`) });
    // The hover on an array, with the cursor on another `dist`: the
    // editor's part of the page.
    await page.evaluate((l) => {
      const view = window.playground.editor.view;
      const at = view.state.doc.line(l);
      view.dispatch({ selection: { anchor: at.from + at.text.indexOf('dist') + 1 } });
    }, line('dist := dist /'));
    const array = line('time + t[k]');
    const point = await characterPoint(page, { line: array, column: lines[array - 1].indexOf('t[k]') + 1 });
    await page.mouse.move(point.x, point.y);
    await page.waitForSelector('.cm-tooltip-hover .cm-name-info', { timeout: 5000 });
    const box = await page.locator('#editor').boundingBox();
    await page.screenshot({ path: join(args.shots, `playground-hover-${scheme}.png`),
      clip: { x: box.x, y: box.y, width: Math.min(box.width, 760), height: Math.min(box.height, 560) } });
    await opened.close();
  }
  console.log(`  screenshots in ${args.shots}`);
}

// ---- Counts in words ----

async function checkStepWording(page) {
  await check('one step is "1 step", more are "steps"', async () => {
    // Only the main program's "RET" runs: one step.
    await load(page, 'program one;\nbegin\nend.\n');
    await runProgram(page);
    const one = await page.$eval('#view-run p.soft', (p) => p.textContent);
    expect(/^1 step in /.test(one), `the run says: ${one}`);
    await load(page, 'program two;\nvar x : number;\nbegin\n  x := 1\nend.\n');
    await runProgram(page);
    const more = await page.$eval('#view-run p.soft', (p) => p.textContent);
    expect(/^[2-9] steps in /.test(more), `the run says: ${more}`);
  });
}

async function checkDebugTabs(page) {
  await check('a step leaves the tab the user chose, and Alt+F11 steps one triple', async () => {
    await load(page, 'program t;\nvar x : number;\nbegin\n  x := 1;\n  x := x + 2\nend.\n');
    await startDebugging(page);
    const selected = () => page.$eval('[role="tab"][aria-selected="true"]', (tab) => tab.dataset.view);
    expectEqual(await selected(), 'debug', 'the tab at the start');
    await page.click('[role="tab"][data-view="symbols"]');
    await debugClick(page, step('triple'));
    expectEqual(await selected(), 'symbols', 'the tab after a step');
    const before = await page.$eval('#view-debug .debug-headline', (p) => p.textContent);
    await page.keyboard.press('Alt+F11');
    await page.waitForFunction((text) => document.querySelector('#view-debug .debug-headline')?.textContent !== text, before,
      { timeout: WAIT_MS });
    const after = await page.$eval('#view-debug .debug-headline', (p) => p.textContent);
    expect(/· 2 steps/.test(after), `after Alt+F11: ${after}`);
    await stopDebugging(page);
  });
}

// ---- The debugger's views, its progress, large arrays, and the page ----

const DEBUG_PROGRAMS = {
  // The loop's test is the first line that runs.
  loopFirst: `program first;
var i : number;
begin
  while i < 3 do
    i := i + 1
end.
`,
  // Line 3 (begin) has no code: a breakpoint there takes effect on line 4.
  noCode: `program moved;
var a : number;
begin
  a := 1;
  a := a + 1
end.
`,
};

// An array of `size` elements written near both ends.
function bigArrayProgram(size) {
  return `program big;
var a : array [1..${size}] of number; i : number;
begin
  i := 1;
  a[2] := 7;
  i := 2;
  a[${size}] := 9
end.
`;
}

// The WCAG contrast ratio of two CSS colours "rgb(r, g, b)".
function contrast(fg, bg) {
  const luminance = (css) => {
    const [r, g, b] = css.match(/[\d.]+/g).slice(0, 3).map(Number).map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [hi, lo] = [luminance(fg), luminance(bg)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// The text colour of the first element matching `selector` and the colour
// of the first opaque background behind it.
async function colours(page, selector) {
  return page.$eval(selector, (node) => {
    let at = node;
    let bg = 'rgba(0, 0, 0, 0)';
    while (at && /rgba\(.*, 0\)$|transparent/.test(bg)) {
      bg = getComputedStyle(at).backgroundColor;
      at = at.parentElement;
    }
    return { fg: getComputedStyle(node).color, bg };
  });
}

// Whether the element's box lies inside its scrolling container's visible box.
async function inViewOf(page, selector, container) {
  return page.evaluate(({ sel, box }) => {
    const node = document.querySelector(sel);
    if (!node) return false;
    const r = node.getBoundingClientRect();
    const c = document.querySelector(box).getBoundingClientRect();
    return r.height > 0 && r.top >= c.top - 1 && r.bottom <= c.bottom + 1;
  }, { sel: selector, box: container });
}

function headlineSteps(headline) {
  const m = /([\d,]+) steps?/.exec(headline);
  return m ? Number(m[1].replace(/,/g, '')) : -1;
}

async function checkDebugViews(page, examples) {
  const lift = examples.find((e) => e.name === 'lift').source;
  const trace = nativeTrace(lift);
  await check('the current triple is marked and in view in the code view and in the listing; the trace line has headings', async () => {
    await load(page, lift);
    const line = 54;
    await toggleBreakpoint(page, line);
    await startDebugging(page);
    await debugClick(page, step('continue'));
    const arrival = trace.find((row, i) => row.line === line && i > 0 && trace[i - 1].line !== line);
    await page.click('#tab-code');
    const state = await debugState(page);
    expect(state.triple === arrival.triple, `the code view marks triple ${state.triple}, not ${arrival.triple}`);
    expect(await inViewOf(page, '#view-code .triple.current', '#view-code'), 'the current triple is not in view on the Code tab');
    // The listing marks the line that lists the triple under its source line.
    const lines = (await listingText(page)).split('\n');
    const listed = lines.findIndex((l) => new RegExp(`^ *${arrival.triple}: [^\\t]*$`).test(l)) + 1;
    const marked = await page.$eval('#listing', (l) => Number(l.querySelector('.listing-current')?.dataset.line ?? 0));
    expect(marked === listed, `the listing marks line ${marked}, the triple is listed on line ${listed}`);
    expect(await inViewOf(page, '#listing .listing-current', '#listing'), 'the listing\'s current line is not in view');
    // A step by triples: its trace line under headings that line up with it.
    await page.click('#tab-debug');
    await debugClick(page, step('triple'));
    const [head, text] = await page.$eval('#view-debug', (v) => [v.querySelector('.debug-trace-head')?.textContent ?? '',
      v.querySelector('.debug-last-step')?.textContent ?? '']);
    const fields = text.trimEnd().split(/(?<=\S)(?= )/);
    const words = ['step', 'triple', 'line'];
    for (const [i, word] of words.entries()) {
      const end = fields.slice(0, i + 1).join('').length;
      expect(head.indexOf(word) + word.length === end, `"${word}" does not end over its column in\n${head}\n${text}`);
    }
    for (const word of ['op', 'first', 'second']) expect(head.includes(word), `no heading "${word}": ${head}`);
    await toggleBreakpoint(page, line);
    await stopDebugging(page);
  });

  await check('a running Continue shows its progress, and Stop says where it really is', async () => {
    await load(page, PROGRAMS.endless);
    await page.fill('#steps', '0');
    await startDebugging(page);
    await page.click(step('continue'));
    const progress = [];
    for (const wait of [700, 700]) {
      await page.waitForTimeout(wait);
      progress.push(await page.$eval('#view-debug .debug-headline', (p) => p.textContent));
    }
    for (const headline of progress) {
      expect(/^Running/.test(headline) && / line [56]\b/.test(headline) && headlineSteps(headline) > 0,
        `while Continue runs: ${headline}`);
    }
    expect(headlineSteps(progress[1]) > headlineSteps(progress[0]), `no progress: ${progress.join(' / ')}`);
    await page.click('#stop');
    await page.waitForSelector('#view-debug .debug-headline.stopped', { timeout: 5000 });
    const state = await debugState(page);
    const steps = headlineSteps(state.headline);
    expect(/Stopped at line [56], triple \d+/.test(state.headline) && steps >= headlineSteps(progress[1]),
      `after Stop: ${state.headline}`);
    const i = Number(state.rows.find((r) => r.key === 'i')?.value);
    expect(i > 0 && i < steps, `after Stop i = ${i} after ${steps} steps`);
    // The worker is still usable: a new session runs.
    await startDebugging(page);
    await debugClick(page, step('line'));
    expect(/Paused at line 5/.test((await debugState(page)).headline), 'the next session does not step');
    await stopDebugging(page);
    await page.fill('#steps', '10000000');
  });

  await check('large arrays: a step sends only the page shown, and pages turn to the last element', async () => {
    const times = [];
    for (const size of [100000, 1000000]) {
      await load(page, bigArrayProgram(size));
      await startDebugging(page);
      // A line at a time: to a[2] := 7, past it, then past a[size] := 9.
      const ms = [await debugClick(page, step('line')), await debugClick(page, step('line'))];
      const sent = await page.evaluate(() => window.playground.debug.session.state.globals
        .find((v) => v.name === 'a').cells.length);
      expect(sent <= 50, `a step brought ${sent} elements of a[1..${size}]`);
      const row = async (key) => (await debugState(page)).rows.find((r) => r.key === key);
      const second = await row('a[2]');
      expect(second?.value === '7' && second.changed, `a[2] after its write: ${JSON.stringify(second)}`);
      await page.click('#view-debug .array-head [data-page="last"]');
      await page.waitForSelector(`#view-debug tr[data-key="a[${size}]"]`, { timeout: WAIT_MS });
      ms.push(await debugClick(page, step('line')));
      ms.push(await debugClick(page, step('line')));
      const last = await row(`a[${size}]`);
      expect(last?.value === '9' && last.changed, `a[${size}] after its write: ${JSON.stringify(last)}`);
      ms.sort((x, y) => x - y);
      times.push(`${size} elements: median ${ms[ms.length >> 1].toFixed(1)} ms, slowest ${ms[ms.length - 1].toFixed(1)} ms`);
      await stopDebugging(page);
    }
    console.log(`  a step's round trip with a large array: ${times.join('; ')}`);
  });

  await check('a deep call stack: a step sends only the page of frames shown', async () => {
    const depth = 2000;
    await load(page, `program deep;
var n : number;
procedure down(k);
var w : array [1..100] of number; j : number;
begin
  w[1] := k;
  j := k - 1;
  if k > 0 then down(j)
  else n := 1
end;
begin
  n := ${depth};
  down(n)
end.
`);
    await toggleBreakpoint(page, 9);
    await startDebugging(page);
    // At the deepest call; one triple on (n := 1), at its return; and back
    // in its caller, at the jump past the else.
    const ms = [await debugClick(page, step('continue'))];
    for (const [n, frames, at] of [[0, depth + 2, 'line 9'], [1, depth + 2, 'line 10'], [2, depth + 1, 'line 9']]) {
      if (n > 0) ms.push(await debugClick(page, step('triple')));
      const sent = await page.evaluate(() => window.playground.debug.session.state.frames.length);
      expect(sent <= 10, `a step brought ${sent} frames`);
      const shown = await page.$eval('#view-debug', (v) => ({
        headline: v.querySelector('.debug-headline')?.textContent ?? '',
        heading: [...v.querySelectorAll('h3')].map((h) => h.textContent).join(' '),
        first: v.querySelector('.frame h4')?.textContent ?? '',
      }));
      expect(shown.heading.includes(`Call stack (${frames})`) && shown.first.startsWith(`down · ${at},`), JSON.stringify(shown));
    }
    await page.click('#view-debug .frames-pager [data-page="last"]');
    await page.waitForFunction(() => [...document.querySelectorAll('#view-debug .frame h4')].some((h) => /^main program/.test(h.textContent)),
      null, { timeout: WAIT_MS });
    console.log(`  ${depth + 2} frames: Continue to the deepest call, then two steps: ${ms.map((x) => x.toFixed(1)).join(', ')} ms`);
    await toggleBreakpoint(page, 9);
    await stopDebugging(page);
  });

  await check('Run shows a huge array summarised and a page at a time', async () => {
    const size = 1000000;
    await load(page, bigArrayProgram(size));
    const started = Date.now();
    const run = await runProgram(page);
    const ms = Date.now() - started;
    expect(/Finished/.test(run.headline), `headline: ${run.headline}`);
    expect(run.output.length < 10000 && run.output.includes(`a[1..${size}]`) && /^i = 2$/m.test(run.output),
      `the final values: ${run.output.slice(0, 300)}`);
    const value = (key) => page.$eval('#view-run', (v, k) => v.querySelector(`tr[data-key="${k}"] .value`)?.textContent ?? null, key);
    expect(await value('a[2]') === '7', `a[2] shows ${await value('a[2]')}`);
    await page.click('#view-run [data-page="last"]');
    expect(await value(`a[${size}]`) === '9', `a[${size}] shows ${await value(`a[${size}]`)}`);
    console.log(`  Run with a[1..${size}]: ${ms} ms from the click to the shown values`);
  });

  await check('an edit or another example clears the last session\'s Variables', async () => {
    for (const how of ['example', 'edit']) {
      await load(page, lift);
      await startDebugging(page);
      await debugClick(page, step('triple'));
      expect((await debugState(page)).rows.length > 0, 'no variables shown while debugging');
      if (how === 'example') {
        await page.selectOption('#examples', 'speed');
      } else {
        // The current line is in view wherever the editor has scrolled.
        await page.click('.cm-debug-line');
        await page.keyboard.press('End');
        await page.keyboard.type(' ');
      }
      const shown = await page.$eval('#view-debug', (v) => ({ rows: v.querySelectorAll('tr').length, text: v.textContent }));
      expect(shown.rows === 0 && !/Paused|Ready/.test(shown.text), `after an ${how}: ${shown.text.slice(0, 120)}`);
    }
  });

  await check('the first Continue from a breakpoint on the first line that runs moves on', async () => {
    await load(page, DEBUG_PROGRAMS.loopFirst);
    await toggleBreakpoint(page, 4);
    await startDebugging(page);
    await debugClick(page, step('continue'));
    const state = await debugState(page);
    expect(/breakpoint at line 4/.test(state.headline) && headlineSteps(state.headline) > 0
      && state.rows.find((r) => r.key === 'i')?.value === '1', `after the first Continue: ${state.headline}`);
    await toggleBreakpoint(page, 4);
    await stopDebugging(page);
  });

  await check('F9 sets and clears a breakpoint on the cursor\'s line; the editor shows its focus', async () => {
    await load(page, DEBUG_PROGRAMS.noCode);
    await clickLine(page, 5);
    await page.keyboard.press('F9');
    let set = await page.evaluate(() => window.playground.editor.breakpoints());
    expect(set.length === 1 && set[0] === 5, `after F9 on line 5: ${set}`);
    const ring = await page.$eval('.cm-editor', (e) => {
      const s = getComputedStyle(e);
      return { focused: e.classList.contains('cm-focused'), outline: `${s.outlineStyle} ${s.outlineWidth}`, shadow: s.boxShadow };
    });
    expect(ring.focused && ((!/^none/.test(ring.outline) && !/ 0px$/.test(ring.outline)) || ring.shadow !== 'none'),
      `the focused editor shows no focus: ${JSON.stringify(ring)}`);
    await page.keyboard.press('F9');
    set = await page.evaluate(() => window.playground.editor.breakpoints());
    expect(set.length === 0, `after F9 again: ${set}`);
  });

  await check('a breakpoint on a line without code: the page says where it takes effect', async () => {
    await load(page, DEBUG_PROGRAMS.noCode);
    await toggleBreakpoint(page, 3);
    const text = await page.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
    expect(/line 3\b/i.test(text) && /line 4\b/i.test(text), `the page says: "${text}"`);
    await toggleBreakpoint(page, 3);
  });

}

async function checkDebugPages(browser, url, examples) {
  await check('the first load fetches unitc.js once', async () => {
    const opened = await openPage(browser, url);
    try {
      const fetched = await opened.page.evaluate(() => performance.getEntriesByType('resource')
        .filter((e) => /unitc\.js$/.test(e.name)).length);
      expect(fetched === 1, `unitc.js fetched ${fetched} times`);
      const run = await runProgram(opened.page);
      expect(/Finished/.test(run.headline), `a run after the load: ${run.headline}`);
    } finally {
      await opened.close();
    }
  });

  for (const [what, viewport] of [['a laptop', { width: 1280, height: 800 }], ['a phone', PHONE]]) {
    await check(`"Problems (103148)" fits on its tab on ${what}`, async () => {
      const opened = await openPage(browser, url, { viewport, mobile: viewport === PHONE });
      try {
        await opened.page.evaluate(() => window.playground.tabs.label('problems', 'Problems (103148)'));
        const fit = await opened.page.$eval('#views-tabs', (list) => {
          const outer = list.getBoundingClientRect();
          return [...list.querySelectorAll('[role="tab"]')].map((t) => {
            const r = t.getBoundingClientRect();
            return { text: t.textContent, inside: r.left >= outer.left - 1 && r.right <= outer.right + 1
              && r.top >= outer.top - 1 && r.bottom <= outer.bottom + 1, clipped: t.scrollWidth > t.clientWidth };
          });
        });
        for (const tab of fit) expect(tab.inside && !tab.clipped, `the tab "${tab.text}" does not fit: ${JSON.stringify(fit)}`);
      } finally {
        await opened.close();
      }
    });
  }

  await check('on a phone the step buttons stay in view beside the variables', async () => {
    const opened = await openPage(browser, url, { viewport: PHONE, mobile: true });
    try {
      const { page } = opened;
      await load(page, examples.find((e) => e.name === 'lift').source);
      await page.tap('#debug');
      await page.waitForSelector('#view-debug .debug-headline', { timeout: WAIT_MS });
      await page.$eval('#view-debug .debug-headline', (h) => h.scrollIntoView({ block: 'center' }));
      await page.waitForTimeout(300);
      const seen = await page.evaluate(() => ['#debug-controls [data-step="line"]', '#view-debug .debug-headline'].map((sel) => {
        const box = document.querySelector(sel).getBoundingClientRect();
        const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
        return { sel, top: Math.round(box.top), visible: box.top >= 0 && box.bottom <= innerHeight && !!hit && document.querySelector(sel).contains(hit) };
      }));
      for (const s of seen) expect(s.visible, `${s.sel} is not in view (top at ${s.top})`);
      await page.tap('#debug-controls [data-step="triple"]');
      await page.waitForFunction(() => /1 step\b/.test(document.querySelector('#view-debug .debug-headline')?.textContent ?? ''),
        null, { timeout: WAIT_MS });
      await mkdir(args.shots, { recursive: true });
      await page.screenshot({ path: join(args.shots, 'debug-phone.png') });
    } finally {
      await opened.close();
    }
  });

  for (const colorScheme of ['light', 'dark']) {
    await check(`the "changed" label and grey text on highlights reach 4.5:1 (${colorScheme})`, async () => {
      const opened = await openPage(browser, url, { colorScheme });
      try {
        const { page } = opened;
        await load(page, examples.find((e) => e.name === 'lift').source);
        await startDebugging(page);
        await debugClick(page, step('triple'));
        await page.click('#tab-code');
        // The cursor's line links its triples: the first source line with code.
        await page.evaluate(() => window.playground.codeView.highlightLine(38));
        const pairs = [];
        for (const selector of ['#view-code .triple.current .num', '#view-code .triple.current .line',
          '#view-code .triple.linked .num', '#view-code .triple.linked .line']) {
          pairs.push({ selector, ...(await colours(page, selector)) });
        }
        await page.click('#tab-debug');
        pairs.push({ selector: 'changed label', ...(await colours(page, '#view-debug tr.changed td.mark')) });
        const ratios = pairs.map((p) => ({ ...p, ratio: contrast(p.fg, p.bg) }));
        console.log(`  contrast (${colorScheme}): ${ratios.map((r) => `${r.selector} ${r.ratio.toFixed(2)}`).join(', ')}`);
        for (const r of ratios) expect(r.ratio >= 4.5, `${r.selector}: ${r.fg} on ${r.bg} is ${r.ratio.toFixed(2)}:1`);
      } finally {
        await opened.close();
      }
    });
  }
}

// ---- Compile step by step ----

const STEP_PROGRAMS = {
  loop: `program loop;
var i : number;
begin
  i := 0;
  while i < 3 do
    i := i + 1
end.
`,
  recovery: `program oops;
var x : number;
begin
  x := 1 + ;
  x := 2
end.
`,
};

// The patches of `unitc --trace-compile`: [{triple, operand, value}].
function nativePatches(source) {
  const file = join(scratch, 'steps.u');
  writeFileSync(file, source);
  const r = spawnSync(args.unitc, ['--trace-compile', file], { encoding: 'utf8', maxBuffer: 1 << 28 });
  return [...r.stderr.matchAll(/patch triple (\d+) operand (\d) to (-?\d+)/g)]
    .map((m) => ({ triple: Number(m[1]), operand: Number(m[2]), value: Number(m[3]) }));
}

// What the step view shows.
async function stepsView(page) {
  return page.$eval('#view-steps', (view) => {
    const rows = [...view.querySelectorAll('.steps-code tr')].filter((r) => r.cells.length > 1);
    return {
      where: view.querySelector('.steps-where')?.textContent ?? '',
      now: view.querySelector('.steps-now')?.textContent ?? '',
      code: rows.map((r) => ({ triple: Number(r.cells[0].textContent), opcode: r.cells[1].textContent,
        first: r.cells[2].textContent, second: r.cells[3].textContent,
        open: r.classList.contains('steps-open'), newest: r.classList.contains('steps-newest') })),
      stack: [...view.querySelectorAll('.steps-stack li')].map((li) => li.textContent),
      symbols: [...view.querySelectorAll('.steps-symbols tr')].slice(1).map((r) => r.cells[1].textContent),
      recovery: view.querySelector('.steps-recovery')?.hidden === false
        ? view.querySelector('.steps-recovery').textContent : null,
      listing: view.querySelector('.steps-listing')?.textContent ?? '',
      marked: [...document.querySelectorAll('#editor .cm-linked-span')].map((m) => m.textContent).join('\n'),
    };
  });
}

async function stepTo(page, what) {
  await page.click(`#view-steps [data-step-to="${what}"]`);
  return page.evaluate(() => window.playground.steps.lastStepMs);
}

async function checkCompileSteps(browser, url, examples) {
  const opened = await openPage(browser, url);
  const { page } = opened;
  await check('stepping over a while loop shows its jump open, then patched; Back opens it again', async () => {
    const source = STEP_PROGRAMS.loop;
    const [patch] = nativePatches(source);
    expect(patch && patch.operand === 2, `the native trace patches no conditional jump: ${JSON.stringify(patch)}`);
    await load(page, source);
    await page.click('#compile-steps');
    let view = await stepsView(page);
    expect(/read the token PROGRAM/.test(view.now), `the first step: ${view.now}`);
    expect(view.marked === 'program', `the source marks '${view.marked}', not the first token`);
    // Triple by triple up to the conditional jump: open, its target unknown.
    for (let n = 0; n < 20 && !view.code.some((t) => t.triple === patch.triple); n++) {
      await stepTo(page, 'emit');
      view = await stepsView(page);
    }
    const jump = view.code.find((t) => t.triple === patch.triple);
    expect(jump && jump.open && jump.second === '?' && jump.newest, `the jump when emitted: ${JSON.stringify(jump)}`);
    await page.locator('#views-pane').screenshot({ path: join(args.shots, 'playground-steps-open-jump.png') });
    // Reductions up to the loop's end, where the jump gets its target.
    for (let n = 0; n < 40 && view.code.find((t) => t.triple === patch.triple).open; n++) {
      await stepTo(page, 'reduce');
      view = await stepsView(page);
    }
    const patched = view.code.find((t) => t.triple === patch.triple);
    expect(!patched.open && patched.second === String(patch.value), `after the loop: ${JSON.stringify(patched)}, native ${patch.value}`);
    const did = await page.$eval('#view-steps .steps-did', (ul) => ul.textContent);
    expect(did.includes(`patch the jump in triple ${patch.triple}`), `the action's words: ${did}`);
    expect(/loop_statement: while_head condition DO statement/.test(await page.$eval('#view-steps .steps-rule', (p) => p.textContent)),
      'the rule shown is not the while loop\'s');
    await page.locator('#views-pane').screenshot({ path: join(args.shots, 'playground-steps-patched.png') });
    await stepTo(page, 'back');
    view = await stepsView(page);
    expect(view.code.find((t) => t.triple === patch.triple)?.open, 'Back does not open the jump again');
    // To the end: the code is the native compiler's, the listing all of it.
    for (let n = 0; n < 200 && !/the end/.test(view.now); n++) {
      await stepTo(page, 'token');
      view = await stepsView(page);
    }
    expect(/the program is accepted/.test(view.now), `the last step: ${view.now}`);
    expectEqual(view.listing, native([], source), 'the listing written at the end');
  });

  await check('a syntax error: the recovery\'s pops and skipped tokens are shown and marked', async () => {
    await load(page, STEP_PROGRAMS.recovery);
    await page.click('#compile-steps');
    let view = await stepsView(page);
    for (let n = 0; n < 40 && !/popped: state/.test(view.recovery ?? ''); n++) {
      await stepTo(page, 'token');
      view = await stepsView(page);
    }
    expect(/popped: state \d+ \(PLUS\)/.test(view.recovery ?? ''), `the recovery: ${view.recovery}`);
    expect(view.marked.includes('x := 1 +'), `the source marks '${view.marked}'`);
    await page.screenshot({ path: join(args.shots, 'playground-steps-recovery.png') });
    for (let n = 0; n < 20 && !(view.recovery ?? '').includes("skipped: IDENT 'x' at 5:3"); n++) {
      await stepTo(page, 'token');
      view = await stepsView(page);
    }
    expect((view.recovery ?? '').includes("skipped: IDENT 'x' at 5:3"), `no token skipped: ${view.recovery}`);
    expect(view.marked.includes('x'), `the skipped token is not marked: '${view.marked}'`);
  });

  await check('the steps of the largest example and of a 1 MB program (figures)', async () => {
    const largest = examples.reduce((a, b) => (b.source.length > a.source.length ? b : a));
    const figures = [];
    for (const [name, source] of [[`${largest.name}.u`, largest.source], ['1 MB program', statements(1000)]]) {
      await load(page, source);
      const started = Date.now();
      await page.click('#compile-steps');
      await page.waitForSelector('#view-steps .steps-where');
      const collect = Date.now() - started;
      const times = [];
      for (let round = 0; round < 4; round++) {
        for (const what of ['token', 'reduce', 'emit', 'line', 'back', 'line', 'line', 'back', 'back', 'emit']) {
          times.push(await stepTo(page, what));
        }
      }
      // The same steps near the end, where the tables are at their largest.
      await page.evaluate(() => {
        const steps = window.playground.steps;
        steps.show(steps.log.count - 200);
      });
      for (const what of ['token', 'reduce', 'emit', 'back', 'back', 'token', 'line', 'back']) {
        times.push(await stepTo(page, what));
      }
      if (name === '1 MB program') await page.locator('#views-pane').screenshot({ path: join(args.shots, 'playground-steps-large.png') });
      times.sort((a, b) => a - b);
      const view = await stepsView(page);
      expect(view.code.length > 0, `${name}: no code after the steps`);
      figures.push(`${name}: recorded and first step ${collect} ms; ${times.length} steps: median `
        + `${times[times.length >> 1].toFixed(1)} ms, 90th percentile ${times[Math.floor(times.length * 0.9)].toFixed(1)} ms, `
        + `worst ${times[times.length - 1].toFixed(1)} ms`);
    }
    // Recording the events of 2 MB against compiling it plainly, in the page.
    const timing = await page.evaluate((source) => {
      const p = window.playground;
      let started = performance.now();
      p.compiler.compile(source);
      const plain = performance.now() - started;
      started = performance.now();
      p.steps.start();
      return { plain, watched: performance.now() - started, events: p.steps.log.count };
    }, statements(2000));
    figures.push(`2 MB program: compiled in ${timing.plain.toFixed(0)} ms, its ${timing.events} events recorded, `
      + `read and the first step shown in ${timing.watched.toFixed(0)} ms (${(timing.watched / timing.plain).toFixed(1)} times)`);
    for (const f of figures) console.log(`  ${f}`);
  });
  await check('no errors in the step-by-step page', () => {
    expect(opened.errors.length === 0, opened.errors.join('; '));
  });
  await opened.close();
}

// ---- The dimensional units switch ----

const DIMENSIONAL = `program trip;
units m, s, mps;
(*$units mps = m/s *)
var d, w : m; t : s; v : mps;
begin
  v := t / d;
  w := d * d
end.
`;

// The switch comes from the address and goes back into it; it changes the
// listing's warnings, the problems' detailed messages and the units the
// hover shows, each as the command does with --units=dimensional.
async function checkUnitsSwitch(browser, url) {
  await check('the dimensional units switch is kept in the link and changes what the page shows', async () => {
    const opened = await openPage(browser, `${url}#units=dimensional&src=${encodeURIComponent(DIMENSIONAL)}`);
    const { page } = opened;
    const star = { line: 7, column: DIMENSIONAL.split('\n')[6].indexOf('*') + 1 };
    try {
      expect(await page.isChecked('#units'), 'the switch is off for a link that turns it on');
      expectEqual(await page.evaluate(() => window.playground.editor.text()), DIMENSIONAL, 'the editor text');
      expectEqual(await listingText(page), native(['--units=dimensional'], DIMENSIONAL), 'the dimensional listing');
      await page.click('#tab-problems');
      const problems = await page.$$eval('#view-problems .problem .message', (m) => m.map((x) => x.textContent));
      expectEqual(problems.join(' | '), 'unmatched units: mps (m/s) and s/m | unmatched units: m and m^2', 'the problems');
      expectEqual(await hoverText(page, star), 'expression : m^2', 'the hover on *');

      await page.uncheck('#units');
      expectEqual(await listingText(page), native([], DIMENSIONAL), 'the standard listing');
      expectEqual(await hoverText(page, star), 'expression : m', 'the standard hover on *');
      await page.waitForFunction(() => location.hash.startsWith('#src='), null, { timeout: 5000 });

      await page.check('#units');
      await page.waitForFunction(() => location.hash.startsWith('#units=dimensional&src='), null, { timeout: 5000 });
      expectEqual(await listingText(page), native(['--units=dimensional'], DIMENSIONAL), 'the listing switched back');
      expect(opened.errors.length === 0, opened.errors.join('; '));
    } finally {
      await opened.close();
    }
  });
}

// Whether a group of checks is to run (all of them unless --only is given).
function wanted(group) {
  return !args.only || new RegExp(args.only).test(group);
}

async function main() {
  for (const name of ['unitc', 'site', 'examples', 'shots']) expect(args[name], `missing --${name}`);
  await stat(join(args.site, 'index.html'));
  const examples = await examplePrograms();
  const server = await serve(args.site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  try {
    const opened = await openPage(browser, url);
    const { page } = opened;
    await check('the page loads with the network blocked', async () => {
      expect(opened.blocked.length === 0, `requests outside 127.0.0.1: ${opened.blocked.join(', ')}`);
      expect((await listingText(page)).length > 0, 'the listing is empty');
    });
    // Checks that share one page, in an order where each leaves it usable.
    const onPage = {
      examples: () => checkExamples(page, examples),
      markers: () => checkErrorMarkers(page),
      linking: () => checkLinking(page),
      keyboard: () => checkKeyboard(page),
      'runtime-error': () => checkRuntimeError(page),
      endless: () => checkEndlessLoop(page),
      'dying-worker': () => checkDyingWorker(page),
      markup: () => checkMarkup(page),
      'code-explained': () => checkCodeExplained(page),
      problems: () => checkProblemsReadOnce(page),
      'run-reuse': () => checkRunReuse(page),
      names: () => checkNames(page),
      'large-names': () => checkLargeNames(page),
      latency: () => checkLatency(page, examples),
      debugging: () => checkDebugging(page, examples),
      'step-wording': () => checkStepWording(page),
      'debug-tabs': () => checkDebugTabs(page),
      'debug-views': () => checkDebugViews(page, examples),
    };
    for (const [group, run] of Object.entries(onPage)) if (wanted(group)) await run();
    await check('no errors in the page', () => {
      expect(opened.errors.length === 0, opened.errors.join('; '));
      expect(opened.blocked.length === 0, `requests outside 127.0.0.1: ${opened.blocked.join(', ')}`);
    });
    await opened.close();
    // Checks that open pages of their own.
    const ownPages = {
      fragment: () => checkFragment(browser, url),
      units: () => checkUnitsSwitch(browser, url),
      'damaged-links': () => checkDamagedLinks(browser, url),
      offline: () => checkOfflineRun(browser, url, examples),
      phone: () => checkPhone(browser, url),
      size: () => checkSize(),
      screenshots: () => saveScreenshots(browser, url),
      'debug-screenshots': () => saveDebugScreenshots(browser, url, examples),
      'debug-pages': () => checkDebugPages(browser, url, examples),
      'compile-steps': () => checkCompileSteps(browser, url, examples),
      // Last: before the fix it froze the tab for minutes.
      large: () => checkLargeProgram(browser, url, examples),
    };
    for (const [group, run] of Object.entries(ownPages)) if (wanted(group)) await run();
  } finally {
    await browser.close();
    server.close();
    rmSync(scratch, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

await main();
