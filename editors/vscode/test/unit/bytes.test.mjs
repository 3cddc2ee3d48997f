// The encoding and line ends a table's bytes are named by, and the step from
// xaledit's byte columns to the editor's UTF-16 columns.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const bytes = require('../../src/bytes.js');
const b = (...values) => Buffer.from(values.flat());
const text = (s, encoding = 'utf8') => [...Buffer.from(s, encoding)];

test('encodings', () => {
  const cases = [
    ['plain ASCII', b(text('HELLO\t1\n')), 'UTF-8'],
    ['UTF-8 letters', b(text('Zoë 😀\n')), 'UTF-8'],
    ['a byte order mark', b(0xef, 0xbb, 0xbf, text('HELLO')), 'UTF-8 with BOM'],
    ['Caf\\xe9', b(text('Caf'), 0xe9, 0x0a), 'Windows-1252'],
    ['a lone continuation byte', b(0x80), 'Windows-1252'],
    ['an overlong form', b(0xc0, 0xaf), 'Windows-1252'],
    ['an encoded surrogate', b(0xed, 0xa0, 0x80), 'Windows-1252'],
    ['a sequence cut short at the end', b(text('ab'), 0xe2, 0x82), 'Windows-1252'],
    ['past U+10FFFF', b(0xf4, 0x90, 0x80, 0x80), 'Windows-1252'],
    ['UTF-16 LE', b(0xff, 0xfe, 0x41, 0x00), 'UTF-16 LE'],
    ['empty', b(), 'UTF-8'],
  ];
  for (const [name, input, expected] of cases) assert.equal(bytes.encodingOf(input), expected, name);
});

test('line ends', () => {
  const cases = [
    ['a\nb\n', 'LF'],
    ['a\r\nb\r\n', 'CRLF'],
    ['a\rb', 'CR'],
    ['a\r\nb\n', 'mixed'],
    ['END OF FILE\t', 'none'],
  ];
  for (const [input, expected] of cases) assert.equal(bytes.lineEndsOf(Buffer.from(input)), expected, JSON.stringify(input));
});

test('bytes lost in decoding are told from a U+FFFD the file holds', () => {
  const cp1252 = b(text('Caf'), 0xe9);
  assert.equal(bytes.lostInDecoding(cp1252, cp1252.toString('utf8')), true);
  assert.equal(bytes.lostInDecoding(cp1252, cp1252.toString('latin1')), false);
  const honest = b(text('a\ufffdb'));
  assert.equal(bytes.lostInDecoding(honest, honest.toString('utf8')), false);
});

test('byte columns become UTF-16 columns', () => {
  const line = b(text('Zoë\t😀\tx'), 0xe9, text('\ty'));
  const cases = [
    [1, 0], // Z
    [3, 2], // ë starts at byte 3 (from 1)
    [5, 3], // the tab
    [6, 4], // 😀, two units
    [10, 6], // the tab after it
    [12, 8], // the byte 0xE9 counts as one character
    [13, 9], // the tab after it
    [99, 11], // past the end: the line's length
    [0, 0],
  ];
  for (const [byteColumn, expected] of cases) assert.equal(bytes.utf16Column(line, byteColumn), expected, `byte ${byteColumn}`);
});

test('lines are split at LF and CR LF', () => {
  const lines = bytes.splitLines(Buffer.from('a\r\nbb\n\nc'));
  assert.deepEqual(lines.map((line) => line.toString()), ['a', 'bb', '', 'c']);
});
