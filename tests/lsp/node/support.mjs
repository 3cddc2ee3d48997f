// The protocol suite's client: starts `xaledit lsp` with a real JSON-RPC
// connection, lays out a game folder, and applies edits as an editor would.
import { spawn } from 'node:child_process';
import { after } from 'node:test';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import * as rpc from 'vscode-jsonrpc/node.js';
import * as lsp from 'vscode-languageserver-protocol/node.js';

export const xaledit = process.env.XALEDIT ?? path.resolve('../../../build/dev/bin/xaledit');
export const examples = process.env.XAL_EXAMPLES ?? path.resolve('../../../examples');

// A fresh copy of the example game's five tables.
export function gameFolder() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'xal-lsp-game-'));
  for (const name of ['characters.txt', 'talk.txt', 'clues.txt', 'commands.txt', 'deaths.txt']) {
    fs.copyFileSync(path.join(examples, name), path.join(folder, name));
  }
  return folder;
}

export const uriOf = (file) => pathToFileURL(file).href;

// Every request and every wait of the suite has a time limit of its own, so
// a server that hangs fails the case within seconds and says where. A build
// under a sanitizer runs several times slower and sets a longer one
// (XAL_LSP_WAIT_MS).
export const kWaitMs = Number(process.env.XAL_LSP_WAIT_MS) > 0 ? Number(process.env.XAL_LSP_WAIT_MS) : 8000;

