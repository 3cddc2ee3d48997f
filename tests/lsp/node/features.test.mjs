// Every feature of the server through a real client with full capabilities
// (diagnostics pulled), on a copy of the example game's folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { applyEdits, fullCapabilities, gameFolder, lsp, replaceLine, startServer, uriOf } from './support.mjs';

const pull = (server, uri) =>
  server.request(lsp.DocumentDiagnosticRequest.type, { textDocument: { uri } }).then((r) => r.items);

test('full client: every feature on a game folder', async (t) => {
  const folder = gameFolder();
  const server = await startServer(fullCapabilities, folder);
  const caps = server.init.capabilities;
  const talkFile = path.join(folder, 'talk.txt');
  const talkText = fs.readFileSync(talkFile, 'utf8');

  await t.test('advertises what it serves, UTF-16 positions and pull diagnostics', () => {
    assert.equal(caps.positionEncoding, 'utf-16');
    assert.ok(caps.diagnosticProvider.interFileDependencies);
    assert.ok(caps.hoverProvider && caps.definitionProvider && caps.referencesProvider && caps.inlayHintProvider);
    assert.deepEqual(caps.semanticTokensProvider.legend.tokenTypes.length, 7);
  });

  const talk = await server.open(talkFile, replaceLine(talkText, 2, 'HELLLO\t2\tAMALIYA\t0\tYou must be the inspector.'), 'xal-talk');

  await t.test('a misspelt keyword is reported at its field, with the warning name as code', async () => {
    const items = await pull(server, talk.uri);
    const unknown = items.find((d) => d.code === 'unknown-keyword');
    assert.ok(unknown, JSON.stringify(items));
    assert.equal(unknown.source, 'xaledit');
    assert.equal(unknown.severity, lsp.DiagnosticSeverity.Warning);
    assert.deepEqual(unknown.range.start, { line: 2, character: 0 });
    assert.match(unknown.message, /'HELLLO' in the identifier is no keyword/);
  });

  await t.test('hover over a reference shows the identifier and the character row of another table', async () => {
    const hover = await server.request(lsp.HoverRequest.type,
      { textDocument: { uri: talk.uri }, position: { line: 1, character: 10 } });
    assert.equal(hover.contents.kind, 'markdown');
    assert.match(hover.contents.value, /first reference/);
    assert.match(hover.contents.value, /0x08000001/);
    assert.match(hover.contents.value, /ALAQUA \(character\)|ALAQUA/);
    assert.match(hover.contents.value, /characters\.txt: `ALAQUA Alaqua Marsh/);
  });

  await t.test('hover over a numbered identifier shows keyword and sequence number', async () => {
    const hover = await server.request(lsp.HoverRequest.type,
      { textDocument: { uri: talk.uri }, position: { line: 0, character: 2 } });
    assert.match(hover.contents.value, /0x800A0001`, INIT with sequence number 1 \(talk\)/);
  });

  await t.test('hover over a number written with a separator shows what the compiler reads', async () => {
    const deaths = await server.open(path.join(folder, 'deaths.txt'),
      fs.readFileSync(path.join(folder, 'deaths.txt'), 'utf8').replace(/^1\t/, '1,000\t'), 'xal-death');
    const hover = await server.request(lsp.HoverRequest.type,
      { textDocument: { uri: deaths.uri }, position: { line: 0, character: 3 } });
    assert.match(hover.contents.value, /the number 1 as the compiler reads it/);
    assert.match(hover.contents.value, /0x10000001/);
    await server.notify(lsp.DidCloseTextDocumentNotification.type, { textDocument: { uri: deaths.uri } });
  });

  await t.test('completion offers the talk topics in the first field, characters in a reference', async () => {
    const first = await server.request(lsp.CompletionRequest.type,
      { textDocument: { uri: talk.uri }, position: { line: 2, character: 0 } });
    const labels = first.items.map((i) => i.label);
    assert.ok(labels.includes('HELLO') && labels.includes('GOODBYE'));
    assert.ok(!labels.includes('ALAQUA'));
    const end = first.items.find((i) => i.label === 'END OF FILE');
    assert.equal(end.textEdit.newText, 'END OF FILE\t');
    const reference = await server.request(lsp.CompletionRequest.type,
      { textDocument: { uri: talk.uri }, position: { line: 1, character: 8 } });
    const names = reference.items.map((i) => i.label);
    assert.ok(names.includes('ALAQUA') && names.includes('SHEROESHA'));
    assert.ok(!names.includes('HELLO'));
    // Each character once: the one characters.txt defines with its row, the others as keywords.
    assert.deepEqual(names.filter((n, i) => names.indexOf(n) !== i), []);
    const alaqua = reference.items.find((i) => i.label === 'ALAQUA');
    assert.equal(alaqua.kind, lsp.CompletionItemKind.Reference);
    assert.match(alaqua.detail, /^0x08000001 Alaqua Marsh/);
  });

  await t.test('definition of a reference is the character row in characters.txt', async () => {
    const location = await server.request(lsp.DefinitionRequest.type,
      { textDocument: { uri: talk.uri }, position: { line: 1, character: 10 } });
    assert.equal(location.uri, uriOf(path.join(folder, 'characters.txt')));
    assert.deepEqual(location.range, { start: { line: 0, character: 0 }, end: { line: 0, character: 6 } });
  });

  await t.test('references of a character are the talk lines that name it', async () => {
    const characters = await server.open(path.join(folder, 'characters.txt'), undefined, 'xal-character');
    const refs = await server.request(lsp.ReferencesRequest.type,
      { textDocument: { uri: characters.uri }, position: { line: 0, character: 2 }, context: { includeDeclaration: true } });
    const inTalk = refs.filter((r) => r.uri === talk.uri).map((r) => r.range.start.line);
    assert.ok(inTalk.includes(1), JSON.stringify(refs));
    assert.ok(refs.some((r) => r.uri === characters.uri && r.range.start.line === 0));
  });

  await t.test('semantic tokens colour each field by its column', async () => {
    const tokens = await server.request(lsp.SemanticTokensRequest.type, { textDocument: { uri: talk.uri } });
    const legend = caps.semanticTokensProvider.legend.tokenTypes;
    // The first line: identifier, sequence number, two references, details.
    const types = [];
    for (let i = 0; i < tokens.data.length && types.length < 5; i += 5) types.push(legend[tokens.data[i + 3]]);
    assert.deepEqual(types, ['type', 'number', 'variable', 'variable', 'string']);
    assert.deepEqual(tokens.data.slice(0, 5), [0, 0, 4, 0, 0]);
  });

  await t.test('inlay hints show the identifier a keyword becomes', async () => {
    const hints = await server.request(lsp.InlayHintRequest.type,
      { textDocument: { uri: talk.uri }, range: { start: { line: 0, character: 0 }, end: { line: 1, character: 0 } } });
    assert.ok(hints.some((h) => h.label === '=0x800A0001' && h.position.line === 0 && h.position.character === 6), JSON.stringify(hints));
  });

  await t.test('document symbols: one per entry', async () => {
    const symbols = await server.request(lsp.DocumentSymbolRequest.type, { textDocument: { uri: talk.uri } });
    const lines = talk.text.split('\n').filter((l) => l.length > 0 && !l.startsWith('END OF FILE'));
    assert.equal(symbols.length, lines.length);
    assert.equal(symbols[0].name, 'INIT 1');
    assert.equal(symbols[0].detail, '0x800A0001');
  });

  await t.test('the quick fix of the keyword, applied and re-checked, clears it', async () => {
    const before = await pull(server, talk.uri);
    const diagnostic = before.find((d) => d.code === 'unknown-keyword');
    const actions = await server.request(lsp.CodeActionRequest.type,
      { textDocument: { uri: talk.uri }, range: diagnostic.range, context: { diagnostics: [diagnostic] } });
    const fix = actions.find((a) => a.edit);
    assert.equal(fix.title, "Change 'HELLLO' to 'HELLO'");
    assert.equal(fix.isPreferred, true);
    assert.ok(actions.some((a) => a.command && a.command.command === 'xaledit.disableWarning'));
    await server.change(talk, applyEdits(talk.text, fix.edit.changes[talk.uri]));
    assert.ok(talk.text.split('\n')[2].startsWith('HELLO\t2\t'));
    const after = await pull(server, talk.uri);
    assert.ok(!after.some((d) => d.code === 'unknown-keyword'), JSON.stringify(after));
  });

  await t.test('turning a warning off for the file hides it there', async () => {
    await server.change(talk, replaceLine(talk.text, 2, 'HELLLO\t2\tAMALIYA\t0\tYou must be the inspector.'));
    assert.ok((await pull(server, talk.uri)).some((d) => d.code === 'unknown-keyword'));
    await server.request(lsp.ExecuteCommandRequest.type,
      { command: 'xaledit.disableWarning', arguments: ['unknown-keyword', talk.uri] });
    assert.ok(!(await pull(server, talk.uri)).some((d) => d.code === 'unknown-keyword'));
    assert.ok(server.refreshes > 0, 'the client is asked to pull again');
  });

  await t.test('a change to the character table re-checks the talk lines that refer to it', async () => {
    const characters = path.join(folder, 'characters.txt');
    const charactersUri = uriOf(characters);
    const text = fs.readFileSync(characters, 'utf8').replace(/^ALAQUA\t/m, '1234\t');
    await server.notify(lsp.DidChangeTextDocumentNotification.type,
      { textDocument: { uri: charactersUri, version: 2 }, contentChanges: [{ text }] });
    const items = await pull(server, talk.uri);
    const missing = items.filter((d) => d.code === 'unknown-reference');
    assert.ok(missing.length > 0, JSON.stringify(items));
    assert.match(missing[0].message, /ALAQUA/);
  });

  await t.test('shutdown and exit end the server with status 0', async () => {
    assert.equal(await server.stop(), 0);
  });
});

