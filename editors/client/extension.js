// The unitc extension's language client: starts `unitc --lsp` for the
// programs of the unit language (*.u) and restarts it when its path changes.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function serverPath() {
  return vscode.workspace.getConfiguration('unitc').get('server.path') || 'unitc';
}

async function start(context) {
  const command = serverPath();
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
    vscode.window.showErrorMessage(
      `unitc: cannot start the language server "${command} --lsp" (set unitc.server.path): ${error.message}`,
    );
  }
  context.subscriptions.push(client);
}

async function activate(context) {
  await start(context);
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration(async (event) => {
      if (!event.affectsConfiguration('unitc.server.path')) return;
      if (client) await client.stop();
      await start(context);
    }),
  );
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