export function within(promise, what, ms = kWaitMs) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: nothing within ${ms} ms`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// "textDocument/hover on talk.txt at 1:10": what a request was, for its failure.
export function describeRequest(type, params) {
  const uri = params?.textDocument?.uri;
  const at = params?.position ?? params?.range?.start;
  return type.method + (uri ? ` on ${path.basename(uri)}` : '') + (at ? ` at ${at.line}:${at.character}` : '');
}

export const fullCapabilities = {
  general: { positionEncodings: ['utf-16'] },
  textDocument: {
    synchronization: { didSave: true, dynamicRegistration: false },
    hover: { contentFormat: ['markdown', 'plaintext'] },
    completion: { completionItem: { snippetSupport: false } },
    definition: { linkSupport: false },
    references: {},
    codeAction: { codeActionLiteralSupport: { codeActionKind: { valueSet: ['quickfix'] } }, isPreferredSupport: true },
    documentSymbol: { hierarchicalDocumentSymbolSupport: true },
    semanticTokens: { requests: { full: true }, tokenTypes: [], tokenModifiers: [], formats: ['relative'] },
    inlayHint: {},
    diagnostic: { relatedDocumentSupport: false },
    publishDiagnostics: { relatedInformation: true, versionSupport: true },
  },
  workspace: { workspaceFolders: true, diagnostics: { refreshSupport: true }, configuration: true },
};

// What an editor of a few years ago offers: no pull, no encodings, plain text.
export const minimalCapabilities = { textDocument: { publishDiagnostics: {} } };

// Servers still running when a file's tests end (one hung in a failed case)
// are killed, so that the file ends with its failures instead of waiting.
const running = new Set();
after(() => { for (const child of running) child.kill('SIGKILL'); });

// A server with a client connection; diagnostics pushed are kept by URI.
export async function startServer(capabilities, folder, extra = {}) {
  const child = spawn(xaledit, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'] });
  running.add(child);
  child.on('exit', () => running.delete(child));
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const connection = rpc.createMessageConnection(new rpc.StreamMessageReader(child.stdout),
                                                 new rpc.StreamMessageWriter(child.stdin));
  const pushed = new Map();
  const pushes = [];  // the URI of every push, in order
  const logged = [];  // the messages of window/logMessage
  const waiters = [];
  connection.onNotification(lsp.PublishDiagnosticsNotification.type, (params) => {
    pushed.set(params.uri, params.diagnostics);
    pushes.push(params.uri);
    for (const waiter of waiters.splice(0)) waiter();
  });
  connection.onNotification(lsp.LogMessageNotification.type, (params) => { logged.push(params.message); });
  const encodings = new Map();  // by URI, from xaledit/tableEncoding
  connection.onNotification('xaledit/tableEncoding', (params) => { encodings.set(params.uri, params.encoding); });
  let refreshes = 0;
  connection.onRequest(lsp.DiagnosticRefreshRequest.type, () => { refreshes += 1; return null; });
  connection.listen();
  const init = await within(connection.sendRequest(lsp.InitializeRequest.type, {
    processId: process.pid, rootUri: folder ? uriOf(folder) : null, capabilities,
    workspaceFolders: folder ? [{ uri: uriOf(folder), name: 'game' }] : null, ...extra,
  }), 'initialize');
  await within(connection.sendNotification(lsp.InitializedNotification.type, {}), 'initialized');
  const server = {
    child, connection, init, exited, pushed, pushes, logged, encodings,
    get refreshes() { return refreshes; },
    // A notification with its own time limit: a server that reads no more fills the pipe.
    notify(type, params, what = describeRequest(type, params)) {
      return within(connection.sendNotification(type, params), what);
    },
    // A request with its own time limit; `what` names it when it fails.
    request(type, params, what = describeRequest(type, params), token = undefined) {
      return within(connection.sendRequest(type, params, token), what);
    },
    // Resolves once `test` holds for the diagnostics pushed so far.
    async pushedUntil(uri, test, ms = kWaitMs) {
      const deadline = Date.now() + ms;
      while (!(pushed.has(uri) && test(pushed.get(uri)))) {
        if (Date.now() > deadline) {
          throw new Error(`waiting for diagnostics of ${path.basename(uri)}: no match within ${ms} ms, last ${JSON.stringify(pushed.get(uri))}`);
        }
        await new Promise((resolve) => { waiters.push(resolve); setTimeout(resolve, 200); });
      }
      return pushed.get(uri);
    },
    async open(file, text, languageId = 'plaintext') {
      const content = text ?? fs.readFileSync(file, 'utf8');
      await within(connection.sendNotification(lsp.DidOpenTextDocumentNotification.type,
        { textDocument: { uri: uriOf(file), languageId, version: 1, text: content } }), `opening ${path.basename(file)}`);
      return { uri: uriOf(file), text: content, version: 1 };
    },
    async change(document, newText) {
      document.version += 1;
      document.text = newText;
      await within(connection.sendNotification(lsp.DidChangeTextDocumentNotification.type,
        { textDocument: { uri: document.uri, version: document.version }, contentChanges: [{ text: newText }] }),
      `changing ${path.basename(document.uri)} to version ${document.version}`);
    },
    async stop() {
      try {
        await within(connection.sendRequest(lsp.ShutdownRequest.type), 'shutdown');
      } catch (error) {
        child.kill('SIGKILL');  // a server that does not answer does not hold up the cases after it
        connection.dispose();
        throw error;
      }
      await within(connection.sendNotification(lsp.ExitNotification.type), 'exit');
      const code = await within(exited, 'the server ending after exit');
      connection.dispose();
      return code;
    },
  };
  return server;
}

// Offsets of UTF-16 positions, as an editor holds its text.
export function offsetAt(text, position) {
  const lines = text.split(/(?<=\r\n|\n|\r(?!\n))/);
  let offset = 0;
  for (let i = 0; i < position.line && i < lines.length; i += 1) offset += lines[i].length;
  return offset + position.character;
}

export function positionOf(text, offset) {
  const before = text.slice(0, offset);
  const lines = before.split(/\r\n|\n|\r(?!\n)/);
  return { line: lines.length - 1, character: lines[lines.length - 1].length };
}

// The text after the edits of one document, applied from the last to the first.
export function applyEdits(text, edits) {
  const sorted = [...edits].sort((a, b) => offsetAt(text, b.range.start) - offsetAt(text, a.range.start));
  for (const edit of sorted) {
    text = text.slice(0, offsetAt(text, edit.range.start)) + edit.newText + text.slice(offsetAt(text, edit.range.end));
  }
  return text;
}

export function replaceLine(text, index, line) {
  const lines = text.split('\n');
  lines[index] = line;
  return lines.join('\n');
}

export { lsp, rpc };
