// The names that make a file a table, and the program a setting names.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const tables = require('../../src/tables.js');
const { resolveProgram } = require('../../src/program.js');

test('kinds from file names, letter case aside', () => {
  const cases = [
    ['/game/characters.txt', 'character'],
    ['/game/Characters.txt', 'character'],
    ['/game/TALK.TXT', 'talk'],
    ['/game/talk.csv', 'talk'],
    ['C:\\game\\clues.TSV', 'clue'],
    ['/game/talk-act2.txt', undefined],
    ['/game/talk.txt.bak', undefined],
    ['/game/talk', undefined],
  ];
  for (const [file, kind] of cases) assert.equal(tables.kindOfFileName(file), kind, file);
  assert.equal(tables.kindOfRecordFile('/data/XALTALK.DAT'), 'talk');
  assert.equal(tables.kindOfRecordFile('/data/talk.dat'), undefined);
});

test('spreadsheet exports are told by their extension, letter case aside', () => {
  const cases = [
    ['/game/talk.csv', true],
    ['/game/TALK.CSV', true],
    ['C:\\game\\Clues.Tsv', true],
    ['/game/talk-act2.csv', true],
    ['/game/talk.txt', false],
    ['/game/talk.csv.bak', false],
    ['/game/csv', false],
  ];
  for (const [file, isExport] of cases) assert.equal(tables.isExportName(file), isExport, file);
});

test('the watcher glob names every table in any letter case', () => {
  assert.equal(tables.caseless('ab.c'), '[aA][bB].[cC]');
  const glob = tables.tableGlob();
  for (const name of ['characters', 'talk', 'clues', 'commands', 'deaths']) assert.ok(glob.includes(tables.caseless(name)), name);
  assert.ok(glob.endsWith('.[tT][xX][tT]'));
});

test('the program from the setting or the PATH', () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'xal-program-'));
  const bin = path.join(folder, 'bin');
  fs.mkdirSync(bin);
  const program = path.join(bin, 'xaledit');
  fs.writeFileSync(program, '#!/bin/sh\n', { mode: 0o755 });
  const plain = path.join(bin, 'not-executable');
  fs.writeFileSync(plain, '', { mode: 0o644 });
  try {
    const cases = [
      ['xaledit on the PATH', 'xaledit', `/nowhere${path.delimiter}${bin}`, program],
      ['an empty setting means xaledit', '', bin, program],
      ['a name missing from the PATH', 'xaledit', '/nowhere', undefined],
      ['a full path', program, '', program],
      ['a path relative to the folder', 'bin/xaledit', '', program],
      ['a file without the execute bit', plain, '', undefined],
      ['a folder', bin, '', undefined],
      ['a missing path', path.join(folder, 'gone'), bin, undefined],
    ];
    for (const [name, setting, searchPath, expected] of cases) {
      assert.equal(resolveProgram(setting, searchPath, folder), expected, name);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
