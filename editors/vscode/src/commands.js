// The commands: XalEdit: Check folder, Build, Decode record file and Restart server.
'use strict';

const path = require('path');
const vscode = require('vscode');
const tables = require('./tables');
const { runXaledit, parseJsonLines } = require('./run_xaledit');
const { toDiagnostic } = require('./check_results');
const { buildTask } = require('./tasks');
const server = require('./server');

function programOrSay(session) {
  const program = server.findProgram();
  if (!program) vscode.window.showErrorMessage(server.notFound, 'Open Setting').then((choice) => {
    if (choice === 'Open Setting') vscode.commands.executeCommand('workbench.action.openSettings', 'xaledit.path');
  });
  return program;
}

// The tables of the workspace by folder: each folder's tables are checked together.
async function tablesByFolder() {
  const found = [
    ...(await vscode.workspace.findFiles(tables.tableGlob(), '**/node_modules/**')),
    ...(await vscode.workspace.findFiles(tables.exportGlob(), '**/node_modules/**')),
  ];
  const folders = new Map();
  for (const uri of found) {
    const folder = path.dirname(uri.fsPath);
    if (!folders.has(folder)) folders.set(folder, []);
    folders.get(folder).push(uri.fsPath);
  }
  return folders;
}

// Open tables are checked live by the server: the folder check shows the others.
function isLive(file) {
  return vscode.workspace.textDocuments.some(
    (document) => document.fileName === file && tables.languages.includes(document.languageId),
  );
}

async function checkFolder(session) {
  const program = programOrSay(session);
  if (!program) return;
  const folders = await tablesByFolder();
  session.folderChecks.clear();
  let errors = 0;
  let warnings = 0;
  let count = 0;
  for (const [folder, files] of folders) {
    // A table and its export (talk.txt, talk.csv) are checked apart, as two builds would be.
    const byKind = new Map();
    for (const file of files) {
      const kind = tables.kindOfFileName(file);
      if (!byKind.has(kind)) byKind.set(kind, []);
      byKind.get(kind).push(file);
    }
    const rounds = [];
    for (let i = 0; [...byKind.values()].some((list) => list.length > i); i++) {
      rounds.push([...byKind.values()].map((list) => list[i]).filter(Boolean));
    }
    for (const round of rounds) {
      const result = await runXaledit(program, ['check', '--diagnostics-format=json', ...round], folder);
      if (result.failure || result.code === 2) {
        session.output.appendLine(`xaledit check in ${folder}: ${result.failure || result.stderr.toString('utf8')}`);
        continue;
      }
      count += round.length;
      const perFile = new Map();
      for (const entry of parseJsonLines(result.stderr.toString('utf8'))) {
        const file = path.resolve(folder, entry.file);
        if (!perFile.has(file)) perFile.set(file, []);
        perFile.get(file).push(entry);
        if (entry.level === 'error') errors++;
        if (entry.level === 'warning') warnings++;
      }
      for (const [file, entries] of perFile) {
        if (isLive(file)) continue;
        const onDisk = await vscode.workspace.fs.readFile(vscode.Uri.file(file));
        session.folderChecks.set(vscode.Uri.file(file), entries.map((entry) => toDiagnostic(entry, file, { bytes: onDisk })));
      }
    }
  }
  const summary = `XalEdit: ${count} tables checked, ${errors} errors, ${warnings} warnings`;
  if (errors + warnings > 0) {
    vscode.window.showWarningMessage(summary, 'Show Problems').then((choice) => {
      if (choice) vscode.commands.executeCommand('workbench.actions.view.problems');
    });
  } else {
    vscode.window.showInformationMessage(summary);
  }
}

async function build() {
  const folders = vscode.workspace.workspaceFolders || [];
  if (folders.length === 0) {
    vscode.window.showErrorMessage('XalEdit: Build needs a folder open');
    return;
  }
  let folder = folders[0];
  if (folders.length > 1) {
    folder = await vscode.window.showWorkspaceFolderPick({ placeHolder: 'The folder whose tables to build' });
    if (!folder) return;
  }
  const task = buildTask(folder, vscode.workspace.getConfiguration('xaledit', folder.uri).get('buildOutput') || '');
  if (task) await vscode.tasks.executeTask(task);
}

// Decoded record files are shown read-only, under the record file's name:
// xaledit-decoded:/PATH/xalTalk.dat (decoded)?{"file":PATH,"kind":"talk"}.
function decodedProvider(session) {
  return {
    async provideTextDocumentContent(uri) {
      const program = server.findProgram();
      if (!program) return `${server.notFound}\n`;
      const { file, kind } = JSON.parse(uri.query);
      const args = ['decode', ...(kind ? ['--kind', kind] : []), file];
      const result = await runXaledit(program, args, path.dirname(file));
      if (result.code !== 0) {
        const said = result.failure || result.stderr.toString('utf8');
        session.output.appendLine(said);
        vscode.window.showErrorMessage(`XalEdit: ${said.trim()}`);
        return said;
      }
      // The decoded table is text in the bytes of its record file: shown as UTF-8 where it is.
      return result.stdout.toString('utf8');
    },
  };
}

// The record file open in the active tab (VS Code shows it as binary), if any.
function activeRecordFile() {
  const tab = vscode.window.tabGroups && vscode.window.tabGroups.activeTabGroup.activeTab;
  const uri = tab && tab.input && tab.input.uri;
  return uri instanceof vscode.Uri && uri.scheme === 'file' && /\.dat$/i.test(uri.fsPath) ? uri : undefined;
}

async function decode(session, target) {
  if (!programOrSay(session)) return;
  let uri = target instanceof vscode.Uri ? target : activeRecordFile();
  session.output.appendLine(`Decode: ${uri ? uri.fsPath : 'no record file open, asking for one'}`);
  if (!uri) {
    const picked = await vscode.window.showOpenDialog({
      canSelectMany: false,
      filters: { 'Record files': ['dat', 'DAT'], 'All files': ['*'] },
      openLabel: 'Decode',
    });
    if (!picked || picked.length === 0) return;
    uri = picked[0];
  }
  let kind = tables.kindOfRecordFile(uri.fsPath);
  if (!kind) {
    const chosen = await vscode.window.showQuickPick(
      tables.kinds.map((entry) => entry.kind),
      { placeHolder: `The kind of table that ${path.basename(uri.fsPath)} holds` },
    );
    if (!chosen) return;
    kind = chosen;
  }
  const decoded = vscode.Uri.from({
    scheme: 'xaledit-decoded',
    path: `${uri.path} (decoded)`,
    query: JSON.stringify({ file: uri.fsPath, kind }),
  });
  const document = await vscode.workspace.openTextDocument(decoded);
  await vscode.languages.setTextDocumentLanguage(document, tables.languageOfKind(kind));
  await vscode.window.showTextDocument(document, { preview: false });
}

function register(context, session) {
  session.folderChecks = vscode.languages.createDiagnosticCollection('xaledit-folder');
  context.subscriptions.push(
    session.folderChecks,
    vscode.workspace.onDidChangeTextDocument((event) => session.folderChecks.delete(event.document.uri)),
    vscode.workspace.registerTextDocumentContentProvider('xaledit-decoded', decodedProvider(session)),
    vscode.commands.registerCommand('xaledit.checkFolder', () => checkFolder(session)),
    vscode.commands.registerCommand('xaledit.build', build),
    vscode.commands.registerCommand('xaledit.decode', (target) => decode(session, target)),
    vscode.commands.registerCommand('xaledit.restartServer', () => server.restart(session)),
  );
}

module.exports = { register };
