// The page in headless Chromium against the native program: the same tree
// and the same keys give the same screen and the same drive C:, the zip
// the page downloads included. Environment: GLYPHARY_PAGE_DIR (the page,
// build-web/page), GLYPHARY_BINARY (the native glyphary), CHROMIUM
// (default /usr/bin/chromium).
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, mkdir, readdir, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';
import { deflateRawSync } from 'node:zlib';

import puppeteer from 'puppeteer-core';

import { serve } from '../../palmtop/web/serve.mjs';
import { readZip, writeZip } from '../../palmtop/web/page/zip.js';
import { zipOf } from './zip_builder.mjs';

const pageDir = process.env.GLYPHARY_PAGE_DIR;
const glyphary = process.env.GLYPHARY_BINARY;
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';

let server;
let browser;
let scratch;

before(async () => {
  assert.ok(pageDir && glyphary, 'GLYPHARY_PAGE_DIR and GLYPHARY_BINARY name the page and the native program');
  server = await serve(pageDir);
  const asRoot = process.getuid?.() === 0;
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: asRoot ? ['--no-sandbox'] : [] });
  scratch = await mkdtemp(join(tmpdir(), 'glyphary-web-'));
});

after(async () => {
  await browser?.close();
  server?.close();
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

async function writeTree(directory, entries) {
  await mkdir(directory, { recursive: true });
  for (const entry of entries) {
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

// The native program on `directory` with the key script; its screen as P4 rows.
async function runNative(directory, script) {
  const screen = join(scratch, `native-${Date.now()}-${Math.random()}.pbm`);
  const keys = `${screen}.keys`;
  await writeFile(keys, script);
  const status = await promisify(execFile)(glyphary, ['--no-config', '--keys', keys, '--screen', screen, directory], {
    env: { ...process.env, HOME: scratch, XDG_CONFIG_HOME: scratch },
  }).then(() => 0, (error) => error.code);
  assert.equal(status, 3, 'the native run waits for a key after the script');
  const pbm = await readFile(screen);
  const header = pbm.indexOf('\n', pbm.indexOf('\n') + 1) + 1; // "P4\n640 200\n"
  return pbm.subarray(header);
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

// The page's keys for the key script's tokens.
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

function assertSameScreen(shown, native) {
  const row = [...Array(200).keys()].find((y) => !shown.subarray(y * 80, y * 80 + 80).equals(native.subarray(y * 80, y * 80 + 80)));
  assert.equal(row, undefined, `the canvas differs from the native screen from row ${row} on`);
}

// A page of its own: a browser context of its own keeps no other test's drive.
async function newPage() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('close', () => context.close());
  return page;
}

async function openPage(zipPath) {
  const page = await newPage();
  page.on('pageerror', (error) => assert.fail(`the page failed: ${error.message}`));
  await page.goto(server.url);
  const input = await page.$('#load-zip');
  await input.uploadFile(zipPath);
  await waitForState(page, 'running');
  return page;
}

// Clicks Download and reads the zip it saves.
async function downloadedZip(page, folder) {
  await mkdir(folder, { recursive: true });
  await page.browserContext().setDownloadBehavior({ policy: 'allow', downloadPath: folder });
  await page.click('#download');
  for (let tries = 0; tries < 500; tries++) {
    const names = (await readdir(folder)).filter((name) => !name.endsWith('.crdownload'));
    if (names.length) return readZip(new Uint8Array(await readFile(join(folder, names[0]))));
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  throw new Error('no download within 10 s');
}

const tree = { 'A.ICN': icon(0x11), 'B.ICN': icon(0x22), 'EMPTY/': true, 'SUB/': true, 'SUB/C.ICN': icon(0x33) };

// Each case: the keys from power-on, run natively and in the page (the
// page's own where they differ).
const cases = [
  ['the start screen', ''],
  ['the Files pane', 'Tab Tab'],
  ['rename', 'Tab Tab F4 "NEW.ICN" Enter'],
  ['delete', 'Tab Tab F5 F8'],
  ['copy into a folder', 'Tab Tab F6 Enter F8'],
  ['move into a folder', 'Tab Tab F3 Enter F8'],
  ['the menu by F11', 'Tab Tab Menu'],
  ['the menu by Alt alone', 'Tab Tab Menu', 'Tab Tab Alt'],
  ['typed characters', 'Tab Tab F4 "b\u00e9" Enter'],
  ['Shift-Tab', 'Tab Tab S-Tab'],
];

for (const [what, script, pageScript = script] of cases) {
  test(`as natively: ${what}`, async () => {
    const folder = join(scratch, what.replace(/\W+/g, '-'));
    const entries = entriesOf(tree);
    await writeTree(join(folder, 'native'), entries);
    const zipPath = join(folder, 'c.zip');
    await writeFile(zipPath, writeZip(entries));
    const nativeScreen = await runNative(join(folder, 'native'), script);

    const page = await openPage(zipPath);
    await typeScript(page, pageScript);
    assertSameScreen(await canvasRows(page), nativeScreen);
    const downloaded = await downloadedZip(page, join(folder, 'download'));
    assert.deepEqual(treeOfEntries(downloaded), await treeOf(join(folder, 'native')));
    await page.close();
  });
}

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
  const goodZip = join(scratch, 'good.zip');
  await writeFile(goodZip, writeZip(entriesOf(tree)));
  const page = await openPage(goodZip);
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
  const downloaded = await downloadedZip(page, join(scratch, 'hostile-download'));
  assert.deepEqual(treeOfEntries(downloaded), treeOfEntries(entriesOf(tree)));
  await page.close();
});

test('the power switch turns the palmtop off and on again, drive C: kept', async () => {
  const zipPath = join(scratch, 'power.zip');
  await writeFile(zipPath, writeZip(entriesOf(tree)));
  const page = await openPage(zipPath);
  await typeScript(page, 'Tab Tab F5 F8');
  await page.click('#power');
  await waitForState(page, 'off');
  await page.waitForFunction(() => document.body.dataset.kept === 'yes', kPolling);
  await page.click('#power');
  await waitForState(page, 'running');
  const downloaded = await downloadedZip(page, join(scratch, 'power-download'));
  assert.equal(treeOfEntries(downloaded)['A.ICN'], undefined, 'the file deleted before power-off stays deleted');
  assert.ok(treeOfEntries(downloaded)['B.ICN']);
  await page.close();
});

test('a reload finds drive C: as the browser kept it', async () => {
  const zipPath = join(scratch, 'reload.zip');
  await writeFile(zipPath, writeZip(entriesOf(tree)));
  const page = await openPage(zipPath);
  await typeScript(page, 'Tab Tab F4 "KEPT.ICN" Enter');
  assert.equal(await page.evaluate(() => document.body.dataset.kept), 'yes');
  await page.reload();
  await waitForState(page, 'running');
  const kept = treeOfEntries(await downloadedZip(page, join(scratch, 'reload-download')));
  assert.deepEqual(Object.keys(kept), ['B.ICN', 'EMPTY/', 'KEPT.ICN', 'SUB/', 'SUB/C.ICN']);
  assert.deepEqual(kept['KEPT.ICN'], icon(0x11));
  await page.close();
});

test('a local folder as C:: changes written back, another program\'s change not overwritten', async () => {
  const page = await newPage();
  // The folder picker stands in for the user's choice: a folder of the origin's own storage.
  await page.evaluateOnNewDocument(() => {
    window.showDirectoryPicker = async () => (await navigator.storage.getDirectory()).getDirectoryHandle('picked', { create: true });
  });
  await page.goto(server.url);
  const folderFiles = () =>
    page.evaluate(async () => {
      const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle('picked', { create: true });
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
  await waitForState(page, 'running');

  await typeScript(page, 'Tab Tab F4 "NEW.ICN" Enter');
  assert.deepEqual(await folderFiles(), { 'B.ICN': 0x22, 'NEW.ICN': 0x11 });
  assert.equal(await page.evaluate(() => document.body.dataset.kept), 'yes');

  await new Promise((resolve) => setTimeout(resolve, 5)); // another lastModified
  await writeInFolder('B.ICN', 0x77); // another program's change
  await typeScript(page, 'F5 F8'); // deletes B.ICN, under the bar
  assert.deepEqual(await folderFiles(), { 'B.ICN': 0x77, 'NEW.ICN': 0x11 });
  assert.equal(await page.evaluate(() => document.body.dataset.kept), 'no');
  assert.match(await page.$eval('#message', (element) => element.textContent), /Another program changed B\.ICN/);
  await page.close();
});

test('with the sound off, a beep is seen: a flash, then the screen as it was', async () => {
  const folder = join(scratch, 'beep');
  const entries = entriesOf(tree);
  await writeTree(join(folder, 'native'), entries);
  await writeFile(join(folder, 'c.zip'), writeZip(entries));
  const script = 'Tab Tab F4 "B.ICN" Enter'; // a name that exists: the refusal box, with its beep
  const nativeScreen = await runNative(join(folder, 'native'), script);
  const page = await openPage(join(folder, 'c.zip'));
  await page.click('#sound');
  await page.focus('#screen');
  await typeScript(page, script);
  assert.equal(await page.evaluate(() => document.body.dataset.flashes), '1');
  await page.waitForFunction(() => document.body.dataset.flashing === 'no', kPolling);
  assertSameScreen(await canvasRows(page), nativeScreen);
  await page.close();
});
