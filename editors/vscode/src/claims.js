// Files that hold tables under other names (talk-act2.txt), claimed through
// the setting xaledit.tableNames: glob patterns with the kind each holds. A
// tab-separated one is given its kind's language, so the server checks it.
'use strict';

const vscode = require('vscode');
const { languageOfKind, isExportName, languages } = require('./tables');

function claimedKind(document) {
  const patterns = vscode.workspace.getConfiguration('xaledit').get('tableNames') || {};
  for (const [pattern, kind] of Object.entries(patterns)) {
    if (!languageOfKind(kind)) continue;
    if (vscode.languages.match({ pattern }, document) > 0) return kind;
  }
  return undefined;
}

async function claim(document) {
  if (document.uri.scheme !== 'file' || isExportName(document.fileName)) return;
  if (languages.includes(document.languageId)) return;
  const kind = claimedKind(document);
  if (kind) await vscode.languages.setTextDocumentLanguage(document, languageOfKind(kind));
}

function register(context) {
  context.subscriptions.push(
    vscode.workspace.onDidOpenTextDocument(claim),
    vscode.workspace.onDidChangeConfiguration((event) => {
      if (event.affectsConfiguration('xaledit.tableNames')) vscode.workspace.textDocuments.forEach(claim);
    }),
  );
  vscode.workspace.textDocuments.forEach(claim);
}

module.exports = { register, claimedKind };
