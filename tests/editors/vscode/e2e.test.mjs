// What a designer sees in a real VS Code with the extension: the tables keep
// their tabs (restored editors too) and every byte not edited, a mistake typed
// shows in the Problems panel, hover, a definition in another table, a quick
// fix. Drives code-server from headless Chromium; a screenshot per step.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const codeServer = path.join(here, 'node_modules', '.bin', 'code-server');
const work = process.env.XAL_WORK;
const artefacts = process.env.XAL_ARTEFACTS;
const game = path.join(work, 'game');
const processes = [];
let browser;
let page;
let shot = 0;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

// Starts a program and resolves with the first match of `pattern` in what it prints.
function startWaiting(program, args, pattern, env) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
    processes.push(child);
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`${path.basename(program)} did not start: ${seen.slice(-2000)}`)), 120000);
    const listen = (chunk) => {
      seen += chunk.toString();
      const match = pattern.exec(seen);
      if (match) {
        clearTimeout(timer);
        resolve(match);
      }
    };
    child.stdout.on('data', listen);
    child.stderr.on('data', listen);
    child.on('exit', (code) => reject(new Error(`${path.basename(program)} ended (${code}): ${seen.slice(-2000)}`)));
  });
}

// The tables: the example game, and one table each as a Windows spreadsheet,
// an editor with a byte order mark and an old DOS editor leave them.
function layTables() {
  fs.mkdirSync(game, { recursive: true });
  for (const name of fs.readdirSync(process.env.XAL_EXAMPLES)) {
    if (name.endsWith('.txt')) fs.copyFileSync(path.join(process.env.XAL_EXAMPLES, name), path.join(game, name));
  }
  const deaths = fs.readFileSync(path.join(game, 'deaths.txt'));
  fs.mkdirSync(path.join(game, 'cp1252'));
  fs.writeFileSync(path.join(game, 'cp1252', 'deaths.txt'), Buffer.concat([
    Buffer.from('1\tCaf'), Buffer.from([0xe9]), Buffer.from(' au lait, '), Buffer.from([0x93]), Buffer.from('poisoned'),
    Buffer.from([0x94]), Buffer.from(' '), Buffer.from([0x97]), Buffer.from(' no: just cold.\n'),
    Buffer.from('2\tThe stairs.\nEND OF FILE\t'),
  ]));
  fs.mkdirSync(path.join(game, 'sheet'));
  fs.writeFileSync(path.join(game, 'sheet', 'talk.csv'),
    'identifier,sequence number,first reference,second reference,details\r\n' +
    'HELLO,1,ALAQUA,0,"Good evening, ""inspector""."\r\nHELO,2,ALAQUA,0,Mind the mud.\r\n');
  fs.mkdirSync(path.join(game, 'bom'));
  fs.writeFileSync(path.join(game, 'bom', 'deaths.txt'), Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), deaths]));
  fs.mkdirSync(path.join(game, 'crlf'));
  fs.writeFileSync(path.join(game, 'crlf', 'deaths.txt'), Buffer.from(deaths.toString('latin1').replace(/\n/g, '\r\n'), 'latin1'));
}

let settingsFile;
function writeSettings(userData, program = process.env.XAL_XALEDIT) {
  fs.mkdirSync(path.join(userData, 'User'), { recursive: true });
  settingsFile = path.join(userData, 'User', 'settings.json');
  fs.writeFileSync(settingsFile, JSON.stringify({
    'xaledit.path': program,
    'files.autoSave': 'off',
    'workbench.startupEditor': 'none',
    'workbench.tips.enabled': false,
    'security.workspace.trust.enabled': false,
    'extensions.autoCheckUpdates': false,
    'extensions.autoUpdate': false,
    'update.mode': 'none',
    'telemetry.telemetryLevel': 'off',
    'editor.hover.delay': 100,
    'xaledit.tableNames': { '**/talk-*.txt': 'talk' },
  }, null, 2));
}

