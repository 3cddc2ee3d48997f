// Which files the server reads beside an open document, the kind it gives a
// table, and what it sends after a change: only the diagnostics that changed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { examples, fullCapabilities, gameFolder, lsp, minimalCapabilities, replaceLine, startServer, uriOf } from './support.mjs';

const hoverOn = (server, uri, line, character) =>
  server.request(lsp.HoverRequest.type, { textDocument: { uri }, position: { line, character } });

// A request answered means every notification before it has been handled.
const settled = (server, uri) => hoverOn(server, uri, 0, 0);

// A workspace folder, and beside it a game folder the client never showed.
function workspaceAndOutside() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'xal-lsp-ws-'));
  const workspace = path.join(root, 'workspace');
  fs.mkdirSync(workspace);
  const outside = gameFolder();
  return { workspace, outside, talk: fs.readFileSync(path.join(outside, 'talk.txt'), 'utf8') };
}

test('tables on disk are read only inside the workspace folders, through no host and no ..', async (t) => {
  const { workspace, outside, talk } = workspaceAndOutside();
  const server = await startServer(minimalCapabilities, workspace);
  const cases = [
    { name: 'a folder outside every workspace folder', uri: uriOf(path.join(outside, 'talk.txt')) },
    { name: 'a path that climbs out with ..', uri: `${uriOf(workspace)}/../../${path.basename(outside)}/talk.txt` },
    { name: 'an escaped ..', uri: `${uriOf(workspace)}/%2E%2E/..%2F${path.basename(outside)}/talk.txt` },
    { name: 'a host that is not this machine', uri: `file://otherhost${outside}/talk.txt` },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      await server.notify(lsp.DidOpenTextDocumentNotification.type,
        { textDocument: { uri: c.uri, languageId: 'xal-talk', version: 1, text: talk } });
      // Line 1 refers to ALAQUA, whom only the unread characters.txt beside it defines.
      const hover = await hoverOn(server, c.uri, 1, 10);
      assert.ok(hover, 'the document itself is served');
      assert.doesNotMatch(hover.contents.value, /characters\.txt/, JSON.stringify(hover));
      const definition = await server.request(lsp.DefinitionRequest.type,
        { textDocument: { uri: c.uri }, position: { line: 1, character: 10 } });
      assert.equal(definition, null);
      await server.notify(lsp.DidCloseTextDocumentNotification.type, { textDocument: { uri: c.uri } });
    });
  }
  await t.test('inside the workspace folder the table beside it is read', async () => {
    const game = path.join(workspace, 'game');
    fs.cpSync(outside, game, { recursive: true });
    const uri = `${uriOf(workspace)}/./game/../game/talk.txt`;
    await server.notify(lsp.DidOpenTextDocumentNotification.type,
      { textDocument: { uri, languageId: 'xal-talk', version: 1, text: talk } });
    assert.match((await hoverOn(server, uri, 1, 10)).contents.value, /defined in characters\.txt/);
  });
  assert.equal(await server.stop(), 0);
});

test('a table on disk beyond the size limit is not read, and the log says so', async () => {
  const folder = gameFolder();
  const characters = path.join(folder, 'characters.txt');
  fs.truncateSync(characters, 65 * 1024 * 1024);  // sparse: no disk is used
  const server = await startServer(minimalCapabilities, folder);
  const talk = await server.open(path.join(folder, 'talk.txt'), undefined, 'xal-talk');
  await settled(server, talk.uri);
  assert.ok(server.logged.some((m) => m.includes('characters.txt') && m.includes('64 MB')), JSON.stringify(server.logged));
  // References into the table left out are not judged: no warning about them.
  assert.deepEqual(await server.pushedUntil(talk.uri, () => true), []);
  assert.equal(await server.stop(), 0);
});

