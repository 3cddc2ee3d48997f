#!/bin/sh
# xaledit.exe lsp under wine: answers initialize and shutdown over standard
# input and output in binary (each answer's Content-Length is exactly its
# body: no CR is added to a line end), and ends with status 0 after exit.
#
# Usage: tests/windows/xaledit_lsp.sh WINDOWS_BIN
# WINE names the wine program (default /usr/lib/wine/wine64). Needs node to
# read the answers. Exit status 0 when it passed, 1 when it failed, 2 for a
# usage error.
set -u
[ $# -eq 1 ] || { sed -n 6,9p "$0" >&2; exit 2; }
win_bin=$(cd "$1" && pwd) || exit 2
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-$(dirname "$wine")/wineserver}
[ -f "$win_bin/xaledit.exe" ] || { echo "no $win_bin/xaledit.exe" >&2; exit 2; }
command -v node >/dev/null || { echo "no node to read the answers" >&2; exit 2; }
work=$(mktemp -d)
trap '"$wineserver" -w 2>/dev/null; rm -rf "$work"' EXIT INT TERM
export WINEPREFIX="${WINEPREFIX:-$work/prefix}" WINEDEBUG=-all

frame() { printf 'Content-Length: %s\r\n\r\n%s' "$(printf '%s' "$1" | wc -c | tr -d ' ')" "$1"; }
{
  frame '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},"rootUri":null}}'
  frame '{"jsonrpc":"2.0","method":"initialized","params":{}}'
  frame '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///C:/game/talk.txt","languageId":"xal-talk","version":1,"text":"HELO\t2\tALAQUA\t0\tx\r\nEND OF FILE\t"}}}'
  frame '{"jsonrpc":"2.0","id":"two","method":"shutdown"}'
  frame '{"jsonrpc":"2.0","method":"exit"}'
} >"$work/in"
"$wine" cmd /c exit >/dev/null 2>&1
"$wineserver" -w
timeout 120 "$wine" "$win_bin/xaledit.exe" lsp <"$work/in" >"$work/out" 2>"$work/err"
status=$?
node - "$work/out" "$status" <<'JS'
const fs = require('fs');
const out = fs.readFileSync(process.argv[2]);
const messages = [];
let at = 0;
while (at < out.length) {
  const end = out.indexOf('\r\n\r\n', at);
  const match = end < 0 ? null : /^Content-Length: (\d+)$/.exec(out.subarray(at, end).toString());
  if (!match) { console.log('FAIL  not framed at byte ' + at); process.exit(1); }
  const body = out.subarray(end + 4, end + 4 + Number(match[1]));
  messages.push(JSON.parse(body.toString()));
  at = end + 4 + Number(match[1]);
}
const init = messages.find((m) => m.id === 1);
const shutdown = messages.find((m) => m.id === 'two');
const pushed = messages.find((m) => m.method === 'textDocument/publishDiagnostics');
const checks = [
  ['initialize is answered with the capabilities', init && init.result && init.result.capabilities.hoverProvider === true],
  ['the misspelt keyword is reported at line 1', pushed && pushed.params.diagnostics.some((d) => d.code === 'unknown-keyword' && d.range.start.line === 0)],
  ['shutdown is answered', shutdown && shutdown.result === null],
  ['the status after exit is 0', process.argv[3] === '0'],
];
let failed = 0;
for (const [name, ok] of checks) { console.log((ok ? 'ok    ' : 'FAIL  ') + name); if (!ok) failed += 1; }
console.log(`${checks.length - failed} passed, ${failed} failed`);
process.exit(failed > 0 ? 1 : 0);
JS
