// The unitc extension's language client: starts `unitc --lsp` for the
// programs of the unit language (*.u) and restarts it when its path
// changes, also after a start that failed.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');
const { findServer, notFoundMessage, startFailedMessage } = require('./find_server');

let client;

async function start() {
  const { command, looked } = findServer(vscode.workspace.getConfiguration('unitc').get('server.path'));
  if (!command) {
    vscode.window.showErrorMessage(notFoundMessage(looked));
    return;
  }
  client = new LanguageClient(
    'unitc',
    'unitc language server',
    { command, args: ['--lsp'] },
    {
      documentSelector: [{ language: 'unitc' }],
      // The units mode goes with the start and follows every change of the
      // `unitc` settings.
      initializationOptions: { units: vscode.workspace.getConfiguration('unitc').get('units') },
      synchronize: { configurationSection: 'unitc' },
    },
  );
  try {
    await client.start();
  } catch (error) {
    vscode.window.showErrorMessage(startFailedMessage(command, error));
  }
}

// Ends the client, whatever state a failed start left it in.
async function end() {
  const old = client;
  client = undefined;
  if (!old) return;
  try {
    if (old.isRunning()) await old.stop();
  } catch {
    // A client that never ran cannot be stopped: it is dropped all the same.
  }
  try {
    await old.dispose();
  } catch {
    // As above.
  }
}

async function activate(context) {
  await start();
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration(async (event) => {
      if (!event.affectsConfiguration('unitc.server.path')) return;
      await end();
      await start();
    }),
  );
}

function deactivate() {
  return end();
}

module.exports = { activate, deactivate };
