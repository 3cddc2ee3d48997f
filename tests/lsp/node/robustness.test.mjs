// Hostile and broken input on the raw byte stream: every case gets a
// JSON-RPC error or a clean end with the documented status, never a crash
// or a hang; the server goes on answering afterwards.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { kWaitMs, xaledit } from './support.mjs';

const frame = (body) => {
  const bytes = Buffer.from(typeof body === 'string' ? body : JSON.stringify(body));
  return Buffer.concat([Buffer.from(`Content-Length: ${bytes.length}\r\n\r\n`), bytes]);
};

// Runs the server on `input` (written at once, then the input is closed) and
// parses what it answered; a server that has not ended within the limit is
// killed and the case fails, named by `what`.
function run(input, what) {
  return new Promise((resolve, reject) => {
    const child = spawn(xaledit, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'] });
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`${what}: the server did not end within ${kWaitMs} ms`));
    }, kWaitMs);
    const chunks = [];
    child.stdout.on('data', (c) => chunks.push(c));
    child.on('exit', (status) => {
      clearTimeout(timer);
      const out = Buffer.concat(chunks);
      const messages = [];
      for (let at = 0; at < out.length;) {
        const end = out.indexOf('\r\n\r\n', at);
        const length = Number(/Content-Length: (\d+)/.exec(out.subarray(at, end).toString())[1]);
        messages.push(JSON.parse(out.subarray(end + 4, end + 4 + length).toString()));
        at = end + 4 + length;
      }
      resolve({ status, messages });
    });
    child.stdin.on('error', () => {});
    child.stdin.end(input);
  });
}

const initialize = frame({ jsonrpc: '2.0', id: 0, method: 'initialize', params: { capabilities: {} } });
const shutdown = frame({ jsonrpc: '2.0', id: 'end', method: 'shutdown' });
const exit = frame({ jsonrpc: '2.0', method: 'exit' });
const probe = frame({ jsonrpc: '2.0', id: 'after', method: 'textDocument/hover',
  params: { textDocument: { uri: 'file:///nowhere/talk.txt' }, position: { line: 0, character: 0 } } });
const errorOf = (messages, id) => messages.find((m) => m.id === id && m.error)?.error.code;

const cases = [
  { name: 'invalid JSON', input: frame('{"jsonrpc": "2.0", "id": 1, "method": '), expect: -32700, id: null },
  { name: 'a message that is no object', input: frame('[1, 2, 3]'), expect: -32600, id: null },
  { name: 'an unknown method', input: frame({ jsonrpc: '2.0', id: 7, method: 'xal/nothing' }), expect: -32601, id: 7 },
  { name: 'a string id', input: frame({ jsonrpc: '2.0', id: 'seven', method: 'xal/nothing' }), expect: -32601, id: 'seven' },
  { name: 'an id that is an object', input: frame({ jsonrpc: '2.0', id: { a: 1 }, method: 'shutdown' }), expect: -32600, id: null },
  { name: 'a header without Content-Length', logged: true, input: Buffer.from('Content-Type: x\r\n\r\n'), expect: -32700, id: null },
  { name: 'a Content-Length that is no number', logged: true, input: Buffer.from('Content-Length: ten\r\n\r\n'), expect: -32700, id: null },
  { name: 'params of the wrong type', input: frame({ jsonrpc: '2.0', id: 3, method: 'textDocument/hover', params: [1] }), expect: -32602, id: 3 },
  { name: 'members of the wrong type', input: frame({ jsonrpc: '2.0', id: 4, method: 'textDocument/hover',
    params: { textDocument: { uri: 5 }, position: { line: 'x', character: -4 } } }), result: null, id: 4 },
  { name: 'a Content-Length beyond the limit, its body skipped', logged: true,
    input: Buffer.concat([Buffer.from('Content-Length: 999999999999\r\n\r\n'), Buffer.alloc(4096, 0x20)]), expect: -32600, id: null, noProbe: true },
  // A frame that cannot be read is followed by its body: that body is dropped, the next message is read.
  { name: 'a Content-Length far beyond any body', logged: true, input: Buffer.from('Content-Length: 4611686018427387904\r\n\r\n{"jsonrpc":"2.0"}'),
    expect: -32600, id: null },
  { name: 'a negative Content-Length before its body', logged: true, input: Buffer.from('Content-Length: -17\r\n\r\n{"jsonrpc":"2.0"}'), expect: -32700, id: null },
  { name: 'a header without Content-Length before its body', logged: true, input: Buffer.from('Content-Type: x\r\n\r\n{"jsonrpc":"2.0"}'),
    expect: -32700, id: null },
  { name: 'Content-Length given twice before its body', logged: true,
    input: Buffer.from('Content-Length: 17\r\nContent-Length: 17\r\n\r\n{"jsonrpc":"2.0"}'), expect: -32700, id: null },
  { name: 'a request cancelled in the same read', input: Buffer.concat([
    frame({ jsonrpc: '2.0', id: 12, method: 'textDocument/hover', params: { textDocument: { uri: 'file:///a/talk.txt' }, position: { line: 0, character: 0 } } }),
    frame({ jsonrpc: '2.0', method: '$/cancelRequest', params: { id: 12 } })]), expect: -32800, id: 12 },
];

