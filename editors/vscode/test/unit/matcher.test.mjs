// The build task's problem matcher ($xaledit) against what xaledit build prints.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';

const manifest = JSON.parse(fs.readFileSync(new URL('../../package.json', import.meta.url)));
const [matcher] = manifest.contributes.problemMatchers;
const pattern = new RegExp(matcher.pattern.regexp);

function matched(line) {
  const found = pattern.exec(line);
  if (!found) return undefined;
  const { file, line: row, column, severity, message, code } = matcher.pattern;
  return [found[file], found[row], found[column], found[severity], found[message], found[code]];
}

test('diagnostic lines are matched with their warning name', () => {
  const cases = [
    ["talk.txt:3:1: warning: 'HELO' in the identifier is no keyword: it becomes 0 [-Wunknown-keyword]",
      ['talk.txt', '3', '1', 'warning', "'HELO' in the identifier is no keyword: it becomes 0", 'unknown-keyword']],
    ['characters.txt:1:21: error: a field is longer than 79 characters',
      ['characters.txt', '1', '21', 'error', 'a field is longer than 79 characters', undefined]],
    ['act two/deaths.txt:10:5: note: a text that is not valid UTF-8 (byte 0xE9) [-Winvalid-utf8]',
      ['act two/deaths.txt', '10', '5', 'note', 'a text that is not valid UTF-8 (byte 0xE9)', 'invalid-utf8']],
  ];
  for (const [line, expected] of cases) assert.deepEqual(matched(line), expected, line);
});

test('the lines around them are not problems', () => {
  for (const line of [
    ' HELO→2→AMALIYA→0→You must be the inspector.',
    ' ^',
    " hint: did you mean 'HELLO'?",
    'talk.txt -> xalTalk.dat: 16 records, 1 warning',
    'xaledit build: error: talk.csv and talk.txt would both write out/xalTalk.dat',
  ]) {
    assert.equal(matched(line), undefined, line);
  }
});
