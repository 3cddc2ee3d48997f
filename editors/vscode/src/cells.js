// Finds a cell of a CSV or TSV export in the editor's text, so that a
// diagnostic that xaledit names by its cell (talk.csv:E17) is shown there.
// Reads fields as xaledit does: a field that starts with a quote runs to the
// quote that is not doubled, line breaks included; a record ends at LF, CR LF or CR.
'use strict';

// "E17" -> { column: 4, row: 16 } (both from 0); undefined for anything else.
function parseCell(reference) {
  const match = /^([A-Z]+)([1-9][0-9]*)$/.exec(reference || '');
  if (!match) return undefined;
  let column = 0;
  for (const letter of match[1]) column = column * 26 + (letter.charCodeAt(0) - 64);
  return { column: column - 1, row: Number(match[2]) - 1 };
}

// The delimiter that the first record uses most: a tab, a semicolon or a comma.
function guessDelimiter(text) {
  let commas = 0;
  let semicolons = 0;
  let tabs = 0;
  let quoted = false;
  for (const c of text) {
    if (c === '"') quoted = !quoted;
    if (quoted) continue;
    if (c === '\n' || c === '\r') break;
    if (c === ',') commas++;
    if (c === ';') semicolons++;
    if (c === '\t') tabs++;
  }
  if (tabs > commas && tabs >= semicolons) return '\t';
  if (semicolons > commas) return ';';
  return ',';
}

// Walks the text field by field; `visit(row, column, start, end)` gets each
// field's offsets and may return true to stop.
function walkFields(text, delimiter, visit) {
  let at = 0;
  let row = 0;
  let column = 0;
  while (at <= text.length) {
    const start = at;
    if (text[at] === '"') {
      at++;
      while (at < text.length) {
        if (text[at] === '"') {
          if (text[at + 1] === '"') {
            at += 2;
            continue;
          }
          at++;
          break;
        }
        at++;
      }
    }
    while (at < text.length && text[at] !== delimiter && text[at] !== '\n' && text[at] !== '\r') at++;
    if (visit(row, column, start, at)) return;
    if (at >= text.length) return;
    if (text[at] === delimiter) {
      at++;
      column++;
      continue;
    }
    at += text[at] === '\r' && text[at + 1] === '\n' ? 2 : 1;
    row++;
    column = 0;
  }
}

// Offset -> { line, character }, counting LF, CR LF and CR as line ends.
function positionAt(text, offset) {
  let line = 0;
  let lineStart = 0;
  for (let at = 0; at < offset; at++) {
    if (text[at] === '\n' || (text[at] === '\r' && text[at + 1] !== '\n')) {
      line++;
      lineStart = at + 1;
    }
  }
  return { line, character: offset - lineStart };
}

// The range of a cell, or of its row's start when the row has fewer fields;
// undefined when the text has no such row.
function locateCell(text, reference, delimiter) {
  const cell = parseCell(reference);
  if (!cell) return undefined;
  let found;
  let rowStart;
  walkFields(text, delimiter, (row, column, start, end) => {
    if (row === cell.row && column === 0) rowStart = start;
    if (row === cell.row && column === cell.column) found = { start, end };
    return found !== undefined || row > cell.row;
  });
  if (!found && rowStart === undefined) return undefined;
  const { start, end } = found || { start: rowStart, end: rowStart };
  return { start: positionAt(text, start), end: positionAt(text, end) };
}

module.exports = { parseCell, guessDelimiter, locateCell };
