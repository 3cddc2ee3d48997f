// A cell named by xaledit (talk.csv:E17) is found in the export's text as
// xaledit reads it: quotes, doubled quotes, line breaks inside quotes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { parseCell, guessDelimiter, locateCell } = require('../../src/cells.js');

test('cell names', () => {
  assert.deepEqual(parseCell('A1'), { column: 0, row: 0 });
  assert.deepEqual(parseCell('E17'), { column: 4, row: 16 });
  assert.deepEqual(parseCell('AA3'), { column: 26, row: 2 });
  for (const bad of ['', 'a1', 'A0', '17', 'A1B', undefined]) assert.equal(parseCell(bad), undefined, String(bad));
});

test('delimiters from the first record', () => {
  assert.equal(guessDelimiter('id,seq,text\n'), ',');
  assert.equal(guessDelimiter('id;seq;text\n1,5;2;x\n'), ';');
  assert.equal(guessDelimiter('id\tseq\ttext'), '\t');
  assert.equal(guessDelimiter('"a;b;c",x\n'), ',');
});

test('cells in the text', () => {
  const csv = [
    'identifier,sequence number,first reference,second reference,details',
    'HELO,1,ALAQUA,0,"Hi, ""there"",',
    'friend"',
    'HELLO,2,ALAQUA ,0,x',
    'GOODBYE,1',
  ].join('\r\n');
  const at = (cell) => {
    const found = locateCell(csv, cell, ',');
    return found && [found.start.line, found.start.character, found.end.line, found.end.character];
  };
  const cases = [
    ['A2', [1, 0, 1, 4]],
    ['E2', [1, 16, 2, 7]], // a quoted field over two lines
    ['C3', [3, 8, 3, 15]], // the row after the quoted line break: the fourth line
    ['E4', [4, 0, 4, 0]], // a row with fewer cells: its start
    ['A9', undefined],
  ];
  for (const [cell, expected] of cases) assert.deepEqual(at(cell), expected, cell);
});

test('a lone CR ends a record and a line', () => {
  const found = locateCell('a,b\rc,d', 'B2', ',');
  assert.deepEqual(found, { start: { line: 1, character: 2 }, end: { line: 1, character: 3 } });
});
