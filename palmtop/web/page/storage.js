// Where a drive's files live beyond the run, each change written through
// as the program makes it. Paths are '/'-separated names from the drive's
// root. A store's storeFile, renameEntry and removeFile resolve once the
// change is kept, and throw where it is not: a Conflict where another
// program changed the file, the browser's own error where it refused the
// write (no room, no permission).
//
// KeptDrive: a drive in the origin-private file system (OPFS), so that a
// reload or a browser restart finds it as it was left: each drive a folder
// of OPFS under a generation of its own ("C.3"), named in the file "C" once
// it is whole, so that a drive replaced part way is never taken for the
// drive; changes go into the named generation file by file. Beside the
// generation, once changes have settled, the drive is packed whole into
// one zip ("C.3.zip"), which a load reads at once instead of file by file;
// where it fits, the pack is also kept in local storage, which a page load
// reads without waiting for OPFS to open (that takes the most of a load's
// time); its generation named with it, so that a pack whose drive OPFS no
// longer holds (OPFS cleared on its own) keeps the drive anew. Local
// storage also names the letters whose drive OPFS may hold, so that a load
// finds the others missing at once. The first change after a pack removes
// both packs before anything else. Persistence is asked for
// (navigator.storage.persist()), without which the browser may evict the
// drive under storage pressure.
//
// FolderDrive: a real local folder the user opened (File System Access).

import { readZip, writeZip } from './zip.js';

const kMostQuickPackBytes = 1 << 20; // a pack larger than this stays in OPFS alone
const quickPackKey = (letter) => `glyphary-pack-${letter}`; // localStorage: "generation bytes", a char a byte

// The chars become bytes through base64, which the browser decodes at once
// (a loop over them runs interpreted, 1 ms for 100 icons); where it cannot
// (no Uint8Array.fromBase64, or a char past a byte), the pack in OPFS serves.
function readQuickPack(letter) {
  const text = localStorage.getItem(quickPackKey(letter));
  const space = text?.indexOf(' ') ?? -1;
  if (space < 0 || !Uint8Array.fromBase64) return null;
  try {
    return { generation: Number(text.slice(0, space)), bytes: Uint8Array.fromBase64(btoa(text.slice(space + 1))) };
  } catch {
    return null;
  }
}

function writeQuickPack(letter, generation, bytes) {
  if (bytes.length > kMostQuickPackBytes) return;
  let text = `${generation} `;
  for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  try {
    localStorage.setItem(quickPackKey(letter), text);
  } catch {
    // no room: the pack in OPFS still serves, later in the load
  }
}

function removeQuickPack(letter) {
  localStorage.removeItem(quickPackKey(letter));
}

// The letters whose drive OPFS may hold (a letter is named before its drive is and left out once it is gone);
// nothing where a page that did not note them kept the drives.
const kKeptLetters = 'glyphary-kept';
const keptLetters = () => localStorage.getItem(kKeptLetters);

function noteKept(letter, kept) {
  const others = (keptLetters() ?? '').replace(letter, '');
  localStorage.setItem(kKeptLetters, kept ? others + letter : others);
}

// The OPFS folder of every kept drive, opened once a page (persistence asked for with it).
let keptFolder = null;
function keptDrivesFolder() {
  if (!keptFolder) {
    navigator.storage.persist?.().catch(() => false);
    keptFolder = navigator.storage.getDirectory().then((root) => root.getDirectoryHandle('glyphary', { create: true }));
    keptFolder.catch(() => {}); // refused where used
  }
  return keptFolder;
}

// A change refused because another program changed the file meanwhile.
export class Conflict extends Error {
  constructor(path) {
    super(`another program changed ${path}`);
    this.path = path;
  }
}

async function folderAt(top, parts, create) {
  let folder = top;
  for (const part of parts) folder = await folder.getDirectoryHandle(part, { create });
  return folder;
}

// The entry at `parts`: its folder, its name, and its handle (null when there is none).
async function entryAt(top, parts) {
  const folder = await folderAt(top, parts.slice(0, -1), false).catch(() => null);
  const name = parts.at(-1);
  if (!folder) return { folder, name, handle: null };
  const handle = await folder.getFileHandle(name).catch(() => folder.getDirectoryHandle(name).catch(() => null));
  return { folder, name, handle };
}

// Writes the file whole (the browser swaps it in at the close); a file it
// was to make is not left behind, empty, when the write fails.
async function writeFileAt(top, parts, data) {
  const folder = await folderAt(top, parts.slice(0, -1), true);
  const name = parts.at(-1);
  const existing = await folder.getFileHandle(name).catch(() => null);
  const file = existing ?? (await folder.getFileHandle(name, { create: true }));
  const writable = await file.createWritable();
  try {
    await writable.write(data);
    await writable.close();
  } catch (error) {
    await writable.abort().catch(() => {});
    if (!existing) await folder.removeEntry(name).catch(() => {});
    throw error;
  }
  return file;
}

