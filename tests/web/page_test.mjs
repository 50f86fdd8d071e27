// The page in headless Chromium against the native program: the same
// trees and the same keys give the same screen and the same drives, the
// zips the page downloads included; each change is written through to
// where the drive's files live, and one that cannot be is refused by the
// program as the native program refuses a change on a write-protected
// drive. Environment: GLYPHARY_PAGE_DIR (the page, build-web/page),
// GLYPHARY_BINARY (the native glyphary), CHROMIUM (default
// /usr/bin/chromium).
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, mkdir, readdir, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { deflateRawSync } from 'node:zlib';

import { readZip, writeZip } from '../../palmtop/web/page/zip.js';
import { startBrowser } from './browser.mjs';
import { zipOf } from './zip_builder.mjs';

const glyphary = process.env.GLYPHARY_BINARY;

let browser;
let scratch;

before(async () => {
  assert.ok(glyphary, 'GLYPHARY_BINARY names the native program');
  browser = await startBrowser();
  scratch = await mkdtemp(join(tmpdir(), 'glyphary-web-'));
});

after(async () => {
  await browser?.close();
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

// A 44 x 32 icon file whose rows are all `row`.
function icon(row) {
  return new Uint8Array([1, 0, 1, 0, 44, 0, 32, 0, ...new Array(32 * 6).fill(row)]);
}

// A tree as zip entries: "NAME/" a folder, else a file of the given bytes.
function entriesOf(tree) {
  return Object.entries(tree).map(([name, data]) =>
    name.endsWith('/') ? { path: name.slice(0, -1).split('/'), directory: true } : { path: name.split('/'), directory: false, data },
  );
}

async function writeTree(directory, tree) {
  await mkdir(directory, { recursive: true });
  for (const entry of entriesOf(tree)) {
    const path = join(directory, ...entry.path);
    if (entry.directory) await mkdir(path, { recursive: true });
    else await writeFile(path, entry.data);
  }
}

// A folder as { "NAME/": true, "NAME": bytes }, dot files left out.
async function treeOf(directory, prefix = '') {
  const tree = {};
  for (const name of (await readdir(directory)).sort()) {
    if (name.startsWith('.')) continue;
    const path = join(directory, name);
    if ((await stat(path)).isDirectory()) Object.assign(tree, { [`${prefix}${name}/`]: true }, await treeOf(path, `${prefix}${name}/`));
    else tree[prefix + name] = new Uint8Array(await readFile(path));
  }
  return tree;
}

function treeOfEntries(entries) {
  const tree = {};
  for (const entry of [...entries].sort((a, b) => (a.path.join('/') < b.path.join('/') ? -1 : 1))) {
    tree[entry.path.join('/') + (entry.directory ? '/' : '')] = entry.directory ? true : new Uint8Array(entry.data);
  }
  return tree;
}

// The native program on the drives ({ C: { tree, readOnly } ...}, each
// written to a folder of `folder`) with the key script; its screen as P4
// rows, and each drive's folder as a tree.
async function runNative(folder, drives, script) {
  const args = ['--no-config'];
  for (const [letter, { tree, readOnly }] of Object.entries(drives)) {
    await writeTree(join(folder, letter), tree);
    args.push('--drive', `${letter}=${join(folder, letter)}${readOnly ? ',ro' : ''}`);
  }
  if (!drives.C) args.push('--start', `${Object.keys(drives)[0]}:\\`);
  const screen = join(folder, 'native.pbm');
  await writeFile(`${screen}.keys`, script);
  const status = await promisify(execFile)(glyphary, [...args, '--keys', `${screen}.keys`, '--screen', screen], {
    env: { ...process.env, HOME: scratch, XDG_CONFIG_HOME: scratch },
  }).then(() => 0, (error) => error.code);
  assert.equal(status, 3, 'the native run waits for a key after the script');
  const pbm = await readFile(screen);
  const header = pbm.indexOf('\n', pbm.indexOf('\n') + 1) + 1; // "P4\n640 200\n"
  const trees = {};
  for (const letter of Object.keys(drives)) trees[letter] = await treeOf(join(folder, letter));
  return { screen: pbm.subarray(header), trees };
}

// Polled on a timer: a page in the background gets no animation frames.
const kPolling = { polling: 20 };

function waitForState(page, state) {
  return page.waitForFunction((wanted) => document.body.dataset.state === wanted, kPolling, state);
}

// A character as a keyboard whose layout has its key types it (puppeteer
// knows only the US layout's).
async function typeCharacter(page, character) {
  if (character >= ' ' && character <= '~') return page.keyboard.type(character);
  const session = await page.createCDPSession();
  await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key: character, text: character });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: character });
  await session.detach();
}