test('a file name that tells the kind wins over the language id', async (t) => {
  const folder = gameFolder();
  const server = await startServer(minimalCapabilities, folder);
  // One language id for every table, as eglot sends: each still gets its own kind's diagnostics.
  for (const name of ['talk.txt', 'characters.txt', 'clues.txt', 'commands.txt', 'deaths.txt']) {
    await t.test(name, async () => {
      const document = await server.open(path.join(folder, name), undefined, 'xal-talk');
      assert.deepEqual(await server.pushedUntil(document.uri, () => true), []);
    });
  }
  await t.test('the cross-table warnings stay with talk.txt', async () => {
    const characters = path.join(folder, 'characters.txt');
    const text = fs.readFileSync(characters, 'utf8').replace(/^ALAQUA\t/m, '1234\t');
    await server.notify(lsp.DidChangeTextDocumentNotification.type,
      { textDocument: { uri: uriOf(characters), version: 2 }, contentChanges: [{ text }] });
    const pushed = await server.pushedUntil(uriOf(path.join(folder, 'talk.txt')),
      (d) => d.some((x) => x.code === 'unknown-reference'));
    assert.match(pushed.find((x) => x.code === 'unknown-reference').message, /ALAQUA/);
  });
  assert.equal(await server.stop(), 0);
});

test('after a change only the diagnostics that changed are sent', async (t) => {
  const folder = gameFolder();
  const server = await startServer(minimalCapabilities, folder);
  const names = ['characters.txt', 'talk.txt', 'clues.txt', 'commands.txt', 'deaths.txt'];
  const documents = {};
  for (const name of names) documents[name] = await server.open(path.join(folder, name), undefined, `xal-${name.replace(/s?\.txt$/, '')}`);
  const talk = documents['talk.txt'];
  await settled(server, talk.uri);
  const since = () => { const start = server.pushes.length; return () => server.pushes.slice(start); };

  await t.test('a mistake in a talk line: only talk.txt', async () => {
    const pushesAfter = since();
    await server.change(talk, replaceLine(talk.text, 2, 'HELLLO\t2\tAMALIYA\t0\tYou must be the inspector.'));
    await settled(server, talk.uri);
    assert.deepEqual(pushesAfter(), [talk.uri]);
    assert.ok(server.pushed.get(talk.uri).some((d) => d.code === 'unknown-keyword'));
  });
  await t.test('a character renamed: characters.txt, and the talk and clue tables that name it', async () => {
    const characters = documents['characters.txt'];
    const pushesAfter = since();
    await server.change(characters, characters.text.replace(/^ALAQUA\t/m, '1234\t'));
    await settled(server, talk.uri);
    const sent = pushesAfter();
    assert.ok(sent.includes(characters.uri) && sent.includes(talk.uri), JSON.stringify(sent));
    assert.ok(!sent.includes(documents['commands.txt'].uri) && !sent.includes(documents['deaths.txt'].uri), JSON.stringify(sent));
    assert.ok(server.pushed.get(talk.uri).some((d) => d.code === 'unknown-reference'));
  });
  await t.test('a change to a death text: only deaths.txt', async () => {
    const deaths = documents['deaths.txt'];
    const pushesAfter = since();
    await server.change(deaths, deaths.text.replace('You drink', 'You sip'));
    await settled(server, talk.uri);
    assert.deepEqual(pushesAfter(), [deaths.uri]);
  });
  assert.equal(await server.stop(), 0);
});

test('a client that pulls is told when nothing changed', async () => {
  const folder = gameFolder();
  const server = await startServer(fullCapabilities, folder);
  const talk = await server.open(path.join(folder, 'talk.txt'), undefined, 'xal-talk');
  const pull = (previousResultId) =>
    server.request(lsp.DocumentDiagnosticRequest.type, { textDocument: { uri: talk.uri }, previousResultId });
  const first = await pull(undefined);
  assert.equal(first.kind, 'full');
  assert.ok(first.resultId);
  assert.deepEqual(await pull(first.resultId), { kind: 'unchanged', resultId: first.resultId });
  await server.change(talk, replaceLine(talk.text, 2, 'HELLLO\t2\tAMALIYA\t0\tYou must be the inspector.'));
  const after = await pull(first.resultId);
  assert.equal(after.kind, 'full');
  assert.ok(after.items.some((d) => d.code === 'unknown-keyword'));
  assert.equal(await server.stop(), 0);
});