// Moves `handle`, named `name` in `folder`, to `to`. Where the browser
// cannot move one (a folder, in Chromium), it is made there anew, what it
// holds moved into it, and removed.
async function moveEntry(top, folder, name, handle, to) {
  const target = await folderAt(top, to.slice(0, -1), false);
  if (handle.move) {
    await handle.move(target, to.at(-1));
    return;
  }
  if (handle.kind === 'file') {
    await writeFileAt(top, to, new Uint8Array(await (await handle.getFile()).arrayBuffer()));
  } else {
    await target.getDirectoryHandle(to.at(-1), { create: true });
    const held = [];
    for await (const entry of handle.entries()) held.push(entry);
    for (const [innerName, inner] of held) await moveEntry(top, handle, innerName, inner, [...to, innerName]);
  }
  await folder.removeEntry(name, { recursive: true });
}

async function readText(folder, name) {
  try {
    return await (await (await folder.getFileHandle(name)).getFile()).text();
  } catch {
    return null;
  }
}

// A folder's entries in the zip's form ({ path, directory, data, modified }),
// folders before what they hold; the files are read all at once.
async function entriesOf(top) {
  const entries = [];
  const reads = [];
  async function walk(folder, path) {
    for await (const [name, handle] of folder.entries()) {
      if (handle.kind === 'directory') {
        entries.push({ path: [...path, name], directory: true });
        await walk(handle, [...path, name]);
        continue;
      }
      const entry = { path: [...path, name], directory: false };
      entries.push(entry);
      reads.push(handle.getFile().then(async (file) => {
        entry.data = new Uint8Array(await file.arrayBuffer());
        entry.modified = new Date(file.lastModified);
      }));
    }
  }
  await walk(top, []);
  await Promise.all(reads);
  return entries;
}

export class KeptDrive {
  #top; // a promise of the OPFS folder of every kept drive
  #letter;
  #generation = 0;
  #packed = false; // whether the pack holds the drive as it is
  #turns = Promise.resolve(); // packing and changes, one after another

  constructor(top, letter) {
    this.#top = top;
    this.#letter = letter;
  }

  // The drive `letter` in OPFS, opened in the background (a store whose
  // OPFS fails to open refuses each use); nothing where the browser has no OPFS.
  static async open(letter) {
    if (!navigator.storage?.getDirectory) return null;
    return new KeptDrive(keptDrivesFolder(), letter);
  }