async function screenshot(name) {
  shot++;
  await page.screenshot({ path: path.join(artefacts, `${String(shot).padStart(2, '0')}-${name}.png`) });
}

async function chord(modifiers, key) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
}

async function waitForText(selector, wanted, timeout = 60000) {
  await page.waitForFunction(
    (css, text) => [...document.querySelectorAll(css)].some((node) => node.textContent.includes(text)),
    { timeout, polling: 250 }, selector, wanted,
  );
}

async function statusBarText() {
  return page.$$eval('.statusbar-item', (items) => items.map((item) => item.textContent.trim()).join(' | '));
}

// Byte-exact, with the first difference shown in a few readable bytes.
function assertSameBytes(actual, expected, what) {
  if (actual.equals(expected)) return;
  let at = 0;
  while (at < actual.length && at < expected.length && actual[at] === expected[at]) at++;
  const around = (buffer) => JSON.stringify(buffer.subarray(Math.max(at - 16, 0), at + 16).toString('latin1'));
  assert.fail(`${what}: the bytes differ from offset ${at}: ${around(actual)} instead of ${around(expected)}`);
}

async function openFile(relative, { text = true } = {}) {
  // The file list follows the typing: wait for the wanted file, in its folder, at the top.
  // Quick open searches a list it may have cached before the file was written (a
  // build task's record file): when the file is not there, it is opened afresh.
  const folder = path.dirname(relative);
  for (let attempt = 1; ; attempt++) {
    await chord(['Control'], 'KeyP');
    await page.waitForSelector('.quick-input-widget input', { visible: true });
    await page.keyboard.type(relative);
    try {
      await page.waitForFunction(
        (name, dir) => [...document.querySelectorAll('.quick-input-list .monaco-list-row.focused')].some((row) =>
          row.textContent.includes(name) && (dir === '.' || row.textContent.includes(dir))),
        { timeout: 20000, polling: 250 }, path.basename(relative), folder,
      );
      break;
    } catch (error) {
      if (attempt === 3) throw error;
      await page.keyboard.press('Escape');
      await pause(1000);
    }
  }
  await page.keyboard.press('Enter');
  await page.waitForFunction(
    (name) => [...document.querySelectorAll('.tab.active')].some((tab) => tab.textContent.includes(name)),
    { timeout: 60000 }, path.basename(relative),
  );
  if (text) await page.waitForSelector('.editor-instance .monaco-editor.focused', { timeout: 60000 });
}

async function waitForActiveTab(name, timeout = 60000) {
  await page.waitForFunction(
    (wanted) => [...document.querySelectorAll('.tab.active')].some((tab) => tab.textContent.includes(wanted)),
    { timeout, polling: 250 }, name,
  );
}

async function runCommand(title) {
  // A busy window can drop the key that opens the palette: it is pressed again.
  for (let attempt = 1; ; attempt++) {
    await page.keyboard.press('F1');
    try {
      await page.waitForSelector('.quick-input-widget input', { visible: true, timeout: 15000 });
      break;
    } catch (error) {
      if (attempt === 3) throw error;
      await page.keyboard.press('Escape');
      await pause(1000);
    }
  }
  await page.keyboard.type(title);
  await waitForText('.quick-input-list .monaco-list-row.focused', title);
  await page.keyboard.press('Enter');
}

