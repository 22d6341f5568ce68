// Where the extension finds `unitc`. VS Code takes its PATH from a login
// shell, which often lacks the folder unitc was installed in (~/.local/bin
// after `cmake --install build --prefix ~/.local`): with no path of its own
// in unitc.server.path, the PATH is searched, then the usual install places.
const fs = require('fs');
const os = require('os');
const path = require('path');

function usualPlaces(home = os.homedir()) {
  return [path.join(home, '.local', 'bin'), '/usr/local/bin', '/usr/bin'];
}

function isExecutableFile(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

// The command to start: { command, looked }, where command is null when
// no unitc was found, and looked lists the folders searched, in order.
function findServer(setting, { pathVariable = process.env.PATH || '', places = usualPlaces() } = {}) {
  const given = (setting || '').trim();
  if (given !== '' && given !== 'unitc') return { command: given, looked: [] };
  const onPath = [...new Set(pathVariable.split(path.delimiter).filter((d) => d !== ''))];
  const looked = [...onPath, ...places.filter((d) => !onPath.includes(d))];
  for (const dir of looked) {
    const file = path.join(dir, 'unitc');
    if (isExecutableFile(file)) return { command: file, looked };
  }
  return { command: null, looked };
}

// What the user is told when no unitc was found.
function notFoundMessage(looked) {
  return `unitc: no unitc command found for the language server; looked in ${looked.join(', ')}. ` +
    'Install unitc there, or set unitc.server.path to its full path.';
}

// What the user is told when the command was found but did not start.
function startFailedMessage(command, error) {
  const why = (error && (error.message || error.code)) || String(error);
  return `unitc: cannot start the language server "${command} --lsp": ${why}. ` +
    'Check that it runs in a terminal, or set unitc.server.path.';
}

module.exports = { findServer, notFoundMessage, startFailedMessage, usualPlaces };