for (const c of cases) {
  test(`${c.name}: an error, and the server goes on`, async () => {
    const { status, messages } = await run(Buffer.concat([initialize, c.input, c.noProbe ? Buffer.alloc(0) : probe, shutdown, exit]), c.name);
    if (c.expect !== undefined) assert.equal(errorOf(messages, c.id), c.expect, JSON.stringify(messages));
    if (c.result !== undefined) assert.deepEqual(messages.find((m) => m.id === c.id), { jsonrpc: '2.0', id: c.id, result: c.result });
    if (!c.noProbe) assert.ok(messages.some((m) => m.id === 'after' && 'result' in m), JSON.stringify(messages));
    if (c.logged) assert.ok(messages.some((m) => m.method === 'window/logMessage' && m.params.type === 1), JSON.stringify(messages));
    if (!c.noProbe) assert.equal(status, 0);
  });
}

test('positions past the end of the document are clamped', async () => {
  const open = frame({ jsonrpc: '2.0', method: 'textDocument/didOpen', params: { textDocument: {
    uri: 'file:///tmp/none/talk.txt', languageId: 'xal-talk', version: 1, text: 'HELLO\t1\tALAQUA\t0\thi\nEND OF FILE\t' } } });
  const far = (id, line, character) => frame({ jsonrpc: '2.0', id, method: 'textDocument/completion',
    params: { textDocument: { uri: 'file:///tmp/none/talk.txt' }, position: { line, character } } });
  const edit = frame({ jsonrpc: '2.0', method: 'textDocument/didChange', params: { textDocument: { uri: 'file:///tmp/none/talk.txt', version: 2 },
    contentChanges: [{ range: { start: { line: 900, character: 0 }, end: { line: 5, character: 99 } }, text: 'x' }] } });
  const { status, messages } = await run(Buffer.concat([initialize, open, far(1, 99, 0), far(2, 0, 4294967295), edit, far(3, 1, 40), shutdown, exit]), 'positions past the end');
  for (const id of [1, 2, 3]) assert.ok(messages.find((m) => m.id === id)?.result, JSON.stringify(messages));
  assert.equal(status, 0);
});

test('requests before initialize are refused, after shutdown only exit is taken', async () => {
  const { status, messages } = await run(Buffer.concat([probe, initialize, shutdown,
    frame({ jsonrpc: '2.0', id: 'late', method: 'textDocument/hover', params: {} }), exit]), 'requests out of the life cycle');
  assert.equal(errorOf(messages, 'after'), -32002);
  assert.equal(errorOf(messages, 'late'), -32600);
  assert.equal(status, 0);
});

const endings = [
  { name: 'exit after shutdown', input: [initialize, shutdown, exit], status: 0 },
  { name: 'exit without shutdown', input: [initialize, exit], status: 1 },
  { name: 'input closed after shutdown', input: [initialize, shutdown], status: 0 },
  { name: 'input closed without shutdown', input: [initialize], status: 1 },
  { name: 'input closed in the middle of a message', input: [initialize, Buffer.from('Content-Length: 50\r\n\r\n{"js')], status: 1 },
  { name: 'input that is not framed at all', input: [Buffer.alloc(20000, 0x41)], status: 1 },
];

for (const e of endings) {
  test(`ends with status ${e.status}: ${e.name}`, async () => {
    const { status } = await run(Buffer.concat(e.input), e.name);
    assert.equal(status, e.status);
  });
}
