// Every range the server gives lies where `xaledit check` puts the same
// diagnostic in the same bytes (its line and byte column, in lines ended by
// LF), counted as the editor counts: lines ended by LF, CR LF or a lone CR,
// characters in UTF-16 code units. And the positions of requests follow the
// document's text through every kind of change.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { examples, kWaitMs, lsp, minimalCapabilities, startServer, uriOf, xaledit } from './support.mjs';

// The editor's position of a byte offset in `bytes`.
function editorPosition(bytes, offset) {
  const before = bytes.subarray(0, offset).toString('utf8');
  const lines = before.split(/\r\n|\n|\r(?!\n)/);
  // A CR just before the offset whose LF comes after it ends no line yet.
  const last = lines[lines.length - 1];
  return { line: lines.length - 1, character: last.length };
}

// The byte offset of the check's line and column (both 1-based; lines end at LF).
function checkOffset(bytes, line, column) {
  let start = 0;
  for (let l = 1; l < line; l += 1) start = bytes.indexOf(0x0a, start) + 1;
  return start + column - 1;
}

// "name@line:character" of every diagnostic and related note, as check places them.
function checkSpots(file, bytes) {
  // Diagnostics go to standard error; the exit status is 1 when the table has errors.
  const out = spawnSync(xaledit, ['check', '--diagnostics-format=json', file], { encoding: 'utf8', timeout: kWaitMs }).stderr;
  return out.split('\n').filter((l) => l).map((l) => JSON.parse(l)).map((d) => {
    const at = editorPosition(bytes, checkOffset(bytes, d.line, d.column));
    return `${d.name}@${at.line}:${at.character}`;
  }).sort();
}

function serverSpots(diagnostics) {
  const spots = [];
  for (const d of diagnostics) {
    spots.push(`${d.code}@${d.range.start.line}:${d.range.start.character}`);
    for (const r of d.relatedInformation ?? []) spots.push(`${d.code}@${r.location.range.start.line}:${r.location.range.start.character}`);
  }
  return spots.sort();
}

const withEnds = (text, end) => text.replace(/\r?\n/g, end);
const exampleText = (name) => fs.readFileSync(path.join(examples, name), 'utf8');

// Tables whose diagnostics sit after line ends, inside fields that run over
// lines, after non-ASCII text, and at the very end after a last lone CR.
const tables = [
  { file: 'talk.txt', text: exampleText('talk-mistakes.txt') },
  { file: 'characters.txt', text: exampleText('characters.txt').replace('67108865,67108867,', '67108865 67108867,\n') },
  { file: 'clues.txt', text: 'PERPITEM\t1\tANOKI SHEROESHA,\tA clue.\nPERPITEM\t2\tANOKI,\nCOMAN\tSplit over a line.\n'
      + 'PERPLOCA\t1\t67108870,67108871\tNo comma at the end, Ünïcode 😀 before.\nEND OF FILE\t' },
  { file: 'deaths.txt', text: '1\tCafé 😀.\n2,000\tA separator.\n3\tThe end.\nEND OF FILE' },
  { file: 'commands.txt', text: 'GO\tGo.\nNROTH\tNorth.\nEND OF FILE\t\n' },
];

test('every range of a CR LF or lone CR table is where check puts it', async (t) => {
  const cases = [];
  for (const table of tables) {
    for (const [ends, end] of [['LF', '\n'], ['CR LF', '\r\n'], ['lone CR', '\r']]) {
      cases.push({ name: `${table.file}, ${ends}`, file: table.file, text: withEnds(table.text, end) });
    }
  }
  // A lone CR at the very end starts one more line: an error at the end of the table lies there.
  cases.push({ name: 'deaths.txt ending in a lone CR', file: 'deaths.txt', text: '1\tA fall.\nEND OF FILE\r' });
  cases.push({ name: 'talk.txt ending in a lone CR', file: 'talk.txt', text: 'HELLO\t1\tALAQUA\t0\tHi.\rEND OF FILE\t\r' });
  const server = await startServer(minimalCapabilities, null);
  for (const c of cases) {
    await t.test(c.name, async () => {
      // Alone in a folder of its own, as check sees it given that one file.
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'xal-lsp-positions-'));
      const file = path.join(folder, c.file);
      const bytes = Buffer.from(c.text, 'utf8');
      fs.writeFileSync(file, bytes);
      const expected = checkSpots(file, bytes);
      assert.ok(expected.length > 0, 'the fixture has something to say');
      const document = await server.open(file, c.text);
      const pushed = await server.pushedUntil(document.uri, () => true);
      assert.deepEqual(serverSpots(pushed), expected);
      await server.notify(lsp.DidCloseTextDocumentNotification.type, { textDocument: { uri: document.uri } });
    });
  }
  assert.equal(await server.stop(), 0);
});

test('hover answers for the text after every kind of change', async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'xal-lsp-changes-'));
  fs.copyFileSync(path.join(examples, 'characters.txt'), path.join(folder, 'characters.txt'));
  const file = path.join(folder, 'talk.txt');
  const first = 'HELLO\t1\tALAQUA\t0\tHi.\nEND OF FILE\t';
  const server = await startServer(minimalCapabilities, folder);
  const talk = await server.open(file, first, 'xal-talk');
  const columnOf = async (line, character) => {
    const hover = await server.request(lsp.HoverRequest.type, { textDocument: { uri: talk.uri }, position: { line, character } });
    return hover?.contents.value.split('\n')[0];
  };
  const change = async (contentChanges) => {
    talk.version += 1;
    await server.notify(lsp.DidChangeTextDocumentNotification.type,
      { textDocument: { uri: talk.uri, version: talk.version }, contentChanges });
  };
  await t.test('a whole new text with more lines', async () => {
    await change([{ text: 'GOODBYE\t1\tANOKI\t0\tBye.\r\nHELLO\t1\tCOMAN\t0\tHi.\r\nHELLO\t2\tFIALA\t0\tHo.\nEND OF FILE\t' }]);
    assert.match(await columnOf(2, 9), /first reference/);
    assert.match((await server.request(lsp.HoverRequest.type,
      { textDocument: { uri: talk.uri }, position: { line: 2, character: 9 } })).contents.value, /FIALA/);
  });
  await t.test('a CR LF made a LF, a line inserted before it, in one change', async () => {
    await change([
      { range: { start: { line: 0, character: 22 }, end: { line: 1, character: 0 } }, text: '\n' },
      { range: { start: { line: 0, character: 0 }, end: { line: 0, character: 0 } }, text: 'INIT\t1\tSHEROESHA\t0\tStart.\n' },
    ]);
    // INIT / GOODBYE / HELLO 1 COMAN / HELLO 2 FIALA / END OF FILE
    const hover = await server.request(lsp.HoverRequest.type, { textDocument: { uri: talk.uri }, position: { line: 2, character: 9 } });
    assert.match(hover.contents.value, /COMAN/);
    const last = await server.request(lsp.HoverRequest.type, { textDocument: { uri: talk.uri }, position: { line: 3, character: 9 } });
    assert.match(last.contents.value, /FIALA/);
  });
  assert.equal(await server.stop(), 0);
});