test('the encoding of a table on disk is told, and a table read as UTF-8 against its bytes is warned of', async (t) => {
  const folder = gameFolder();
  const server = await startServer(minimalCapabilities, folder);
  const deaths = path.join(folder, 'deaths.txt');
  const cases = [
    { name: 'Windows-1252, read as UTF-8', bytes: Buffer.from('1\tCaf\xe9 noir.\nEND OF FILE\t', 'latin1'), decode: 'utf8',
      encoding: 'windows1252', warned: { line: 0, character: 5 } },
    { name: 'Windows-1252, read as Windows-1252', bytes: Buffer.from('1\tCaf\xe9 noir.\nEND OF FILE\t', 'latin1'), decode: 'latin1',
      encoding: 'windows1252' },
    { name: 'UTF-8', bytes: Buffer.from('1\tCafé noir.\nEND OF FILE\t', 'utf8'), decode: 'utf8', encoding: 'utf8' },
    { name: 'UTF-8 with a byte order mark', bytes: Buffer.from('\ufeff1\tCafé noir.\nEND OF FILE\t', 'utf8'), decode: 'utf8',
      encoding: 'utf8bom' },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      fs.writeFileSync(deaths, c.bytes);
      // As an editor holds it: the bytes it could not read as UTF-8 become U+FFFD.
      const document = await server.open(deaths, c.bytes.toString(c.decode).replace(/^\ufeff/, ''), 'xal-death');
      await settled(server, document.uri);
      assert.equal(server.encodings.get(document.uri), c.encoding);
      const warning = server.pushed.get(document.uri).find((d) => d.code === 'invalid-utf8' && d.severity === 2);
      if (c.warned) {
        assert.deepEqual(warning?.range.start, c.warned, JSON.stringify(server.pushed.get(document.uri)));
        assert.match(warning.message, /byte 0xE9/);
      } else {
        assert.equal(warning, undefined, JSON.stringify(server.pushed.get(document.uri)));
      }
      await server.notify(lsp.DidCloseTextDocumentNotification.type, { textDocument: { uri: document.uri } });
      server.encodings.delete(document.uri);
    });
  }
  assert.equal(await server.stop(), 0);
});

test('a table on disk is kept until it changes, and read again when it does', async () => {
  const folder = gameFolder();
  const server = await startServer(minimalCapabilities, folder);
  const talk = await server.open(path.join(folder, 'talk.txt'), undefined, 'xal-talk');
  await settled(server, talk.uri);
  assert.deepEqual(server.pushed.get(talk.uri), []);
  // No notification of the change on disk: the next keystroke looks at the file's stamp.
  const characters = path.join(folder, 'characters.txt');
  fs.writeFileSync(characters, fs.readFileSync(characters, 'utf8').replace(/^ALAQUA\t/m, '1234\t'));
  await server.change(talk, talk.text.replace('Good evening.', 'Good evening!'));
  const pushed = await server.pushedUntil(talk.uri, (d) => d.some((x) => x.code === 'unknown-reference'));
  assert.match(pushed.find((x) => x.code === 'unknown-reference').message, /ALAQUA/);
  // Put back as it was, with a new modification time but the same bytes: the warnings go.
  fs.writeFileSync(characters, fs.readFileSync(path.join(examples, 'characters.txt')));
  await server.change(talk, talk.text.replace('Good evening!', 'Good evening.'));
  assert.deepEqual(await server.pushedUntil(talk.uri, (d) => d.length === 0), []);
  assert.equal(await server.stop(), 0);
});
