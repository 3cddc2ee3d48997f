// Tabs stay tabs in every editor of a table, also in those restored when the
// window opens, whose models exist before the language's defaults arrive.
'use strict';

const vscode = require('vscode');
const { languages } = require('./tables');

function keepTabs(editor) {
  if (!editor || !languages.includes(editor.document.languageId)) return;
  if (editor.options.insertSpaces !== false) editor.options = { insertSpaces: false };
}

// After a typed tab, the next column's completion (the server is asked for it).
function suggestAfterTab(event) {
  const editor = vscode.window.activeTextEditor;
  if (!editor || editor.document !== event.document || !languages.includes(event.document.languageId)) return;
  if (event.contentChanges.length === 1 && event.contentChanges[0].text === '\t') {
    vscode.commands.executeCommand('editor.action.triggerSuggest');
  }
}

function register(context) {
  vscode.window.visibleTextEditors.forEach(keepTabs);
  context.subscriptions.push(
    vscode.window.onDidChangeVisibleTextEditors((editors) => editors.forEach(keepTabs)),
    vscode.window.onDidChangeActiveTextEditor(keepTabs),
    vscode.workspace.onDidOpenTextDocument(() => vscode.window.visibleTextEditors.forEach(keepTabs)),
    vscode.workspace.onDidChangeTextDocument(suggestAfterTab),
  );
}

module.exports = { register, keepTabs };
