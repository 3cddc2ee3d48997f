// The .vsix holds exactly the extension's own files and its runtime
// packages: no tests, no packaging or test tools.
import { execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';

const listed = execFileSync('npx', ['vsce', 'ls'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] })
  .split('\n').filter((line) => line.length > 0).sort();
const own = listed.filter((file) => !file.startsWith('node_modules/'));
assert.deepEqual(own, [
  'LICENSE.md', 'README.md', 'extension.js', 'images/icon.png', 'language-configuration.json', 'package.json',
  'src/bytes.js', 'src/cells.js', 'src/check_results.js', 'src/claims.js', 'src/commands.js', 'src/encoding_status.js',
  'src/exports.js', 'src/file_warnings.js', 'src/program.js', 'src/run_xaledit.js', 'src/server.js', 'src/tables.js',
  'src/tabs.js', 'src/tasks.js', 'syntaxes/xal-character.tmLanguage.json', 'syntaxes/xal-clue.tmLanguage.json', 'syntaxes/xal-command.tmLanguage.json',
  'syntaxes/xal-death.tmLanguage.json', 'syntaxes/xal-talk.tmLanguage.json', 'syntaxes/xal.tmLanguage.json',
]);
const packages = new Set(listed.filter((file) => file.startsWith('node_modules/')).map((file) => file.split('/')[1]));
assert.ok(packages.has('vscode-languageclient'), 'the language client is carried');
for (const tool of ['@vscode', 'vscode-tmgrammar-test', 'vscode-textmate', 'vscode-oniguruma']) {
  assert.ok(!packages.has(tool), `${tool} is a development tool and stays out`);
}
console.log(`package file list: ${own.length} own files and ${packages.size} runtime packages, as expected`);
console.log('1 passed, 0 failed');