async function goTo(lineColumn) {
  await chord(['Control'], 'KeyG');
  await page.waitForSelector('.quick-input-widget input', { visible: true });
  await page.keyboard.type(lineColumn);
  await page.keyboard.press('Enter');
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Saves the active editor, waits until its tab is clean and the file on disk
// differs from `before` and has stopped changing (a save may pass through an empty file).
async function saveAndRead(file, before) {
  await chord(['Control'], 'KeyS');
  await page.waitForFunction(() => !document.querySelector('.tab.active.dirty'), { timeout: 60000, polling: 100 });
  const deadline = Date.now() + 60000;
  let last = fs.readFileSync(file);
  while (Date.now() < deadline) {
    await pause(300);
    const now = fs.readFileSync(file);
    if (!now.equals(before) && now.equals(last)) return now;
    last = now;
  }
  return last;
}

// The table is back to what the waited-for tab bar shows for a table: tabs, not spaces.
async function waitForTabs() {
  await page.waitForFunction(
    () => [...document.querySelectorAll('.statusbar-item')].some((item) => /Tab Size/.test(item.textContent)),
    { timeout: 60000, polling: 250 },
  );
}

let userData;
before(async () => {
  layTables();
  userData = path.join(work, 'user-data');
  const extensions = path.join(work, 'extensions');
  writeSettings(userData);
  const home = path.join(work, 'home');
  fs.mkdirSync(home);
  const env = { HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'), XDG_DATA_HOME: path.join(home, '.local/share') };
  execFileSync(codeServer, ['--user-data-dir', userData, '--extensions-dir', extensions, '--install-extension', process.env.XAL_VSIX],
    { env: { ...process.env, ...env }, stdio: 'inherit', timeout: 180000 });
  const port = await freePort();
  await startWaiting(codeServer, [
    '--bind-addr', `127.0.0.1:${port}`, '--auth', 'none', '--disable-telemetry', '--disable-update-check',
    '--disable-workspace-trust', '--user-data-dir', userData, '--extensions-dir', extensions, game,
  ], /HTTP server listening on/, env);
  const flags = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', `--user-data-dir=${path.join(work, 'chromium')}`, '--remote-debugging-port=0',
    '--window-size=1400,900',
  ];
  // Chromium's sandbox cannot start as root; a designer's own account keeps it.
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const [, endpoint] = await startWaiting(process.env.XAL_CHROMIUM, [...flags, 'about:blank'], /DevTools listening on (ws:\S+)/, {});
  browser = await puppeteer.connect({ browserWSEndpoint: endpoint, defaultViewport: { width: 1400, height: 900 } });
  page = (await browser.pages())[0] || (await browser.newPage());
  await page.goto(`http://127.0.0.1:${port}/?folder=${encodeURIComponent(game)}`, { waitUntil: 'domcontentloaded' });
  await page.waitForSelector('.monaco-workbench .part.editor', { timeout: 120000 });
});

after(async () => {
  if (page) await screenshot('last').catch(() => {});
  if (browser) await browser.disconnect().catch(() => {});
  for (const child of processes) child.kill('SIGTERM');
});

test('a Tab typed in an editor restored with the window writes a tab', async () => {
  await openFile('talk.txt');
  await waitForTabs();
  // The window reloads as VS Code does it, keeping its open editors.
  const reloaded = page.waitForNavigation({ waitUntil: 'domcontentloaded', timeout: 120000 });
  await runCommand('Developer: Reload Window');
  await reloaded;
  await page.waitForFunction(
    () => [...document.querySelectorAll('.tab.active')].some((tab) => tab.textContent.includes('talk.txt')),
    { timeout: 120000 },
  );
  await page.waitForSelector('.editor-instance .monaco-editor .view-lines', { visible: true, timeout: 120000 });
  await page.click('.editor-instance .monaco-editor .view-lines');
  await waitForTabs();
  await screenshot('restored-editor');
  const file = path.join(game, 'talk.txt');
  const before = fs.readFileSync(file);
  await goTo('1');
  await page.keyboard.press('End');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Escape');
  const after = await saveAndRead(file, before);
  const lines = before.toString('latin1').split('\n');
  lines[0] += '\t';
  assertSameBytes(after, Buffer.from(lines.join('\n'), 'latin1'), `status bar: ${await statusBarText()}`);
  // Back as it was, for the next steps.
  await page.keyboard.press('Backspace');
  assertSameBytes(await saveAndRead(file, after), before, 'talk.txt after the tab is taken back');
});

test('a mistake typed shows in the Problems panel', async () => {
  await openFile('talk.txt');
  await goTo('3:4');
  await page.keyboard.type('L'); // HELLO -> HELLLO
  await chord(['Control', 'Shift'], 'KeyM');
  await waitForText('.markers-panel', "'HELLLO' in the identifier is no keyword");
  await screenshot('problems-panel');
  const file = path.join(game, 'talk.txt');
  const saved = await saveAndRead(file, fs.readFileSync(file));
  assert.equal(saved.toString('latin1').split('\n')[2].split('\t')[0], 'HELLLO');
});

test('the preferred quick fix mends the line', async () => {
  const file = path.join(game, 'talk.txt');
  await openFile('talk.txt');
  await goTo('3:2');
  const before = fs.readFileSync(file);
  await chord(['Control'], 'Period'); // Quick Fix...
  await waitForText('.action-widget', "Change 'HELLLO' to 'HELLO'");
  await screenshot('quick-fix-menu');
  await page.keyboard.press('Enter'); // the preferred fix comes first
  await page.waitForFunction(
    () => ![...document.querySelectorAll('.markers-panel')].some((node) => node.textContent.includes("'HELLLO'")),
    { timeout: 60000, polling: 250 },
  );
  await screenshot('quick-fix');
  const after = await saveAndRead(file, before);
  assertSameBytes(after, fs.readFileSync(path.join(process.env.XAL_EXAMPLES, 'talk.txt')), 'talk.txt after the fix');
});

test('hover shows what a reference becomes', async () => {
  await openFile('talk.txt');
  await goTo('3:10'); // in AMALIYA
  await chord(['Control'], 'KeyK');
  await chord(['Control'], 'KeyI');
  await waitForText('.monaco-hover', '0x0800');
  await screenshot('hover');
});

test("a Tab typed after a field brings the next column's completion", async () => {
  await page.keyboard.press('Escape');
  await openFile('talk.txt');
  await goTo('3:8'); // after HELLO, tab, 2: the first reference comes next
  await page.keyboard.press('Tab');
  await waitForText('.suggest-widget', 'ALAQUA');
  await screenshot('completion-after-tab');
  await page.keyboard.press('Escape');
  await chord(['Control'], 'KeyZ');
});

test('go to definition opens the character table', async () => {
  await page.keyboard.press('Escape');
  await openFile('talk.txt');
  await goTo('3:10');
  await page.keyboard.press('F12');
  await page.waitForFunction(
    () => [...document.querySelectorAll('.tab.active')].some((tab) => tab.textContent.includes('characters.txt')),
    { timeout: 60000 },
  );
  await screenshot('definition');
});

// Each table: its line 2 gets " Y" at its end; every other byte stays.
for (const [folder, describe] of [
  ['cp1252', 'a Windows-1252 table'],
  ['bom', 'a UTF-8 table with a byte order mark'],
  ['crlf', 'a table with CR LF line ends'],
]) {
  test(`${describe} is saved unchanged apart from the edited line`, async () => {
    const file = path.join(game, folder, 'deaths.txt');
    const before = fs.readFileSync(file);
    await openFile(`${folder}/deaths.txt`);
    await waitForTabs();
    await goTo('2');
    await page.keyboard.press('End');
    await page.keyboard.type(' Y');
    const after = await saveAndRead(file, before);
    await screenshot(`saved-${folder}`);
    const lineEnd = folder === 'crlf' ? '\r\n' : '\n';
    const lines = before.toString('latin1').split(lineEnd);
    lines[1] += ' Y';
    assertSameBytes(after, Buffer.from(lines.join(lineEnd), 'latin1'), `${folder}/deaths.txt`);
  });
}

test("a spreadsheet export's mistake is shown at its cell", async () => {
  await openFile('sheet/talk.csv');
  await chord(['Control', 'Shift'], 'KeyM');
  await page.waitForFunction(
    () => [...document.querySelectorAll('.markers-panel .monaco-list-row')].some((row) =>
      row.textContent.includes("'HELO' in the identifier is no keyword") && row.textContent.includes('[Ln 3, Col 1]')),
    { timeout: 60000, polling: 250 },
  );
  await screenshot('export-cell');
});

test('a table under another name is claimed through xaledit.tableNames', async () => {
  await openFile('talk-mistakes.txt');
  await page.waitForFunction(
    () => [...document.querySelectorAll('.statusbar-item')].some((item) => item.textContent.includes('XalEdit Talk')),
    { timeout: 60000, polling: 250 },
  );
  await chord(['Control', 'Shift'], 'KeyM');
  await page.waitForFunction(
    () => [...document.querySelectorAll('.markers-panel .monaco-list-row')].some((row) =>
      row.textContent.includes("'HELO' in the identifier is no keyword") && row.textContent.includes('[Ln 2, Col 1]')),
    { timeout: 60000, polling: 250 },
  );
  await screenshot('claimed-name');
});

test('XalEdit: Build runs xaledit build as a task and writes the record files', async () => {
  const records = path.join(game, 'xalTalk.dat');
  assert.equal(fs.existsSync(records), false);
  await runCommand('XalEdit: Build');
  const deadline = Date.now() + 60000;
  while (!fs.existsSync(records) && Date.now() < deadline) await pause(250);
  await screenshot('build-task');
  assert.ok(fs.existsSync(records), 'xalTalk.dat written beside talk.txt');
});

test('XalEdit: Decode record file opens the table read-only', async () => {
  await openFile('xalTalk.dat', { text: false });
  await page.click('.tab.active');
  try {
    await runCommand('XalEdit: Decode record file');
    await waitForActiveTab('xalTalk.dat (decoded)');
  } finally {
    await screenshot('decode');
  }
  await waitForText('.editor-instance .view-lines', 'Greyfen');
  const first = () => page.$eval('.editor-instance .view-line', (line) => line.textContent);
  const before = await first();
  await page.keyboard.press('Home');
  await page.keyboard.type('Z');
  await pause(500);
  assert.equal(await first(), before, 'typing changes nothing');
  assert.ok(before.startsWith('INIT'), before);
});

// Types VALUE into the one setting that the Settings editor shows.
async function typeSetting(value) {
  const input = '.settings-editor .setting-item-contents input';
  await page.waitForSelector(input, { visible: true, timeout: 60000 });
  await page.click(input);
  await chord(['Control'], 'KeyA');
  await page.keyboard.type(value);
  await page.keyboard.press('Tab');
}

async function clickButton(container, label) {
  await page.waitForFunction(
    (css, text) => [...document.querySelectorAll(`${css} .monaco-button`)].some((button) => button.textContent.trim() === text),
    { timeout: 60000, polling: 250 }, container, label,
  );
  await page.evaluate((css, text) => {
    [...document.querySelectorAll(`${css} .monaco-button`)].find((button) => button.textContent.trim() === text).click();
  }, container, label);
}

test('a wrong xaledit.path is named with its remedy, and mending the setting restarts the server', async () => {
  await runCommand('Preferences: Open User Settings');
  await page.waitForSelector('.settings-editor', { visible: true, timeout: 60000 });
  await page.keyboard.type('xaledit.path');
  await waitForText('.settings-editor', '1 Setting Found');
  await typeSetting(path.join(work, 'no-such-xaledit'));
  await waitForText('.notifications-toasts', 'xaledit was not found: install it or set xaledit.path');
  await screenshot('not-found');
  await clickButton('.notifications-toasts', 'Open Setting');
  await waitForText('.settings-editor', '1 Setting Found');
  await typeSetting(process.env.XAL_XALEDIT);
  // The server is back: a new mistake is reported.
  await openFile('talk.txt');
  await goTo('5:2');
  await page.keyboard.type('Q');
  await waitForText('.markers-panel', 'GQOODBYE');
  await screenshot('restarted');
  await chord(['Control'], 'KeyZ');
});
