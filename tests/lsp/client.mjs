// A language client for the tests: starts `unitc --lsp`, speaks to it with
// the protocol's own npm client, and turns places in a program into
// protocol positions and back.
import { spawn } from 'node:child_process';
import {
  createProtocolConnection,
  StreamMessageReader,
  StreamMessageWriter,
} from 'vscode-languageserver-protocol/node.js';

export const URI = 'file:///test/program.u';

// `initializationOptions` go with `initialize`; with `configuration` (a
// function from a section to its settings) the client says it answers
// workspace/configuration and answers it so.
export async function startServer(unitc, { encodings = ['utf-16'], initializationOptions, configuration, textDocument = {} } = {}) {
  const child = spawn(unitc, ['--lsp'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const connection = createProtocolConnection(
    new StreamMessageReader(child.stdout),
    new StreamMessageWriter(child.stdin),
  );
  const published = [];
  const waiters = [];
  connection.onNotification('textDocument/publishDiagnostics', (params) => {
    published.push(params);
    while (waiters.length) waiters.shift()();
  });
  if (configuration) {
    connection.onRequest('workspace/configuration', (params) => params.items.map((item) => configuration(item.section)));
  }
  connection.listen();
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const init = await connection.sendRequest('initialize', {
    processId: process.pid,
    rootUri: null,
    capabilities: { general: { positionEncodings: encodings }, workspace: { configuration: Boolean(configuration) }, textDocument },
    initializationOptions,
  });
  await connection.sendNotification('initialized', {});
  let version = 0;
  return {
    child,
    connection,
    published,
    capabilities: init.capabilities,
    // Opens (or replaces) the test document and waits for its diagnostics.
    async open(text) {
      version += 1;
      const seen = published.length;
      if (version === 1) {
        await connection.sendNotification('textDocument/didOpen', {
          textDocument: { uri: URI, languageId: 'unitc', version, text },
        });
      } else {
        await connection.sendNotification('textDocument/didChange', {
          textDocument: { uri: URI, version },
          contentChanges: [{ text }],
        });
      }
      while (published.length === seen) await new Promise((resolve) => waiters.push(resolve));
      return published[published.length - 1];
    },
    request(method, params) {
      return connection.sendRequest(method, { textDocument: { uri: URI }, ...params });
    },
    async stop() {
      await connection.sendRequest('shutdown');
      await connection.sendNotification('exit');
      const code = await exited;
      connection.dispose();
      return code;
    },
  };
}

// The protocol position (UTF-16) of the `nth` occurrence of `needle` in
// `text`, moved `delta` characters into it.
export function positionOf(text, needle, delta = 0, nth = 0) {
  let at = -1;
  for (let i = 0; i <= nth; i++) {
    at = text.indexOf(needle, at + 1);
    if (at < 0) throw new Error(`"${needle}" (#${nth}) is not in the program`);
  }
  return offsetToPosition(text, at + delta);
}

// Lines end at LF, CR LF or a lone CR, as the protocol counts them.
function lineStarts(text) {
  const starts = [0];
  for (let i = 0; i < text.length; i++) {
    if (text[i] === '\n' || (text[i] === '\r' && text[i + 1] !== '\n')) starts.push(i + 1);
  }
  return starts;
}

export function offsetToPosition(text, offset) {
  const starts = lineStarts(text);
  let line = 0;
  while (line + 1 < starts.length && starts[line + 1] <= offset) line++;
  return { line, character: offset - starts[line] };
}

export function positionToOffset(text, { line, character }) {
  return lineStarts(text)[line] + character;
}

// A range as "LINE:COLUMN:text" (both from 1), the text it covers.
export function showRange(text, range) {
  const begin = positionToOffset(text, range.start);
  const end = positionToOffset(text, range.end);
  return `${range.start.line + 1}:${range.start.character + 1}:${text.slice(begin, end)}`;
}

// The text after applying edits (none overlapping).
export function applyEdits(text, edits) {
  const sorted = edits
    .map((e) => ({ begin: positionToOffset(text, e.range.start), end: positionToOffset(text, e.range.end), newText: e.newText }))
    .sort((a, b) => b.begin - a.begin);
  for (const e of sorted) text = text.slice(0, e.begin) + e.newText + text.slice(e.end);
  return text;
}
