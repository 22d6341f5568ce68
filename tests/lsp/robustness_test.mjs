// unitc --lsp fed raw byte streams: broken frames, broken JSON, unknown
// methods, documents never opened, a huge document, cancellations and the
// two ways to end. Each stream must get the protocol's answers (or none,
// for notifications) and the right exit status, never a crash or a hang.
// Usage: node robustness_test.mjs UNITC
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';

const unitc = process.argv[2];
const TIMEOUT_MS = 20000;

const frame = (message) => {
  const body = Buffer.from(typeof message === 'string' ? message : JSON.stringify(message));
  return Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`), body]);
};
const request = (id, method, params = {}) => ({ jsonrpc: '2.0', id, method, params });
const notify = (method, params = {}) => ({ jsonrpc: '2.0', method, params });
const INIT = request(1, 'initialize', { capabilities: {} });
const SHUTDOWN = request(99, 'shutdown');
const EXIT = notify('exit');
const open = (text, uri = 'file:///a.u') => notify('textDocument/didOpen', { textDocument: { uri, languageId: 'unitc', version: 1, text } });
const hover = (id, line, character, uri = 'file:///a.u') => request(id, 'textDocument/hover', { textDocument: { uri }, position: { line, character } });
const PROGRAM = 'program p;\nvar x : number;\nbegin\n  x := 1\nend.\n';

// Runs the server on the bytes; resolves with its exit status and the
// messages it wrote, or rejects when it does not end in time.
function session(chunks, memoryLimitKb = 0) {
  return new Promise((resolve, reject) => {
    const child = memoryLimitKb
      ? spawn('bash', ['-c', `ulimit -v ${memoryLimitKb} && exec "$0" --lsp`, unitc], { stdio: ['pipe', 'pipe', 'pipe'] })
      : spawn(unitc, ['--lsp'], { stdio: ['pipe', 'pipe', 'pipe'] });
    const out = [];
    child.stdout.on('data', (d) => out.push(d));
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error('the server hung')); }, memoryLimitKb ? 6 * TIMEOUT_MS : TIMEOUT_MS);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal, messages: parse(Buffer.concat(out)) });
    });
    child.stdin.on('error', () => {});
    child.stdin.end(Buffer.concat(chunks.map((c) => (Buffer.isBuffer(c) ? c : frame(c)))));
  });
}

function parse(bytes) {
  const messages = [];
  let at = 0;
  while (at < bytes.length) {
    const headerEnd = bytes.indexOf('\r\n\r\n', at);
    const m = /^Content-Length: (\d+)$/.exec(bytes.slice(at, headerEnd).toString());
    if (!m) throw new Error(`bad frame from the server: ${bytes.slice(at, at + 40)}`);
    const start = headerEnd + 4;
    messages.push(JSON.parse(bytes.slice(start, start + Number(m[1])).toString()));
    at = start + Number(m[1]);
  }
  return messages;
}

const answerTo = (messages, id) => messages.find((m) => m.id === id && !m.method);
const errorCode = (messages, id) => answerTo(messages, id)?.error?.code;

// [why, input, check(result) -> problem or null]
const cases = [
  ['exit after shutdown ends with 0', [INIT, SHUTDOWN, EXIT],
    (r) => (r.code === 0 ? null : `status ${r.code}`)],
  ['exit without shutdown ends with 1', [INIT, EXIT],
    (r) => (r.code === 1 ? null : `status ${r.code}`)],
  ['the end of the input without exit ends with 1', [INIT],
    (r) => (r.code === 1 ? null : `status ${r.code}`)],
  ['a header without Content-Length is answered with a parse error, then reading goes on',
    [Buffer.from('Content-Type: x\r\n\r\n'), INIT, SHUTDOWN, EXIT],
    (r) => (errorCode(r.messages, null) === -32700 && answerTo(r.messages, 1)?.result && r.code === 0 ? null : JSON.stringify(r))],
  ['a Content-Length that is not a number is a parse error',
    [Buffer.from('Content-Length: 12x\r\n\r\n'), INIT, SHUTDOWN, EXIT],
    (r) => (errorCode(r.messages, null) === -32700 && r.code === 0 ? null : JSON.stringify(r))],
  ['a body that is not JSON is a parse error', [INIT, '{"jsonrpc": "2.0", "id": 2,', SHUTDOWN, EXIT],
    (r) => (errorCode(r.messages, null) === -32700 && r.code === 0 ? null : JSON.stringify(r.messages))],
  ['JSON that is no request is an invalid request', [INIT, '[1, 2]', { jsonrpc: '2.0', id: 3 }, SHUTDOWN, EXIT],
    (r) => (r.messages.filter((m) => m.error?.code === -32600).length === 2 ? null : JSON.stringify(r.messages))],
  ['an unknown request is answered with method not found', [INIT, request(2, 'textDocument/unheardOf'), SHUTDOWN, EXIT],
    (r) => (errorCode(r.messages, 2) === -32601 ? null : JSON.stringify(r.messages))],
  ['an unknown notification gets no answer', [INIT, notify('$/unheardOf'), notify('workspace/unheardOf'), SHUTDOWN, EXIT],
    (r) => (r.messages.length === 2 && r.code === 0 ? null : JSON.stringify(r.messages))],
  ['a request before initialize is refused', [hover(2, 0, 0), INIT, SHUTDOWN, EXIT],
    (r) => (errorCode(r.messages, 2) === -32002 && r.code === 0 ? null : JSON.stringify(r.messages))],
  ['a request after shutdown is an invalid request', [INIT, SHUTDOWN, hover(2, 0, 0), EXIT],
    (r) => (errorCode(r.messages, 2) === -32600 && r.code === 0 ? null : JSON.stringify(r.messages))],
  ['a request on a document never opened is invalid params', [INIT, hover(2, 0, 0, 'file:///never.u'), SHUTDOWN, EXIT],
    (r) => (errorCode(r.messages, 2) === -32602 ? null : JSON.stringify(r.messages))],
  ['a change or close of a document never opened is ignored',
    [INIT, notify('textDocument/didChange', { textDocument: { uri: 'file:///never.u', version: 2 }, contentChanges: [{ text: 'x' }] }),
      notify('textDocument/didClose', { textDocument: { uri: 'file:///never.u' } }), SHUTDOWN, EXIT],
    (r) => (r.messages.length === 2 && r.code === 0 ? null : JSON.stringify(r.messages))],
  ['params of the wrong shape are invalid params', [INIT, open(PROGRAM), request(2, 'textDocument/hover', { textDocument: { uri: 'file:///a.u' }, position: 'here' }), SHUTDOWN, EXIT],
    (r) => (errorCode(r.messages, 2) === -32602 && r.code === 0 ? null : JSON.stringify(r.messages))],
  ['positions out of every range are clamped or refused, never cast blindly',
    [INIT, open(PROGRAM), request(2, 'textDocument/hover', { textDocument: { uri: 'file:///a.u' }, position: { line: 1e20, character: -5 } }),
      request(3, 'textDocument/hover', { textDocument: { uri: 'file:///a.u' }, position: { line: 1.5, character: 2 ** 40 } }), SHUTDOWN, EXIT],
    (r) => (answerTo(r.messages, 2) && errorCode(r.messages, 3) === -32602 && r.code === 0 ? null : JSON.stringify(r.messages))],
  ['a cancellation gets no answer and the request is still answered',
    [INIT, open(PROGRAM), hover(2, 3, 2), notify('$/cancelRequest', { id: 2 }), SHUTDOWN, EXIT],
    (r) => (answerTo(r.messages, 2) && r.messages.length === 4 && r.code === 0 ? null : JSON.stringify(r.messages))],
  ['positions past the end of a line or the text are clamped', [INIT, open(PROGRAM), hover(2, 3, 500), hover(3, 500, 0), SHUTDOWN, EXIT],
    (r) => (answerTo(r.messages, 2) && answerTo(r.messages, 3) && r.code === 0 ? null : JSON.stringify(r.messages))],
  ['a body longer than the limit is skipped without being held',
    [Buffer.from(`Content-Length: ${300 * 1024 * 1024}\r\n\r\n`), Buffer.alloc(300 * 1024 * 1024, 'x'), INIT, SHUTDOWN, EXIT],
    (r) => (errorCode(r.messages, null) === -32600 && answerTo(r.messages, 1)?.result && r.code === 0 ? null : `status ${r.code}`)],
  // A header block refused for another fault, whose length can still be
  // read: its body is skipped (its request never answered), and the next
  // message is read as a message.
  ...[['a header line over the limit', `X-Padding: ${'p'.repeat(2000)}\r\n`],
    ['a repeated Content-Length', `Content-Length: ${JSON.stringify(request(5, 'shutdown')).length}\r\n`]].map(([what, extra]) => [
    `${what} with a usable length skips its body and reading goes on`,
    [Buffer.from(`Content-Length: ${JSON.stringify(request(5, 'shutdown')).length}\r\n${extra}\r\n`),
      Buffer.from(JSON.stringify(request(5, 'shutdown'))), INIT, SHUTDOWN, EXIT],
    (r) => (errorCode(r.messages, null) === -32700 && !answerTo(r.messages, 5) && answerTo(r.messages, 1)?.result && r.code === 0
      ? null : JSON.stringify(r.messages).slice(0, 500))]),
  ['the largest version, then a change without one, keeps versions in range',
    [INIT, '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///a.u","version":9223372036854775807,"text":"program p;"}}}',
      notify('textDocument/didChange', { textDocument: { uri: 'file:///a.u' }, contentChanges: [{ text: PROGRAM }] }), hover(2, 3, 2), SHUTDOWN, EXIT],
    (r) => {
      const versions = r.messages.filter((m) => m.method === 'textDocument/publishDiagnostics').map((m) => m.params.version);
      return versions.length === 2 && versions.every((v) => v >= 0) && answerTo(r.messages, 2) && r.code === 0 ? null : JSON.stringify(r.messages);
    }],
  ['an open with unusable params is answered with an error and leaves the open document as it was',
    [INIT, open(PROGRAM), notify('textDocument/didOpen', { textDocument: { uri: 'file:///a.u', languageId: 'unitc', version: 2, text: null } }),
      hover(2, 3, 2), SHUTDOWN, EXIT],
    (r) => (errorCode(r.messages, null) === -32602 && answerTo(r.messages, 2)?.result?.contents &&
      r.messages.filter((m) => m.method === 'textDocument/publishDiagnostics').length === 1 && r.code === 0 ? null : JSON.stringify(r.messages))],
  ['a closed document has its diagnostics cleared and is no longer open',
    [INIT, open('program p;\nbegin\n  y := 1\nend.\n'), notify('textDocument/didClose', { textDocument: { uri: 'file:///a.u' } }), hover(2, 2, 2), SHUTDOWN, EXIT],
    (r) => {
      const published = r.messages.filter((m) => m.method === 'textDocument/publishDiagnostics').map((m) => m.params.diagnostics.length);
      return published.length === 2 && published[0] > 0 && published[1] === 0 && errorCode(r.messages, 2) === -32602 ? null : JSON.stringify(r.messages);
    }],
  ['notifications before initialize and after shutdown are dropped',
    [open(PROGRAM), INIT, hover(2, 3, 2), SHUTDOWN, open(PROGRAM, 'file:///b.u'), EXIT],
    (r) => (errorCode(r.messages, 2) === -32602 && !r.messages.some((m) => m.method) && r.code === 0 ? null : JSON.stringify(r.messages))],
  ['a second initialize is refused and the first one stands',
    [INIT, request(2, 'initialize', { capabilities: { general: { positionEncodings: ['utf-8'] } } }), open(PROGRAM), hover(3, 3, 2), SHUTDOWN, EXIT],
    (r) => (errorCode(r.messages, 2) === -32600 && answerTo(r.messages, 3)?.result && r.code === 0 ? null : JSON.stringify(r.messages))],
  ['a Content-Length beyond the input ends the session', [INIT, Buffer.from('Content-Length: 1000\r\n\r\n{"jsonrpc"')],
    (r) => (r.code === 1 ? null : `status ${r.code}`)],
];

// A document of 200 000 lines (about 5 MB; the code table holds far fewer
// statements, so most of it is a comment) with an error at its end: its
// diagnostics come back and a request on it is still answered.
const huge = `program big;\nvar x : number;\nbegin\n(*${' the comment goes on\n'.repeat(200000)}*)  y := 1\nend.\n`;
cases.push(['a huge document is compiled and answered', [INIT, open(huge), hover(2, 200003, 3), SHUTDOWN, EXIT],
  (r) => {
    const published = r.messages.find((m) => m.method === 'textDocument/publishDiagnostics');
    const line = published?.params.diagnostics[0]?.range.start.line;
    return line === 200003 && answerTo(r.messages, 2) && r.code === 0 ? null : JSON.stringify(published?.params.diagnostics);
  }]);

// A message near the size limit whose JSON would not fit in the memory
// allowed: an error answer, and the session goes on. AddressSanitizer cannot
// start under such a limit, so a sanitized build leaves this case out.
if (!readFileSync(unitc).includes('__asan_init')) {
  const numbers = Buffer.from(`{"jsonrpc":"2.0","id":7,"method":"textDocument/hover","params":{"n":[${'1,'.repeat(60 << 20)}1]}}`);
  cases.push(['a message whose JSON outgrows the memory is an error answer, not an abort',
    [INIT, Buffer.from(`Content-Length: ${numbers.length}\r\n\r\n`), numbers, SHUTDOWN, EXIT],
    (r) => (errorCode(r.messages, 7) && answerTo(r.messages, 99) && r.code === 0 ? null : `status ${r.code}: ${JSON.stringify(r.messages.slice(1))}`),
    2 << 20]);
}

let failures = 0;
for (const [why, input, check, memoryLimitKb] of cases) {
  let problem;
  try {
    const result = await session(input, memoryLimitKb);
    problem = result.signal ? `killed by ${result.signal}` : check(result);
  } catch (e) {
    problem = e.message;
  }
  if (problem) {
    failures++;
    console.log(`FAIL ${why}: ${problem.slice(0, 2000)}`);
  }
}
console.log(failures ? `${failures} failed` : `all ${cases.length} cases pass`);
process.exit(failures ? 1 : 0);