// The page's keys for the key script's tokens, each waited for: the
// program takes it and waits for the next.
async function typeScript(page, script) {
  const presses = { Menu: 'F11', Esc: 'Escape', BS: 'Backspace', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight' };
  for (const token of script.match(/"[^"]*"|\S+/g) ?? []) {
    const text = token.startsWith('"') ? token.slice(1, -1) : null;
    const waits = Number(await page.evaluate(() => document.body.dataset.keyWaits));
    if (text !== null) {
      for (const character of text) await typeCharacter(page, character);
    } else if (token === 'S-Tab') {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
    } else {
      await page.keyboard.press(presses[token] ?? token);
    }
    const typed = text === null ? 1 : [...text].length;
    await page.waitForFunction((n) => Number(document.body.dataset.keyWaits) >= n, kPolling, waits + typed);
  }
}

// The canvas as P4 rows: 1 where it shows ink.
async function canvasRows(page) {
  const rows = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const out = new Array((canvas.width / 8) * canvas.height).fill(0);
    for (let i = 0; i < canvas.width * canvas.height; i++) {
      if (data[i * 4] === 0x1e) out[i >> 3] |= 0x80 >> (i & 7);
    }
    return out;
  });
  return Buffer.from(rows);
}

// The canvas against the native screen, once no beep shows as a flash.
async function assertSameScreen(page, native) {
  await page.waitForFunction(() => document.body.dataset.flashing !== 'yes', kPolling);
  const shown = await canvasRows(page);
  const row = [...Array(200).keys()].find((y) => !shown.subarray(y * 80, y * 80 + 80).equals(native.subarray(y * 80, y * 80 + 80)));
  assert.equal(row, undefined, `the canvas differs from the native screen from row ${row} on`);
}

async function openPage() {
  const page = await browser.newPage();
  page.on('pageerror', (error) => assert.fail(`the page failed: ${error.message}`));
  await page.goto(browser.url);
  return page;
}

// Loads `tree` from a zip as drive `letter` (read-only if so ticked) and
// waits for the palmtop to run on it.
async function loadDrive(page, letter, tree, readOnly = false) {
  const low = letter.toLowerCase();
  if (readOnly !== (await page.$eval(`#read-only-${low}`, (box) => box.checked))) await page.click(`#read-only-${low}`);
  const zipPath = join(scratch, `${Date.now()}-${Math.random()}.zip`);
  await writeFile(zipPath, writeZip(entriesOf(tree)));
  await (await page.$(letter === 'C' ? '#load-zip' : `#load-zip-${low}`)).uploadFile(zipPath);
  await page.waitForFunction((wanted) => document.getElementById('message').textContent.endsWith(wanted), kPolling,
    `is drive ${letter}:.`);
  await waitForState(page, 'running');
  await page.focus('#screen');
}

async function loadDrives(page, drives) {
  for (const [letter, { tree, readOnly }] of Object.entries(drives)) await loadDrive(page, letter, tree, readOnly);
}