test('quick fixes of the closing line and the byte order mark each clear their diagnostic', async (t) => {
  const folder = gameFolder();
  const server = await startServer(fullCapabilities, folder);
  const deaths = path.join(folder, 'deaths.txt');
  const original = fs.readFileSync(deaths, 'utf8');
  const cases = [
    { name: 'a trimmed tab after END OF FILE', text: original.replace('END OF FILE\t', 'END OF FILE'), code: 'compile' },
    { name: 'a thousands separator', text: original.replace('END OF FILE\t', '13,000\tYou fall.\nEND OF FILE\t'),
      code: 'thousands-separator' },
    { name: 'a byte order mark', text: '\uFEFF' + original, code: 'compile' },
    { name: 'a byte order mark before a talk line', file: path.join(folder, 'talk.txt'), language: 'xal-talk',
      text: '\uFEFF' + fs.readFileSync(path.join(folder, 'talk.txt'), 'utf8'), code: 'byte-order-mark' },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const document = await server.open(c.file ?? deaths, c.text, c.language ?? 'xal-death');
      const items = await pull(server, document.uri);
      const diagnostic = items.find((d) => d.code === c.code);
      assert.ok(diagnostic, JSON.stringify(items));
      const actions = await server.request(lsp.CodeActionRequest.type,
        { textDocument: { uri: document.uri }, range: diagnostic.range, context: { diagnostics: [diagnostic] } });
      const fix = actions.find((a) => a.edit && a.isPreferred);
      assert.ok(fix, JSON.stringify(actions));
      await server.change(document, applyEdits(document.text, fix.edit.changes[document.uri]));
      const after = await pull(server, document.uri);
      assert.deepEqual(after.filter((d) => d.severity <= 2), [], JSON.stringify(after));
      await server.notify(lsp.DidCloseTextDocumentNotification.type, { textDocument: { uri: document.uri } });
    });
  }
  assert.equal(await server.stop(), 0);
});

