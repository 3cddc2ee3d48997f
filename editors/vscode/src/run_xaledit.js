// Runs xaledit with an argument list (never through a shell) and hands back
// what it printed and its exit status.
'use strict';

const { execFile } = require('child_process');

function runXaledit(program, args, cwd) {
  return new Promise((resolve) => {
    const options = { cwd, env: { ...process.env, NO_COLOR: '1' }, maxBuffer: 256 * 1024 * 1024, encoding: 'buffer' };
    execFile(program, args, options, (error, stdout, stderr) => {
      const code = error && typeof error.code === 'number' ? error.code : error ? -1 : 0;
      resolve({ code, stdout, stderr, failure: error && typeof error.code !== 'number' ? error.message : undefined });
    });
  });
}

// The objects of --diagnostics-format=json, one a line; other lines are left out.
function parseJsonLines(text) {
  const found = [];
  for (const line of text.split('\n')) {
    if (!line.startsWith('{')) continue;
    try {
      found.push(JSON.parse(line));
    } catch {
      // A line that is not one of the check's objects.
    }
  }
  return found;
}

module.exports = { runXaledit, parseJsonLines };
