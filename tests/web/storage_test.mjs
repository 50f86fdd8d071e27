// The page's stores (storage.js) in headless Chromium, where OPFS is: a
// local folder refuses each change over another program's, and a drive
// kept in the browser takes each change as it comes and is found again.
// A folder of OPFS stands in for a picked local folder: both are
// FileSystemDirectoryHandles.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startBrowser } from './browser.mjs';

let browser;
let page;

before(async () => {
  browser = await startBrowser();
  page = await browser.newPage();
  page.on('pageerror', (error) => assert.fail(`the page failed: ${error.message}`));
  await page.goto(browser.url);
});

after(() => browser?.close());

test('a local folder takes each change, and refuses one over what another program did meanwhile', async () => {
  // Each case: the page's change, what another program does between the
  // page's load and that change, then the folder's files afterwards.
  const cases = [
    ['store', 'nothing', 'done', { 'A.ICN': 'page', 'SUB/C.ICN': 'c' }],
    ['store', 'rewrites A.ICN longer', 'conflict', { 'A.ICN': 'other!', 'SUB/C.ICN': 'c' }],
    ['store', 'rewrites A.ICN alike in size, later', 'conflict', { 'A.ICN': 'abcd', 'SUB/C.ICN': 'c' }],
    ['store', 'removes A.ICN', 'conflict', { 'SUB/C.ICN': 'c' }],
    ['store twice', 'nothing', 'done', { 'A.ICN': 'page', 'SUB/C.ICN': 'c' }],
    ['store a new file', 'nothing', 'done', { 'A.ICN': 'mine', 'NEW.ICN': 'page', 'SUB/C.ICN': 'c' }],
    ['store a new file', 'makes NEW.ICN', 'conflict', { 'A.ICN': 'mine', 'NEW.ICN': 'other!', 'SUB/C.ICN': 'c' }],
    ['rename', 'nothing', 'done', { 'NEW.ICN': 'mine', 'SUB/C.ICN': 'c' }],
    ['rename', 'rewrites A.ICN longer', 'conflict', { 'A.ICN': 'other!', 'SUB/C.ICN': 'c' }],
    ['rename', 'makes NEW.ICN', 'conflict', { 'A.ICN': 'mine', 'NEW.ICN': 'other!', 'SUB/C.ICN': 'c' }],
    ['rename, then store under the new name', 'nothing', 'done', { 'NEW.ICN': 'page', 'SUB/C.ICN': 'c' }],
    ['move into SUB', 'nothing', 'done', { 'SUB/A.ICN': 'mine', 'SUB/C.ICN': 'c' }],
    ['rename the folder SUB', 'nothing', 'done', { 'A.ICN': 'mine', 'SUB2/C.ICN': 'c' }],
    ['rename the folder SUB', 'rewrites SUB/C.ICN longer', 'conflict', { 'A.ICN': 'mine', 'SUB/C.ICN': 'other!' }],
    ['remove', 'nothing', 'done', { 'SUB/C.ICN': 'c' }],
    ['remove', 'rewrites A.ICN longer', 'conflict', { 'A.ICN': 'other!', 'SUB/C.ICN': 'c' }],
  ];
  const results = await page.evaluate(async (cases) => {
    const { Conflict, FolderDrive } = await import('./storage.js');
    const text = (value) => new TextEncoder().encode(value);
    const write = async (folder, name, value) => {
      const writable = await (await folder.getFileHandle(name, { create: true })).createWritable();
      await writable.write(text(value));
      await writable.close();
    };
    const filesOf = async (folder, prefix = '') => {
      const files = {};
      for await (const [name, handle] of folder.entries()) {
        if (handle.kind === 'directory') Object.assign(files, await filesOf(handle, `${prefix}${name}/`));
        else files[prefix + name] = await (await handle.getFile()).text();
      }
      return files;
    };
    const later = () => new Promise((resolve) => setTimeout(resolve, 5)); // another lastModified
    const outside = {
      nothing: async () => {},
      'rewrites A.ICN longer': (folder) => write(folder, 'A.ICN', 'other!'),
      'rewrites A.ICN alike in size, later': async (folder) => {
        await later();
        await write(folder, 'A.ICN', 'abcd');
      },
      'removes A.ICN': (folder) => folder.removeEntry('A.ICN'),
      'makes NEW.ICN': (folder) => write(folder, 'NEW.ICN', 'other!'),
      'rewrites SUB/C.ICN longer': async (folder) => write(await folder.getDirectoryHandle('SUB'), 'C.ICN', 'other!'),
    };
    const changes = {
      store: (drive) => drive.storeFile('A.ICN', text('page')),
      'store twice': async (drive) => {
        await drive.storeFile('A.ICN', text('first'));
        await drive.storeFile('A.ICN', text('page'));
      },
      'store a new file': (drive) => drive.storeFile('NEW.ICN', text('page')),
      rename: (drive) => drive.renameEntry('A.ICN', 'NEW.ICN'),
      'rename, then store under the new name': async (drive) => {
        await drive.renameEntry('A.ICN', 'NEW.ICN');
        await drive.storeFile('NEW.ICN', text('page'));
      },
      'move into SUB': (drive) => drive.renameEntry('A.ICN', 'SUB/A.ICN'),
      'rename the folder SUB': (drive) => drive.renameEntry('SUB', 'SUB2'),
      remove: (drive) => drive.removeFile('A.ICN'),
    };
    const top = await (await navigator.storage.getDirectory()).getDirectoryHandle('folders', { create: true });
    const results = [];
    for (const [index, [change, done]] of cases.entries()) {
      const folder = await top.getDirectoryHandle(`case-${index}`, { create: true });
      await write(folder, 'A.ICN', 'mine');
      await write(await folder.getDirectoryHandle('SUB', { create: true }), 'C.ICN', 'c');
      const drive = new FolderDrive(folder);
      await drive.load();
      await outside[done](folder);
      const outcome = await changes[change](drive).then(
        () => 'done',
        (error) => (error instanceof Conflict ? 'conflict' : `${error.name}: ${error.message}`),
      );
      results.push([change, done, outcome, await filesOf(folder)]);
    }
    return results;
  }, cases.map(([change, done]) => [change, done]));
  assert.deepEqual(results, cases);
});

