// The dimensional units mode through the language server: chosen by the
// initialization options, by a pushed configuration change, or by the
// client's answer to workspace/configuration; then the diagnostics name
// both units with their products, and hover and inlay hints show the
// derived units. Usage: node dimensional_test.mjs UNITC
import { positionOf, startServer } from './client.mjs';

const unitc = process.argv[2];

const TRIP = `program trip;
units m, s, mps, area;
(*$units mps = m/s; area = m^2 *)
var d, w : m; t : s; v : mps; a : area;
begin
  v := d / t;
  a := w * d;
  v := t / d
end.
`;

let failures = 0;
function expectSame(what, got, want) {
  if (JSON.stringify(got) === JSON.stringify(want)) return;
  failures++;
  console.log(`FAIL ${what}:\n  got  ${JSON.stringify(got)}\n  want ${JSON.stringify(want)}`);
}

const messages = (published) => published.diagnostics.map((d) => `${d.range.start.line + 1}:${d.range.start.character + 1} ${d.message}`);

async function hover(server, needle) {
  const got = await server.request('textDocument/hover', { position: positionOf(TRIP, needle) });
  return got && got.contents.value.replace(/^```unitc\n/, '').replace(/\n```/, '');
}

async function inlays(server) {
  const range = { start: { line: 0, character: 0 }, end: { line: 100, character: 0 } };
  const got = await server.request('textDocument/inlayHint', { range });
  return got.map((h) => `${h.position.line + 1}:${h.position.character + 1} ${h.label}`);
}

const DIMENSIONAL_DIAGNOSTICS = ['8:5 unmatched units: mps (m/s) and s/m'];
const STANDARD_DIAGNOSTICS = ['6:10 unmatched units: m and s', '7:5 unmatched units: area and m',
  '8:10 unmatched units: s and m'];

// Chosen when the server starts.
{
  const server = await startServer(unitc, { initializationOptions: { units: 'dimensional' } });
  expectSame('diagnostics, dimensional from the start', messages(await server.open(TRIP)), DIMENSIONAL_DIAGNOSTICS);
  expectSame('hover on a quotient', await hover(server, '/ t'), 'expression : mps');
  expectSame('hover on a product', await hover(server, '* d'), 'expression : area');
  expectSame('hover on an inverted quotient, a unit without a name', await hover(server, '/ d'), 'expression : s/m');
  expectSame('hover on a derived unit', await hover(server, 'mps, area'), 'unit mps = m/s\nglobal');
  expectSame('inlay hints', await inlays(server), ['6:13 : mps', '7:13 : area', '8:13 : s/m']);
  expectSame('status', await server.stop(), 0);
}

// Standard at first, then switched by a pushed change and back.
{
  const server = await startServer(unitc);
  expectSame('diagnostics, standard', messages(await server.open(TRIP)), STANDARD_DIAGNOSTICS);
  expectSame('hover on a product, standard', await hover(server, '* d'), 'expression : m');
  expectSame('hover on a unit, standard', await hover(server, 'mps, area'), 'unit mps\nglobal');
  for (const [units, want] of [['dimensional', DIMENSIONAL_DIAGNOSTICS], ['standard', STANDARD_DIAGNOSTICS]]) {
    const seen = server.published.length;
    await server.connection.sendNotification('workspace/didChangeConfiguration', { settings: { unitc: { units } } });
    while (server.published.length === seen) await new Promise((resolve) => setTimeout(resolve, 10));
    expectSame(`diagnostics republished for ${units}`, messages(server.published[server.published.length - 1]), want);
  }
  expectSame('status', await server.stop(), 0);
}

// Pulled: the server asks a client that answers workspace/configuration,
// after `initialized` and again when told the configuration changed.
{
  let units = 'dimensional';
  const server = await startServer(unitc, { configuration: (section) => (section === 'unitc' ? { units } : null) });
  // The answer may come before or after the document is opened.
  const opened = await server.open(TRIP);
  const deadline = Date.now() + 5000;
  while (JSON.stringify(messages(server.published[server.published.length - 1])) !== JSON.stringify(DIMENSIONAL_DIAGNOSTICS)
    && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 10));
  expectSame('diagnostics after the configuration was pulled', messages(server.published[server.published.length - 1]),
    DIMENSIONAL_DIAGNOSTICS);
  units = 'standard';
  const seen = server.published.length;
  await server.connection.sendNotification('workspace/didChangeConfiguration', { settings: null });
  while (server.published.length === seen && Date.now() < deadline + 5000) {
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  expectSame('diagnostics after the change was pulled', messages(server.published[server.published.length - 1]),
    STANDARD_DIAGNOSTICS);
  expectSame('the first publication came', opened.uri !== undefined, true);
  expectSame('status', await server.stop(), 0);
}

console.log(failures ? `${failures} failed` : 'all dimensional cases pass');
process.exit(failures ? 1 : 0);
