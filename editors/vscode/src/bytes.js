// What a table's bytes on disk are: its encoding and line ends, and the
// step from the byte columns of xaledit's reports to the editor's columns.
'use strict';

// The length of the UTF-8 sequence that starts at `at`, or 0 when none does.
function utf8SequenceAt(bytes, at) {
  const lead = bytes[at];
  if (lead < 0x80) return 1;
  let length;
  let least;
  if (lead >= 0xc2 && lead <= 0xdf) [length, least] = [2, 0x80];
  else if (lead >= 0xe0 && lead <= 0xef) [length, least] = [3, 0x800];
  else if (lead >= 0xf0 && lead <= 0xf4) [length, least] = [4, 0x10000];
  else return 0;
  if (at + length > bytes.length) return 0;
  let value = lead & (0x7f >> length);
  for (let i = 1; i < length; i++) {
    const next = bytes[at + i];
    if ((next & 0xc0) !== 0x80) return 0;
    value = (value << 6) | (next & 0x3f);
  }
  if (value < least || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
  return length;
}

function isUtf8(bytes) {
  for (let at = 0; at < bytes.length;) {
    const length = utf8SequenceAt(bytes, at);
    if (length === 0) return false;
    at += length;
  }
  return true;
}

function lineEndsOf(bytes) {
  let crlf = 0;
  let lf = 0;
  let cr = 0;
  for (let at = 0; at < bytes.length; at++) {
    if (bytes[at] === 0x0d) {
      if (bytes[at + 1] === 0x0a) {
        crlf++;
        at++;
      } else {
        cr++;
      }
    } else if (bytes[at] === 0x0a) {
      lf++;
    }
  }
  const seen = [crlf && 'CRLF', lf && 'LF', cr && 'CR'].filter(Boolean);
  if (seen.length === 0) return 'none';
  return seen.length === 1 ? seen[0] : 'mixed';
}

// The name a designer knows the bytes by: UTF-8, UTF-8 with BOM, UTF-16 LE/BE or
// Windows-1252 (the compilers read bytes, so anything that is not UTF-8 is taken
// as the Windows code page that spreadsheets on Windows save).
function encodingOf(bytes) {
  if (bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) return 'UTF-8 with BOM';
  if (bytes.length >= 2 && bytes[0] === 0xff && bytes[1] === 0xfe) return 'UTF-16 LE';
  if (bytes.length >= 2 && bytes[0] === 0xfe && bytes[1] === 0xff) return 'UTF-16 BE';
  return isUtf8(bytes) ? 'UTF-8' : 'Windows-1252';
}

function describe(bytes) {
  return { encoding: encodingOf(bytes), lineEnds: lineEndsOf(bytes) };
}

// True when U+FFFD stands in the decoded text but the bytes never held it:
// the editor read bytes it could not represent, and a save would replace them.
function lostInDecoding(bytes, text) {
  if (!text.includes('\ufffd')) return false;
  const replacement = Buffer.from([0xef, 0xbf, 0xbd]);
  return !Buffer.from(bytes).includes(replacement);
}

// xaledit counts columns in bytes from 1; the editor in UTF-16 units from 0.
// A byte that starts no UTF-8 sequence counts as one character, as a
// single-byte code page shows it.
function utf16Column(lineBytes, byteColumn) {
  const stop = Math.min(Math.max(byteColumn - 1, 0), lineBytes.length);
  let units = 0;
  for (let at = 0; at < stop;) {
    const length = utf8SequenceAt(lineBytes, at) || 1;
    units += length === 4 ? 2 : 1;
    at += length;
  }
  return units;
}

// The bytes of each line (without its line end), for utf16Column.
function splitLines(bytes) {
  const lines = [];
  let start = 0;
  for (let at = 0; at < bytes.length; at++) {
    if (bytes[at] === 0x0a) {
      const end = at > start && bytes[at - 1] === 0x0d ? at - 1 : at;
      lines.push(bytes.subarray(start, end));
      start = at + 1;
    }
  }
  lines.push(bytes.subarray(start));
  return lines;
}

module.exports = { isUtf8, lineEndsOf, encodingOf, describe, lostInDecoding, utf16Column, splitLines };
