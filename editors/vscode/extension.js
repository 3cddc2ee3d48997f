// The XalEdit extension: starts `xaledit lsp` for the five kinds of table and
// hands it the editor's documents, settings and table files that change on disk.
'use strict';

const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

const languages = ['xal-character', 'xal-talk', 'xal-clue', 'xal-command', 'xal-death'];
let client;

function activate(context) {
  const settings = vscode.workspace.getConfiguration('xaledit');
  const command = settings.get('path') || 'xaledit';
  const server = { command, args: ['lsp'], transport: TransportKind.stdio };
  client = new LanguageClient('xaledit', 'XalEdit', { run: server, debug: server }, {
    documentSelector: languages.flatMap((language) => [{ scheme: 'file', language }, { scheme: 'untitled', language }]),
    initializationOptions: { disabledWarnings: settings.get('disabledWarnings') || [] },
    middleware: {
      // Turning a warning off for the workspace is kept in the workspace's settings too.
      executeCommand: async (name, args, next) => {
        if (name === 'xaledit.disableWarning' && args.length > 0 && args[1] == null) {
          const config = vscode.workspace.getConfiguration('xaledit');
          const names = new Set(config.get('disabledWarnings') || []);
          names.add(args[0]);
          await config.update('disabledWarnings', [...names], vscode.ConfigurationTarget.Workspace);
        }
        return next(name, args);
      },
    },
    synchronize: {
      configurationSection: 'xaledit',
      // A table changed on disk by another program is checked again, with the tables that refer to it.
      fileEvents: vscode.workspace.createFileSystemWatcher('**/{characters,talk,clues,commands,deaths}.{txt,TXT}'),
    },
  });
  context.subscriptions.push({ dispose: () => client && client.stop() });
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