test('a drive kept in the browser takes each change as it comes, and is found again whole', async () => {
  const kept = await page.evaluate(async () => {
    const { KeptDrive } = await import('./storage.js');
    const text = (value) => new TextEncoder().encode(value);
    const top = await (await navigator.storage.getDirectory()).getDirectoryHandle('glyphary');
    const names = async () => {
      const all = [];
      for await (const name of top.keys()) if (name.startsWith('T')) all.push(name);
      return all.sort();
    };
    const treeOf = (entries) =>
      Object.fromEntries(entries.map((entry) => [entry.path.join('/') + (entry.directory ? '/' : ''),
        entry.directory || new TextDecoder().decode(entry.data)]));
    const loaded = async () => treeOf(await (await KeptDrive.open('T')).load());
    const drive = await KeptDrive.open('T');
    await drive.replace([
      { path: ['A.ICN'], directory: false, data: text('a') },
      { path: ['B.ICN'], directory: false, data: text('b') },
      { path: ['EMPTY'], directory: true },
      { path: ['SUB'], directory: true },
      { path: ['SUB', 'C.ICN'], directory: false, data: text('c') },
    ]);
    const packedWhenLoaded = await names();
    await drive.storeFile('SUB/D.ICN', text('d'));
    const packAfterAChange = await names();
    await drive.storeFile('A.ICN', text('a2'));
    await drive.renameEntry('SUB', 'MOVED');
    await drive.renameEntry('B.ICN', 'MOVED/B.ICN');
    await drive.removeFile('MOVED/C.ICN');
    const refused = await drive.removeFile('NONE.ICN').then(() => 'removed', () => 'refused');
    const fileByFile = await loaded();
    // Packed again as the page packs a drive whose changes have settled, then changed once more.
    const reloaded = await KeptDrive.open('T');
    await reloaded.pack(await reloaded.load());
    const fromThePack = await loaded();
    await reloaded.storeFile('A.ICN', text('a3'));
    const afterThePack = await loaded();
    return { packedWhenLoaded, packAfterAChange, refused, fileByFile, fromThePack, afterThePack };
  });
  const tree = { 'A.ICN': 'a2', 'EMPTY/': true, 'MOVED/': true, 'MOVED/B.ICN': 'b', 'MOVED/D.ICN': 'd' };
  assert.deepEqual(kept, {
    packedWhenLoaded: ['T', 'T.1', 'T.1.zip'],
    packAfterAChange: ['T', 'T.1'],
    refused: 'refused',
    fileByFile: tree,
    fromThePack: tree,
    afterThePack: { ...tree, 'A.ICN': 'a3' },
  });
});

test('a kept drive loads from either pack, is kept anew where OPFS lost it, and once forgotten is found no more', async () => {
  const steps = await page.evaluate(async () => {
    const { KeptDrive } = await import('./storage.js');
    const top = await (await navigator.storage.getDirectory()).getDirectoryHandle('glyphary');
    const names = async () => {
      const all = [];
      for await (const name of top.keys()) if (name.startsWith('L')) all.push(name);
      return all.sort();
    };
    const paths = (entries) => entries?.map((entry) => entry.path.join('/')) ?? null;
    const quickPack = () => localStorage.getItem('glyphary-pack-L') !== null;
    await (await KeptDrive.open('L')).replace([{ path: ['A.ICN'], directory: false, data: new Uint8Array([0, 0xff]) }]);
    localStorage.removeItem('glyphary-pack-L');
    const fromOpfsPack = [paths(await (await KeptDrive.open('L')).load()), quickPack()];
    for (const name of await names()) await top.removeEntry(name, { recursive: true });
    const lost = await KeptDrive.open('L');
    const fromQuickPack = (await lost.load())[0].data;
    await lost.storeFile('B.ICN', new Uint8Array([1]));
    const keptAnew = [await names(), quickPack()];
    const reloaded = paths(await (await KeptDrive.open('L')).load()).sort();
    await (await KeptDrive.open('L')).forget();
    const forgotten = [paths(await (await KeptDrive.open('L')).load()), await names(), quickPack()];
    return { fromOpfsPack, fromQuickPack: [...fromQuickPack], keptAnew, reloaded, forgotten };
  });
  assert.deepEqual(steps, {
    fromOpfsPack: [['A.ICN'], true],
    fromQuickPack: [0, 0xff],
    keptAnew: [['L', 'L.1'], false],
    reloaded: ['A.ICN', 'B.ICN'],
    forgotten: [null, [], false],
  });
});
