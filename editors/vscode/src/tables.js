// Which files are tables: the five kinds, their language ids and their
// conventional file names (letter case aside), for the tab-separated tables
// and for the CSV and TSV exports of a spreadsheet.
'use strict';

const kinds = [
  { kind: 'character', language: 'xal-character', name: 'characters', records: 'xalcharacter.dat' },
  { kind: 'talk', language: 'xal-talk', name: 'talk', records: 'xaltalk.dat' },
  { kind: 'clue', language: 'xal-clue', name: 'clues', records: 'xalclue.dat' },
  { kind: 'command', language: 'xal-command', name: 'commands', records: 'xalcommand.dat' },
  { kind: 'death', language: 'xal-death', name: 'deaths', records: 'xaldeath.dat' },
];

const languages = kinds.map((entry) => entry.language);

function languageOfKind(kind) {
  const found = kinds.find((entry) => entry.kind === kind);
  return found ? found.language : undefined;
}

function kindOfLanguage(language) {
  const found = kinds.find((entry) => entry.language === language);
  return found ? found.kind : undefined;
}

// The last part of a path, with either kind of slash.
function baseName(file) {
  return file.split(/[\\/]/).pop();
}

// The kind a file's own name tells: characters.txt, Talk.TXT, talk.csv ...
function kindOfFileName(file) {
  const base = baseName(file).toLowerCase();
  const dot = base.lastIndexOf('.');
  if (dot < 0) return undefined;
  const stem = base.slice(0, dot);
  const extension = base.slice(dot + 1);
  if (!['txt', 'csv', 'tsv'].includes(extension)) return undefined;
  const found = kinds.find((entry) => entry.name === stem);
  return found ? found.kind : undefined;
}

// The kind a record file's default name tells: xalTalk.dat ...
function kindOfRecordFile(file) {
  const found = kinds.find((entry) => entry.records === baseName(file).toLowerCase());
  return found ? found.kind : undefined;
}

function isExportName(file) {
  return /\.(csv|tsv)$/i.test(file);
}

// A glob that matches a name in any letter case: talk.txt -> [tT][aA][lL][kK].[tT][xX][tT].
function caseless(name) {
  return name.replace(/[a-z]/gi, (letter) => `[${letter.toLowerCase()}${letter.toUpperCase()}]`);
}

// Every conventional table name, for the file watcher and the folder check.
function tableGlob() {
  const names = kinds.map((entry) => caseless(entry.name)).join(',');
  return `**/{${names}}.${caseless('txt')}`;
}

function exportGlob() {
  const names = kinds.map((entry) => caseless(entry.name)).join(',');
  return `**/{${names}}.{${caseless('csv')},${caseless('tsv')}}`;
}

module.exports = {
  kinds,
  languages,
  languageOfKind,
  kindOfLanguage,
  kindOfFileName,
  kindOfRecordFile,
  isExportName,
  caseless,
  tableGlob,
  exportGlob,
};
