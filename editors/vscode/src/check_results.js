// Turns the objects of `xaledit check --diagnostics-format=json` into the
// editor's diagnostics: at a line and byte column of a table, or at a cell of
// a CSV or TSV export.
'use strict';

const vscode = require('vscode');
const bytes = require('./bytes');
const { locateCell, guessDelimiter } = require('./cells');

const severities = {
  error: vscode.DiagnosticSeverity.Error,
  warning: vscode.DiagnosticSeverity.Warning,
  note: vscode.DiagnosticSeverity.Information,
};

function delimiterFor(fileName, text) {
  return /\.tsv$/i.test(fileName) ? '\t' : guessDelimiter(text);
}

function rangeAtLine(lines, found) {
  const lineBytes = lines[found.line - 1] || Buffer.alloc(0);
  const start = bytes.utf16Column(lineBytes, found.column);
  // To the end of the field: the next tab or the line's end.
  let stopByte = Math.max(found.column - 1, 0);
  while (stopByte < lineBytes.length && lineBytes[stopByte] !== 0x09) stopByte++;
  const end = Math.max(bytes.utf16Column(lineBytes, stopByte + 1), start + 1);
  return new vscode.Range(found.line - 1, start, found.line - 1, end);
}

function rangeAtCell(text, fileName, cell) {
  const spot = locateCell(text, cell, delimiterFor(fileName, text));
  if (!spot) return new vscode.Range(0, 0, 0, 0);
  return new vscode.Range(spot.start.line, spot.start.character, spot.end.line, spot.end.character);
}

// `source` holds the table as { bytes } (a file on disk) or { text } (an open export).
function toDiagnostic(found, fileName, source) {
  let range;
  if (found.cell) {
    range = rangeAtCell(source.text !== undefined ? source.text : Buffer.from(source.bytes).toString('utf8'), fileName, found.cell);
  } else if (found.line) {
    range = rangeAtLine(bytes.splitLines(Buffer.from(source.bytes || Buffer.from(source.text || ''))), found);
  } else {
    range = new vscode.Range(0, 0, 0, 0);
  }
  const message = found.hint ? `${found.message}\nhint: ${found.hint}` : found.message;
  const diagnostic = new vscode.Diagnostic(range, message, severities[found.level] ?? vscode.DiagnosticSeverity.Warning);
  diagnostic.source = 'xaledit';
  diagnostic.code = found.name;
  return diagnostic;
}

module.exports = { toDiagnostic };
