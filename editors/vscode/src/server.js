// The language client around `xaledit lsp`: finds the program, starts it,
// says plainly when it is missing or will not start (with a way to the
// setting and a retry), and restarts it when its setting changes.
'use strict';

const vscode = require('vscode');
const { LanguageClient, TransportKind, State } = require('vscode-languageclient/node');
const { languages } = require('./tables');
const { resolveProgram } = require('./program');
const fileWarnings = require('./file_warnings');

const notFound = 'xaledit was not found: install it or set xaledit.path';

function workspaceBase() {
  const folders = vscode.workspace.workspaceFolders;
  return folders && folders.length > 0 ? folders[0].uri.fsPath : undefined;
}

// The program the setting names, or undefined (xaledit.path, else xaledit on the PATH).
function findProgram() {
  const setting = vscode.workspace.getConfiguration('xaledit').get('path');
  return resolveProgram(setting, process.env.PATH, workspaceBase());
}

async function offerSetup(session, message) {
  const choice = await vscode.window.showErrorMessage(message, 'Open Setting', 'Retry');
  if (choice === 'Open Setting') {
    await vscode.commands.executeCommand('workbench.action.openSettings', 'xaledit.path');
  } else if (choice === 'Retry') {
    await restart(session);
  }
}

function clientOptions(session) {
  const settings = vscode.workspace.getConfiguration('xaledit');
  return {
    documentSelector: languages.flatMap((language) => [{ scheme: 'file', language }, { scheme: 'untitled', language }]),
    initializationOptions: { disabledWarnings: settings.get('disabledWarnings') || [] },
    outputChannel: session.output,
    middleware: {
      executeCommand: async (name, args, next) => {
        if (name === 'xaledit.disableWarning' && args.length > 0) await fileWarnings.remember(args[0], args[1]);
        return next(name, args);
      },
      provideInlayHints: (document, range, token, next) => {
        if (!vscode.workspace.getConfiguration('xaledit').get('identifierHints', true)) return [];
        return next(document, range, token);
      },
    },
    synchronize: {
      configurationSection: 'xaledit',
      // A table changed on disk by another program is checked again, with the tables that refer to it.
      fileEvents: session.watcher,
    },
  };
}

async function start(session) {
  const program = findProgram();
  if (!program) {
    session.output.appendLine(notFound);
    offerSetup(session, notFound);
    return undefined;
  }
  session.output.appendLine(`Starting ${program} lsp`);
  const server = { command: program, args: ['lsp'], transport: TransportKind.stdio };
  const client = new LanguageClient('xaledit', 'XalEdit', { run: server, debug: server }, clientOptions(session));
  session.client = client;
  try {
    await client.start();
  } catch (error) {
    session.client = undefined;
    offerSetup(session, `xaledit lsp could not start (${program}): ${error && error.message ? error.message : error}`);
    return undefined;
  }
  await fileWarnings.replay(client);
  return client;
}

async function stop(session) {
  const client = session.client;
  session.client = undefined;
  if (client && client.state !== State.Stopped) {
    try {
      await client.stop();
    } catch (error) {
      session.output.appendLine(`stopping the server: ${error}`);
    }
  }
}

async function restart(session) {
  await stop(session);
  return start(session);
}

function createSession(context) {
  const session = {
    client: undefined,
    output: vscode.window.createOutputChannel('XalEdit'),
    watcher: vscode.workspace.createFileSystemWatcher(require('./tables').tableGlob()),
  };
  context.subscriptions.push(session.output, session.watcher, { dispose: () => stop(session) });
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration((event) => {
      if (event.affectsConfiguration('xaledit.path')) {
        session.output.appendLine('xaledit.path changed: restarting the server');
        restart(session);
      }
    }),
  );
  return session;
}

module.exports = { createSession, start, stop, restart, findProgram, notFound };
