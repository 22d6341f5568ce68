// Where the VS Code extension finds unitc (editors/client/find_server.js):
// the setting's own path, else the PATH, else the usual install places; and
// what it says when none has it. Usage: node vscode_find_server.mjs EDITORS_DIR
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const editors = process.argv[2];
const { findServer, notFoundMessage, startFailedMessage } =
  createRequire(import.meta.url)(path.resolve(editors, 'client', 'find_server.js'));

const top = fs.mkdtempSync(path.join(os.tmpdir(), 'find-server-'));
const dir = (name, withUnitc, mode = 0o755) => {
  const d = path.join(top, name);
  fs.mkdirSync(d, { recursive: true });
  if (withUnitc) fs.writeFileSync(path.join(d, 'unitc'), '#!/bin/sh\n', { mode });
  return d;
};
const onPath = dir('on-path', true);
const emptyOnPath = dir('empty-on-path', false);
const localBin = dir('home/.local/bin', true);
const notExecutable = dir('not-executable', true, 0o644);
const emptyPlace = dir('empty-place', false);

// [why, setting, PATH, usual places, expected command]
const cases = [
  ['a path of its own in the setting is taken as it is', '/opt/unitc/bin/unitc', onPath, [localBin], '/opt/unitc/bin/unitc'],
  ['an empty setting takes unitc from the PATH first', '', `${emptyOnPath}:${onPath}`, [localBin], path.join(onPath, 'unitc')],
  ['the setting "unitc" is the same as an empty one', 'unitc', onPath, [localBin], path.join(onPath, 'unitc')],
  ['not on the PATH: the usual places, such as ~/.local/bin', '', emptyOnPath, [emptyPlace, localBin], path.join(localBin, 'unitc')],
  ['a file that cannot be run is passed over', '', notExecutable, [emptyPlace], null],
  ['found nowhere', undefined, '', [emptyPlace], null],
  ['found nowhere, a folder twice on the PATH', '', `${emptyOnPath}:${emptyOnPath}`, [emptyPlace], null],
];
let failures = 0;
for (const [why, setting, pathVariable, places, expected] of cases) {
  const { command, looked } = findServer(setting, { pathVariable, places });
  if (command !== expected) {
    failures++;
    console.log(`FAIL ${why}: got ${command}, expected ${expected}`);
  }
  if (command === null) {
    const message = notFoundMessage(looked);
    for (const d of [...pathVariable.split(':').filter(Boolean), ...places])
      if (message.split(d).length !== 2) {
        failures++;
        console.log(`FAIL ${why}: the message does not name ${d} once: ${message}`);
      }
  }
}
// A start that failed says why, whatever shape the error has.
for (const error of [new Error('spawn x ENOENT'), { code: 'EACCES' }, 'refused']) {
  const message = startFailedMessage('/x/unitc', error);
  if (message.includes('undefined') || !message.includes('/x/unitc --lsp')) {
    failures++;
    console.log(`FAIL a failed start: ${message}`);
  }
}
fs.rmSync(top, { recursive: true });
console.log(failures ? `${failures} failed` : 'the extension finds unitc where it should');
process.exit(failures ? 1 : 0);
