// CSV and TSV exports of a spreadsheet (talk.csv, talk.tsv, or names given a
// kind in xaledit.tableNames) are checked as xaledit check reads them, with
// the folder's other tables, when they are opened and saved; the diagnostics
// stand at their cells.
'use strict';

const path = require('path');
const vscode = require('vscode');
const { kinds, kindOfFileName, isExportName } = require('./tables');
const { runXaledit, parseJsonLines } = require('./run_xaledit');
const { toDiagnostic } = require('./check_results');
const { claimedKind } = require('./claims');

function exportKind(document) {
  if (document.uri.scheme !== 'file' || !isExportName(document.fileName)) return undefined;
  return kindOfFileName(document.fileName) || claimedKind(document);
}

// The folder's tab-separated tables of the other kinds, for the references across tables.
async function companions(file, kind) {
  const folder = path.dirname(file);
  let names;
  try {
    names = await vscode.workspace.fs.readDirectory(vscode.Uri.file(folder));
  } catch {
    return [];
  }
  return names
    .filter(([name, type]) => type === vscode.FileType.File && /\.txt$/i.test(name))
    .filter(([name]) => {
      const other = kindOfFileName(name);
      return other !== undefined && other !== kind;
    })
    .map(([name]) => path.join(folder, name));
}

function createExportChecks(context, findProgram) {
  const collection = vscode.languages.createDiagnosticCollection('xaledit-exports');
  context.subscriptions.push(collection);

  async function check(document) {
    const kind = exportKind(document);
    if (!kind) return;
    const program = findProgram();
    if (!program) return;
    const file = document.fileName;
    // --kind would apply to the companions too: only a name that tells no kind needs it.
    const named = kindOfFileName(file) !== undefined;
    const others = named ? await companions(file, kind) : [];
    const args = ['check', '--diagnostics-format=json', ...(named ? [] : ['--kind', kind]), file, ...others];
    const result = await runXaledit(program, args, path.dirname(file));
    const found = parseJsonLines(result.stderr.toString('utf8'));
    const mine = found.filter((entry) => path.resolve(path.dirname(file), entry.file) === file);
    collection.set(document.uri, mine.map((entry) => toDiagnostic(entry, file, { text: document.getText() })));
  }

  context.subscriptions.push(
    vscode.workspace.onDidOpenTextDocument(check),
    vscode.workspace.onDidSaveTextDocument(check),
    vscode.workspace.onDidCloseTextDocument((document) => collection.delete(document.uri)),
  );
  vscode.workspace.textDocuments.forEach(check);
  return { check, kinds };
}

module.exports = { createExportChecks, exportKind };