// Clicks drive `letter`'s Download and reads the zip it saves.
async function downloadedTree(page, letter = 'C') {
  const folder = join(scratch, `download-${Date.now()}-${Math.random()}`);
  await mkdir(folder, { recursive: true });
  await page.browserContext().setDownloadBehavior({ policy: 'allow', downloadPath: folder });
  await page.click(letter === 'C' ? '#download' : `#download-${letter.toLowerCase()}`);
  for (let tries = 0; tries < 500; tries++) {
    const names = (await readdir(folder)).filter((name) => !name.endsWith('.crdownload'));
    if (names.length) return treeOfEntries(await readZip(new Uint8Array(await readFile(join(folder, names[0])))));
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  throw new Error('no download within 10 s');
}

const icons = { 'A.ICN': icon(0x11), 'B.ICN': icon(0x22), 'EMPTY/': true, 'SUB/': true, 'SUB/C.ICN': icon(0x33) };
// Host names that are no 8.3 names (one of more UTF-8 bytes than
// characters), a file that is no icon, folders within folders.
const longNames = {
  'A long name.ICN': icon(0x44),
  '\u00c9t\u00e9.ICN': icon(0x77),
  'lower.icn': icon(0x55),
  'NOTE.TXT': new TextEncoder().encode('not an icon'),
  'Deep/': true,
  'Deep/Deeper/': true,
  'Deep/Deeper/D.ICN': icon(0x66),
};

// Each case: the drives, the keys from power-on (run natively and in the
// page; the page's own where they differ).
const parity = [
  ['the start screen', { C: { tree: icons } }, ''],
  ['the Files pane', { C: { tree: icons } }, 'Tab Tab'],
  ['rename', { C: { tree: icons } }, 'Tab Tab F4 "NEW.ICN" Enter'],
  ['delete', { C: { tree: icons } }, 'Tab Tab F5 F8'],
  ['copy into a folder', { C: { tree: icons } }, 'Tab Tab F6 Enter F8'],
  ['move into a folder', { C: { tree: icons } }, 'Tab Tab F3 Enter F8'],
  ['the menu by F11', { C: { tree: icons } }, 'Tab Tab Menu'],
  ['the menu by Alt alone', { C: { tree: icons } }, 'Tab Tab Menu', 'Tab Tab Alt'],
  ['typed characters', { C: { tree: icons } }, 'Tab Tab F4 "b\u00e9" Enter'],
  ['Shift-Tab', { C: { tree: icons } }, 'Tab Tab S-Tab'],
  ['long host names, into a deep folder', { C: { tree: longNames } }, 'Tab Tab Tab Tab Enter Down Enter S-Tab S-Tab'],
  ['drive A: beside C:, its icon copied to C:', { A: { tree: longNames }, C: { tree: icons } },
    'Tab Tab Tab Up Up Enter S-Tab F6 S-Tab Down Down Enter F8'],
  ['a read-only drive refuses a delete', { A: { tree: icons, readOnly: true }, C: { tree: longNames } },
    'Tab Tab Tab Up Up Enter S-Tab F5 F8'],
  ['drive E: alone', { E: { tree: icons } }, 'Tab Tab F4 "E.ICN" Enter'],
  ['delete in a folder', { C: { tree: icons } }, 'Tab Tab Tab Tab Enter Down F5 F8'],
  ['the icon editor', { C: { tree: icons } }, 'Tab Tab Enter'],
  ['the icon editor, edited and saved', { C: { tree: icons } }, 'Tab Tab Enter " " Right "S" Down "I" F10 Esc'],
  ['the icon editor, edited, then Esc asks', { C: { tree: icons } }, 'Tab Tab Enter " " Esc'],
  ['rename, then the icon editor on it', { C: { tree: icons } }, 'Tab Tab F4 "NEW.ICN" Enter Enter "E" F10 Esc'],
];

// Each case in a page of its own, a few at once.
const kAtOnce = { concurrency: 4 };

describe('as natively', kAtOnce, () => {
  for (const [what, drives, script, pageScript = script] of parity) {
    test(what, async () => {
      const native = await runNative(join(scratch, what.replace(/\W+/g, '-')), drives, script);
      const page = await openPage();
      await loadDrives(page, drives);
      await typeScript(page, pageScript);
      await assertSameScreen(page, native.screen);
      for (const letter of Object.keys(drives)) assert.deepEqual(await downloadedTree(page, letter), native.trees[letter], `drive ${letter}:`);
      await page.close();
    });
  }
});

// Each hostile zip, loaded over a running drive C:, is refused with its
// entry named, and the running drive stays as it was, none of the zip on it.
const hostileZips = [
  ['a name that climbs', [{ name: '../EVIL.ICN', data: icon(1) }], /"\.\.\/EVIL\.ICN": the name climbs out/],
  ['an absolute name', [{ name: '/EVIL.ICN', data: icon(1) }], /"\/EVIL\.ICN": an absolute name/],
  ['a NUL byte', [{ name: 'EVIL.ICN\0', data: icon(1) }], /a NUL byte/],
  ['two entries of one name', [{ name: 'X.ICN', data: icon(1) }, { name: 'X.ICN', data: icon(2) }], /"X\.ICN": a second entry/],
  ['a file and a folder of one name', [{ name: 'X', data: icon(1) }, { name: 'X/' }], /"X\/": a file and a folder/],
  ['a bad CRC, after good entries', [{ name: 'GOOD.ICN', data: icon(1) }, { name: 'BAD.ICN', data: icon(2), crc: 7 }], /"BAD\.ICN": a bad CRC/],
  ['a bomb', [{ name: 'BOMB', raw: deflateRawSync(new Uint8Array(1 << 20)), method: 8, size: 10 }], /"BOMB": its data does not inflate/],
  ['encryption', [{ name: 'X.ICN', data: icon(1), flags: 1 }], /"X\.ICN": encrypted/],
];

test('hostile zips are refused by name, and nothing of them is loaded', async () => {
  const page = await openPage();
  await loadDrive(page, 'C', icons);
  for (const [what, entries, message] of hostileZips) {
    const zipPath = join(scratch, `hostile-${what.replace(/\W+/g, '-')}.zip`);
    await writeFile(zipPath, zipOf(entries));
    await page.evaluate(() => {
      document.getElementById('message').textContent = '';
    });
    await (await page.$('#load-zip')).uploadFile(zipPath);
    await page.waitForFunction(() => document.getElementById('message').textContent !== '', kPolling);
    assert.match(await page.$eval('#message', (element) => element.textContent), message, what);
  }
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
  assert.deepEqual(await downloadedTree(page), icons);
  await page.close();
});

test('the power switch turns the palmtop off and on again, drive C: kept', async () => {
  const page = await openPage();
  await loadDrive(page, 'C', icons);
  await typeScript(page, 'Tab Tab F5 F8');
  await page.click('#power');
  await waitForState(page, 'off');
  assert.equal(await page.evaluate(() => document.body.dataset.kept), 'yes');
  await page.click('#power');
  await waitForState(page, 'running');
  const { 'A.ICN': deleted, ...rest } = icons;
  assert.equal(deleted.length, 200);
  assert.deepEqual(await downloadedTree(page), rest, 'the file deleted before power-off stays deleted');
  await page.close();
});

test('each file command is kept in the browser as it is made: a reload finds the drives as natively', async () => {
  const drives = { A: { tree: longNames, readOnly: true }, C: { tree: icons } };
  // A.ICN renamed KEPT.ICN, B.ICN copied into SUB, that copy moved into EMPTY and deleted there.
  const script = 'Tab Tab F4 "KEPT.ICN" Enter F6 Down Enter F8 F3 Enter Enter F8 F5 F8';
  const native = await runNative(join(scratch, 'reload'), drives, script);
  const page = await openPage();
  await loadDrives(page, drives);
  await typeScript(page, script);
  await page.reload();
  await waitForState(page, 'running');
  assert.equal(await page.evaluate(() => document.body.dataset.kept), 'yes');
  assert.equal(await page.$eval('#read-only-a', (box) => box.checked), true, 'A: stays read-only');
  for (const letter of Object.keys(drives)) assert.deepEqual(await downloadedTree(page, letter), native.trees[letter], `drive ${letter}:`);
  await page.close();
});

test('a drive removed is gone from the palmtop and from the browser', async () => {
  const page = await openPage();
  await loadDrives(page, { A: { tree: longNames }, C: { tree: icons } });
  await page.click('#remove-a');
  await page.waitForFunction(() => document.getElementById('message').textContent === 'Drive A: is removed.', kPolling);
  await waitForState(page, 'running');
  const native = await runNative(join(scratch, 'removed'), { C: { tree: icons } }, 'Tab Tab Tab Up Up Enter');
  await page.focus('#screen');
  await typeScript(page, 'Tab Tab Tab Up Up Enter'); // A: is not there: a beep, and the drive stays C:
  await assertSameScreen(page, native.screen);
  await page.reload();
  await waitForState(page, 'running');
  assert.equal(await page.$eval('#drives tr[data-drive="A"]', (row) => row.classList.contains('loaded')), false);
  assert.deepEqual(await downloadedTree(page), icons);
  await page.close();
});

// What the page's store meets, made to fail in the page (a full quota, a
// permission taken back), and the change that meets it: the program shows
// the refusal box the native program shows for the same DOS error, here
// on a write-protected drive or for a name that exists, and the drive,
// kept or downloaded, is as it was.
const storeFailures = [
  ['a full quota refuses a copy', 'FileSystemWritableFileStream', 'close', 'QuotaExceededError', 'Tab Tab F6 Enter F8',
    { readOnly: true }],
  ['a permission taken back refuses a delete', 'FileSystemDirectoryHandle', 'removeEntry', 'NotAllowedError', 'Tab Tab F5 F8',
    { readOnly: true }],
  ['a permission taken back refuses a rename', 'FileSystemFileHandle', 'move', 'NotAllowedError', 'Tab Tab F4 "NEW.ICN" Enter',
    { script: 'Tab Tab F4 "B.ICN" Enter' }],
];

describe('a change the browser cannot keep is refused by the program', kAtOnce, () => {
  for (const [what, type, method, error, script, native] of storeFailures) {
    test(what, async () => {
      const { screen } = await runNative(join(scratch, what.replace(/\W+/g, '-')), { C: { tree: icons, readOnly: native.readOnly } },
        native.script ?? script);
      const page = await openPage();
      await loadDrive(page, 'C', icons);
      await page.waitForFunction(() => document.body.dataset.kept === 'yes', kPolling);
      await page.evaluate((typeName, methodName, name) => {
        window[typeName].prototype[methodName] = () => Promise.reject(new DOMException('refused', name));
      }, type, method, error);
      await typeScript(page, script);
      await assertSameScreen(page, screen);
      assert.match(await page.$eval('#message', (element) => element.textContent), /Drive C: could not keep a change \(refused\)/);
      assert.deepEqual(await downloadedTree(page), icons);
      await page.reload();
      await waitForState(page, 'running');
      assert.deepEqual(await downloadedTree(page), icons, 'the kept drive');
      await page.close();
    });
  }
});

test('a folder picked to copy in is drive C:, kept, as natively', async () => {
  const tree = { 'A.ICN': icon(0x11), 'SUB/': true, 'SUB/DEEP/': true, 'SUB/DEEP/C.ICN': icon(0x33) }; // no empty folder: the input lists files
  const script = 'Tab Tab F4 "NEW.ICN" Enter';
  const native = await runNative(join(scratch, 'picked'), { C: { tree } }, script);
  const page = await openPage();
  await writeTree(join(scratch, 'picked-folder', 'icons'), tree);
  await (await page.$('#load-folder')).uploadFile(join(scratch, 'picked-folder', 'icons'));
  await page.waitForFunction(() => document.getElementById('message').textContent === 'icons is drive C:.', kPolling);
  await waitForState(page, 'running');
  await page.focus('#screen');
  await typeScript(page, script);
  await assertSameScreen(page, native.screen);
  await page.reload();
  await waitForState(page, 'running');
  assert.deepEqual(await downloadedTree(page), native.trees.C);
  await page.close();
});

test('a local folder as C:: each change written at once, one over another program\'s refused by the program', async () => {
  const page = await openPage();
  // The folder picker stands in for the user's choice: a folder of the origin's own storage, the same API.
  await page.evaluate(() => {
    window.showDirectoryPicker = async () => (await navigator.storage.getDirectory()).getDirectoryHandle('picked', { create: true });
  });
  const folderFiles = () =>
    page.evaluate(async () => {
      const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle('picked');
      const files = {};
      for await (const [name, handle] of folder.entries()) files[name] = [...new Uint8Array(await (await handle.getFile()).arrayBuffer())][8];
      return files;
    });
  const writeInFolder = (name, row) =>
    page.evaluate(async (file, byte) => {
      const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle('picked', { create: true });
      const writable = await (await folder.getFileHandle(file, { create: true })).createWritable();
      await writable.write(new Uint8Array([1, 0, 1, 0, 44, 0, 32, 0, ...new Array(192).fill(byte)]));
      await writable.close();
    }, name, row);
  await writeInFolder('A.ICN', 0x11);
  await writeInFolder('B.ICN', 0x22);
  await page.click('#open-folder');
  await page.waitForFunction(() => document.getElementById('message').textContent.endsWith('is drive C:.'), kPolling);
  await waitForState(page, 'running');
  await page.focus('#screen');

  await typeScript(page, 'Tab Tab F4 "NEW.ICN" Enter');
  assert.deepEqual(await folderFiles(), { 'B.ICN': 0x22, 'NEW.ICN': 0x11 });

  await new Promise((resolve) => setTimeout(resolve, 5)); // another lastModified
  await writeInFolder('B.ICN', 0x77); // another program's change
  const script = 'Tab Tab F5 F8'; // B.ICN, first in the list
  const native = await runNative(join(scratch, 'folder'), { C: { tree: { 'B.ICN': icon(0x22), 'NEW.ICN': icon(0x11) }, readOnly: true } }, script);
  await typeScript(page, 'F5 F8');
  await assertSameScreen(page, native.screen);
  assert.deepEqual(await folderFiles(), { 'B.ICN': 0x77, 'NEW.ICN': 0x11 });
  assert.match(await page.$eval('#message', (element) => element.textContent), /Another program changed B\.ICN in the folder picked/);
  await page.close();
});

test('with the sound off, a beep is seen: a flash, then the screen as it was', async () => {
  const script = 'Tab Tab F4 "B.ICN" Enter'; // a name that exists: the refusal box, with its beep
  const native = await runNative(join(scratch, 'beep'), { C: { tree: icons } }, script);
  const page = await openPage();
  await page.click('#sound');
  await loadDrive(page, 'C', icons);
  await typeScript(page, script);
  assert.equal(await page.evaluate(() => document.body.dataset.flashes), '1');
  await page.waitForFunction(() => document.body.dataset.flashing === 'no', kPolling);
  await assertSameScreen(page, native.screen);
  await page.close();
});