test('the keyword a hint names is offered, not preferred, where the mend is not plain', async () => {
  const folder = gameFolder();
  const server = await startServer(fullCapabilities, folder);
  const talkFile = path.join(folder, 'talk.txt');
  // HELLO and HELP are both one letter from HELO: the hint names HELLO, and fix leaves the word.
  const talk = await server.open(talkFile, replaceLine(fs.readFileSync(talkFile, 'utf8'), 2, 'HELO\t2\tAMALIYA\t0\tYou must be the inspector.'), 'xal-talk');
  const diagnostic = (await pull(server, talk.uri)).find((d) => d.code === 'unknown-keyword');
  assert.match(diagnostic.message, /did you mean 'HELLO'/);
  const actions = await server.request(lsp.CodeActionRequest.type,
    { textDocument: { uri: talk.uri }, range: diagnostic.range, context: { diagnostics: [diagnostic] } });
  const edits = actions.filter((a) => a.edit);
  assert.equal(edits.length, 1, JSON.stringify(actions));
  assert.equal(edits[0].title, "Change 'HELO' to 'HELLO'");
  assert.equal(edits[0].isPreferred, false);
  await server.change(talk, applyEdits(talk.text, edits[0].edit.changes[talk.uri]));
  assert.ok(!(await pull(server, talk.uri)).some((d) => d.code === 'unknown-keyword'));
  assert.equal(await server.stop(), 0);
});
