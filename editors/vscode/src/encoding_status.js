// The status bar names the active table's encoding and line ends as they are
// on disk, and a table whose bytes the editor could not read as they are is
// named before it is saved: such a save would change bytes nobody edited.
'use strict';

const vscode = require('vscode');
const { languages, kindOfFileName } = require('./tables');
const bytes = require('./bytes');

function isTable(document) {
  return languages.includes(document.languageId) || kindOfFileName(document.fileName) !== undefined;
}

async function diskBytes(document) {
  if (document.uri.scheme !== 'file') return undefined;
  try {
    return await vscode.workspace.fs.readFile(document.uri);
  } catch {
    return undefined;
  }
}

function createStatus(context) {
  const item = vscode.window.createStatusBarItem('xaledit.encoding', vscode.StatusBarAlignment.Right, 100);
  item.name = 'XalEdit table encoding';
  const warned = new Set();
  context.subscriptions.push(item);

  async function warnIfLost(document, onDisk) {
    const key = document.uri.toString();
    if (!bytes.lostInDecoding(onDisk, document.getText()) || warned.has(key)) return false;
    warned.add(key);
    const choice = await vscode.window.showWarningMessage(
      `${vscode.workspace.asRelativePath(document.uri)} holds bytes that the editor could not read as they are ` +
        `(${bytes.encodingOf(onDisk)} on disk): saving it would change them. Reopen it with its encoding first.`,
      'Reopen with Encoding',
    );
    if (choice === 'Reopen with Encoding') {
      await vscode.window.showTextDocument(document);
      await vscode.commands.executeCommand('workbench.action.editor.changeEncoding');
    }
    return true;
  }

  async function update() {
    const editor = vscode.window.activeTextEditor;
    if (!editor || !isTable(editor.document)) {
      item.hide();
      return;
    }
    const document = editor.document;
    const onDisk = await diskBytes(document);
    if (vscode.window.activeTextEditor !== editor) return;
    if (!onDisk) {
      item.hide();
      return;
    }
    const { encoding, lineEnds } = bytes.describe(onDisk);
    const lost = bytes.lostInDecoding(onDisk, document.getText());
    item.text = `${lost ? '$(warning) ' : '$(file-binary) '}${encoding}${lineEnds === 'none' ? '' : ` ${lineEnds}`}`;
    item.tooltip = lost
      ? 'The table on disk holds bytes that the editor replaced with U+FFFD: reopen it with its encoding before saving'
      : `The table on disk is ${encoding}${lineEnds === 'none' ? '' : ` with ${lineEnds} line ends`}; saving keeps the bytes you did not edit`;
    item.command = 'workbench.action.editor.changeEncoding';
    item.show();
    warnIfLost(document, onDisk);
  }

  context.subscriptions.push(
    vscode.window.onDidChangeActiveTextEditor(update),
    vscode.workspace.onDidSaveTextDocument(update),
    vscode.workspace.onDidOpenTextDocument(update),
    vscode.workspace.onDidCloseTextDocument((document) => warned.delete(document.uri.toString())),
  );
  update();
  return item;
}

module.exports = { createStatus };