  // The kept drive's entries; nothing when none is kept.
  async load() {
    const noted = keptLetters();
    if (noted !== null && !noted.includes(this.#letter)) return null;
    const quick = readQuickPack(this.#letter);
    // Local storage gives back what the page stored, its CRCs checked as it was packed.
    const quickEntries = quick && (await readZip(quick.bytes, { checkCrc: false }).catch(() => null));
    if (quickEntries) {
      this.#generation = quick.generation;
      this.#packed = true;
      this.#inTurn(async () => {
        if ((await readText(await this.#top, this.#letter)) === String(quick.generation)) return;
        await this.#keepWhole(quickEntries);
        await this.#packNow(quickEntries);
      }).catch(() => {}); // where OPFS refuses it, it refuses the changes after it too
      return quickEntries;
    }
    const top = await this.#top;
    const current = await readText(top, this.#letter);
    if (noted === null) noteKept(this.#letter, current !== null);
    if (current === null) return null;
    this.#generation = Number(current);
    const pack = await top.getFileHandle(this.#packName()).catch(() => null);
    const bytes = pack && new Uint8Array(await (await pack.getFile()).arrayBuffer());
    const packed = pack && (await readZip(bytes).catch(() => null));
    if (packed) {
      this.#packed = true;
      writeQuickPack(this.#letter, this.#generation, bytes);
      return packed;
    }
    if (pack) await top.removeEntry(this.#packName()).catch(() => {});
    return entriesOf(await this.#folder());
  }

  // Keeps `entries` as the whole drive, in place of what was kept.
  async replace(entries) {
    await this.#keepWhole(entries);
    await this.pack(entries);
  }

  // Keeps the drive no more.
  async forget() {
    removeQuickPack(this.#letter);
    const top = await this.#top;
    const current = await readText(top, this.#letter);
    await top.removeEntry(this.#letter).catch(() => {});
    if (current !== null) await this.#removeGeneration(current);
    noteKept(this.#letter, false);
  }

  // Packs `entries`, the drive as it is now, into one file for the next
  // load; nothing once another drive has replaced it.
  pack(entries) {
    return this.#inTurn(async () => {
      if (this.#packed || (await readText(await this.#top, this.#letter)) !== String(this.#generation)) return;
      await this.#packNow(entries);
    });
  }

  storeFile(path, data) {
    return this.#change(async (folder) => writeFileAt(folder, path.split('/'), data));
  }

  renameEntry(from, to) {
    return this.#change(async (folder) => {
      const entry = await entryAt(folder, from.split('/'));
      if (!entry.handle) throw new Error(`${from} is not kept`);
      await moveEntry(folder, entry.folder, entry.name, entry.handle, to.split('/'));
    });
  }

  removeFile(path) {
    return this.#change(async (folder) => {
      const entry = await entryAt(folder, path.split('/'));
      if (!entry.handle) throw new Error(`${path} is not kept`);
      await entry.folder.removeEntry(entry.name);
    });
  }

  // `entries` as the drive's next generation, named once whole; unpacked.
  async #keepWhole(entries) {
    removeQuickPack(this.#letter);
    const top = await this.#top;
    const before = await readText(top, this.#letter);
    const generation = (Number(before) || 0) + 1;
    const name = `${this.#letter}.${generation}`;
    await top.removeEntry(name, { recursive: true }).catch(() => {});
    noteKept(this.#letter, true);
    const folder = await top.getDirectoryHandle(name, { create: true });
    for (const entry of entries) if (entry.directory) await folderAt(folder, entry.path, true);
    await Promise.all(entries.filter((entry) => !entry.directory).map((entry) => writeFileAt(folder, entry.path, entry.data)));
    await writeFileAt(top, [this.#letter], String(generation));
    if (before !== null) await this.#removeGeneration(before);
    this.#generation = generation;
    this.#packed = false;
  }

  async #packNow(entries) {
    const bytes = writeZip(entries);
    await writeFileAt(await this.#top, [this.#packName()], bytes);
    writeQuickPack(this.#letter, this.#generation, bytes);
    this.#packed = true;
  }

  async #folder() {
    return (await this.#top).getDirectoryHandle(`${this.#letter}.${this.#generation}`);
  }

  #packName() {
    return `${this.#letter}.${this.#generation}.zip`;
  }

  async #removeGeneration(generation) {
    const top = await this.#top;
    await top.removeEntry(`${this.#letter}.${generation}`, { recursive: true }).catch(() => {});
    await top.removeEntry(`${this.#letter}.${generation}.zip`).catch(() => {});
  }

  #inTurn(work) {
    const turn = this.#turns.then(work);
    this.#turns = turn.catch(() => {});
    return turn;
  }

  // A change to the generation, once the pack, which would no longer hold the drive, is gone.
  #change(work) {
    return this.#inTurn(async () => {
      if (this.#packed) {
        removeQuickPack(this.#letter);
        await (await this.#top).removeEntry(this.#packName()).catch((error) => {
          if (error.name !== 'NotFoundError') throw error;
        });
        this.#packed = false;
      }
      await work(await this.#folder());
    });
  }
}

// What the page last read or wrote of a folder's file: { size, lastModified }.
async function seenOf(handle) {
  const file = await handle.getFile();
  return { size: file.size, lastModified: file.lastModified };
}

// A real local folder the user opened (File System Access), written in
// place. Before each write, rename or delete, the file's size and
// lastModified are compared with what the page read or last wrote: a file
// that another program changed, made or removed meanwhile is a Conflict,
// and stays as it is.
export class FolderDrive {
  #folder;
  #seen = new Map(); // path -> { size, lastModified }

  constructor(folder) {
    this.#folder = folder;
  }

  get name() {
    return this.#folder.name;
  }

  // The folder's entries, remembering what each file was.
  async load() {
    const entries = await entriesOf(this.#folder);
    for (const entry of entries) {
      if (!entry.directory) this.#seen.set(entry.path.join('/'), { size: entry.data.length, lastModified: entry.modified.getTime() });
    }
    return entries;
  }

  // The entry at `path`, after a check that each file of it is as the page last saw it.
  async #unchanged(path) {
    const entry = await entryAt(this.#folder, path.split('/'));
    const seen = this.#seen.get(path);
    if (!entry.handle && seen) throw new Conflict(path);
    if (entry.handle?.kind === 'file') {
      const now = await seenOf(entry.handle);
      if (!seen || now.size !== seen.size || now.lastModified !== seen.lastModified) throw new Conflict(path);
    } else if (entry.handle) {
      for await (const name of entry.handle.keys()) await this.#unchanged(`${path}/${name}`);
    }
    return entry;
  }

  async storeFile(path, data) {
    await this.#unchanged(path);
    const file = await writeFileAt(this.#folder, path.split('/'), data);
    this.#seen.set(path, await seenOf(file));
  }

  async renameEntry(from, to) {
    const entry = await this.#unchanged(from);
    if (!entry.handle) throw new Error(`${from} is not in the folder`);
    if ((await entryAt(this.#folder, to.split('/'))).handle) throw new Conflict(to);
    await moveEntry(this.#folder, entry.folder, entry.name, entry.handle, to.split('/'));
    for (const [path] of [...this.#seen]) {
      if (path !== from && !path.startsWith(`${from}/`)) continue;
      const moved = to + path.slice(from.length);
      this.#seen.delete(path);
      const { handle } = await entryAt(this.#folder, moved.split('/'));
      this.#seen.set(moved, await seenOf(handle));
    }
  }

  async removeFile(path) {
    const { folder, name, handle } = await this.#unchanged(path);
    if (!handle) throw new Error(`${path} is not in the folder`);
    await folder.removeEntry(name);
    this.#seen.delete(path);
  }
}
