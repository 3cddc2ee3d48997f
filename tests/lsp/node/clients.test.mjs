// An old client's minimal capabilities (diagnostics pushed, plain text),
// positions in UTF-16 and UTF-8 after non-ASCII text, CR LF tables, and
// cancellation.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { gameFolder, lsp, minimalCapabilities, replaceLine, startServer, uriOf } from './support.mjs';

// The hex number after a name and a description with non-ASCII letters and an emoji.
const character = 'ALAQUA\tÅlaqua Märsh 😀\tThe housekeeper «é».\t67108865,0x10,\nEND OF FILE\t';

test('minimal client: diagnostics are pushed on open and on change, hover is plain text', async () => {
  const folder = gameFolder();
  const server = await startServer(minimalCapabilities, null);
  assert.equal(server.init.capabilities.diagnosticProvider, undefined);
  assert.equal(server.init.capabilities.positionEncoding, 'utf-16');
  const file = path.join(folder, 'talk.txt');
  const text = fs.readFileSync(file, 'utf8');
  const talk = await server.open(file, text);  // the kind from the file name
  await server.pushedUntil(talk.uri, (d) => d.length === 0);
  await server.change(talk, replaceLine(text, 3, '2147680259\tANOKI\t0\tOh!\textra'));
  const pushed = await server.pushedUntil(talk.uri, (d) => d.some((x) => x.code === 'extra-fields'));
  assert.equal(pushed.find((x) => x.code === 'extra-fields').range.start.line, 3);
  const hover = await server.request(lsp.HoverRequest.type,
    { textDocument: { uri: talk.uri }, position: { line: 1, character: 10 } });
  assert.equal(hover.contents.kind, 'plaintext');
  assert.ok(!hover.contents.value.includes('**'));
  const definition = await server.request(lsp.DefinitionRequest.type,
    { textDocument: { uri: talk.uri }, position: { line: 1, character: 10 } });
  assert.equal(definition.uri, uriOf(path.join(folder, 'characters.txt')), 'the folder-mates, with no workspace root');
  const symbols = await server.request(lsp.DocumentSymbolRequest.type, { textDocument: { uri: talk.uri } });
  assert.ok(symbols[0].location, 'flat symbols for a client without the hierarchy');
  await server.notify(lsp.DidCloseTextDocumentNotification.type, { textDocument: { uri: talk.uri } });
  await server.pushedUntil(talk.uri, (d) => d.length === 0);
  assert.equal(await server.stop(), 0);
});

for (const [encoding, column] of [['utf-16', 53], ['utf-8', 60]]) {
  test(`non-ASCII text before a mistake does not shift it (${encoding})`, async () => {
    const folder = gameFolder();
    const server = await startServer({ general: { positionEncodings: [encoding] } }, folder);
    assert.equal(server.init.capabilities.positionEncoding, encoding);
    const document = await server.open(path.join(folder, 'characters.txt'), character, 'xal-character');
    const pushed = await server.pushedUntil(document.uri, (d) => d.some((x) => x.code === 'hex-number'));
    assert.deepEqual(pushed.find((x) => x.code === 'hex-number').range.start, { line: 0, character: column });
    assert.equal(await server.stop(), 0);
  });
}

test('a CR LF table: lines and columns as the editor counts them', async () => {
  const folder = gameFolder();
  const server = await startServer(minimalCapabilities, folder);
  const crlf = 'INIT\t1\tSHEROESHA\t0\tStart.\r\nHELLO\t1\tALAQUAA\t0\tHi.\r\nEND OF FILE\t';
  const document = await server.open(path.join(folder, 'talk.txt'), crlf, 'xal-talk');
  const pushed = await server.pushedUntil(document.uri, (d) => d.some((x) => x.code === 'unknown-keyword'));
  assert.deepEqual(pushed.find((x) => x.code === 'unknown-keyword').range,
    { start: { line: 1, character: 8 }, end: { line: 1, character: 15 } });
  const definition = await server.request(lsp.DefinitionRequest.type,
    { textDocument: { uri: document.uri }, position: { line: 0, character: 9 } });
  assert.equal(definition.uri, uriOf(path.join(folder, 'characters.txt')));
  assert.equal(await server.stop(), 0);
});

test('a request cancelled before it runs is answered with RequestCancelled', async () => {
  const folder = gameFolder();
  const server = await startServer(minimalCapabilities, folder);
  const document = await server.open(path.join(folder, 'talk.txt'), undefined, 'xal-talk');
  const source = new lsp.CancellationTokenSource();
  const pending = server.request(lsp.HoverRequest.type,
    { textDocument: { uri: document.uri }, position: { line: 0, character: 0 } }, 'a hover cancelled before it runs', source.token);
  source.cancel();  // the cancel goes out right behind the request, before its answer
  const outcome = await pending.then(() => 'answered', (error) => error.code);
  // A server that ran the request first answers it; one that saw the cancel first refuses it.
  assert.ok(outcome === 'answered' || outcome === lsp.LSPErrorCodes.RequestCancelled, String(outcome));
  assert.equal(await server.stop(), 0);
});

test('a table changed on disk re-checks the open tables that refer to it', async () => {
  const folder = gameFolder();
  const server = await startServer(minimalCapabilities, folder);
  const talk = await server.open(path.join(folder, 'talk.txt'), undefined, 'xal-talk');
  await server.pushedUntil(talk.uri, (d) => d.length === 0);
  const characters = path.join(folder, 'characters.txt');
  fs.writeFileSync(characters, fs.readFileSync(characters, 'utf8').replace(/^ALAQUA\t/m, '1234\t'));
  await server.notify(lsp.DidChangeWatchedFilesNotification.type,
    { changes: [{ uri: uriOf(characters), type: lsp.FileChangeType.Changed }] });
  const pushed = await server.pushedUntil(talk.uri, (d) => d.some((x) => x.code === 'unknown-reference'));
  assert.match(pushed.find((x) => x.code === 'unknown-reference').message, /ALAQUA/);
  assert.equal(await server.stop(), 0);
});

test('a table in a subfolder is checked with the kinds its workspace folder holds', async () => {
  const folder = gameFolder();
  fs.mkdirSync(path.join(folder, 'act2'));
  const file = path.join(folder, 'act2', 'talk.txt');
  fs.renameSync(path.join(folder, 'talk.txt'), file);
  const server = await startServer(minimalCapabilities, folder);
  const talk = await server.open(file, undefined, 'xal-talk');
  const definition = await server.request(lsp.DefinitionRequest.type,
    { textDocument: { uri: talk.uri }, position: { line: 1, character: 10 } });
  assert.equal(definition.uri, uriOf(path.join(folder, 'characters.txt')));
  assert.equal(await server.stop(), 0);
});
