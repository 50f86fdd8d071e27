// Drives kept in the browser's origin-private file system, so that a
// reload or a browser restart finds them as they were left: each drive a
// folder of OPFS under a generation of its own ("C.3"), named in the file
// "C" once it is whole, so that a drive replaced part way is never taken
// for the drive. Persistence is asked for (navigator.storage.persist()),
// without which the browser may evict the drive under storage pressure.

// How a folder of the machine's file system stood: path -> { directory, id, mtime, size }.
function listingOf(FS, root, path = [], listing = new Map()) {
  const folder = [root, ...path].join('/');
  for (const name of FS.readdir(folder)) {
    if (name === '.' || name === '..' || /^\.glyphary-.*\.tmp$/.test(name)) continue;
    const full = `${folder}/${name}`;
    const status = FS.stat(full);
    const directory = FS.isDir(status.mode);
    if (!directory && !FS.isFile(status.mode)) continue;
    const key = [...path, name].join('/');
    listing.set(key, { directory, id: status.ino, mtime: status.mtime.getTime(), size: status.size });
    if (directory) listingOf(FS, root, [...path, name], listing);
  }
  return listing;
}

async function folderAt(top, parts, create) {
  let folder = top;
  for (const part of parts) folder = await folder.getDirectoryHandle(part, { create });
  return folder;
}

async function writeFileAt(top, parts, data) {
  const folder = await folderAt(top, parts.slice(0, -1), true);
  const file = await folder.getFileHandle(parts.at(-1), { create: true });
  const writable = await file.createWritable();
  await writable.write(data);
  await writable.close();
}

async function readText(folder, name) {
  try {
    return await (await (await folder.getFileHandle(name)).getFile()).text();
  } catch {
    return null;
  }
}

async function entriesOf(folder, path = []) {
  const entries = [];
  for await (const [name, handle] of folder.entries()) {
    if (handle.kind === 'directory') {
      entries.push({ path: [...path, name], directory: true });
      entries.push(...(await entriesOf(handle, [...path, name])));
    } else {
      const file = await handle.getFile();
      entries.push({
        path: [...path, name],
        directory: false,
        data: new Uint8Array(await file.arrayBuffer()),
        modified: new Date(file.lastModified),
      });
    }
  }
  return entries;
}

export class KeptDrive {
  #top;
  #letter;
  #generation = 0;
  #listing = null;

  constructor(top, letter) {
    this.#top = top;
    this.#letter = letter;
  }

  // The drive `letter` in OPFS; nothing where the browser has no OPFS.
  static async open(letter) {
    if (!navigator.storage?.getDirectory) return null;
    navigator.storage.persist?.().catch(() => false);
    const top = await (await navigator.storage.getDirectory()).getDirectoryHandle('glyphary', { create: true });
    return new KeptDrive(top, letter);
  }

  // The kept drive's entries; nothing when none is kept.
  async load() {
    const current = await readText(this.#top, this.#letter);
    if (current === null) return null;
    this.#generation = Number(current);
    return entriesOf(await this.#top.getDirectoryHandle(`${this.#letter}.${current}`));
  }

  // Keeps `entries` as the whole drive, in place of what was kept. The
  // machine that runs on them says where updates start (remember()).
  async replace(entries) {
    const before = await readText(this.#top, this.#letter);
    const generation = (Number(before) || 0) + 1;
    const name = `${this.#letter}.${generation}`;
    await this.#top.removeEntry(name, { recursive: true }).catch(() => {});
    const folder = await this.#top.getDirectoryHandle(name, { create: true });
    for (const entry of entries) if (entry.directory) await folderAt(folder, entry.path, true);
    await Promise.all(entries.filter((entry) => !entry.directory).map((entry) => writeFileAt(folder, entry.path, entry.data)));
    await writeFileAt(this.#top, [this.#letter], String(generation));
    if (before !== null) await this.#top.removeEntry(`${this.#letter}.${before}`, { recursive: true }).catch(() => {});
    this.#generation = generation;
  }

  // Brings the kept drive up to the machine's folder `root`: what changed
  // since the last update (or, the first time, everything) is written, what
  // went is removed. Throws when the browser refuses a write.
  async update(FS, root) {
    const listing = listingOf(FS, root);
    const before = this.#listing ?? new Map();
    const folder = await this.#top.getDirectoryHandle(`${this.#letter}.${this.#generation}`, { create: true });
    for (const [path, was] of before) {
      const now = listing.get(path);
      if (now && now.directory === was.directory) continue;
      const parts = path.split('/');
      const parent = await folderAt(folder, parts.slice(0, -1), false).catch(() => null);
      await parent?.removeEntry(parts.at(-1), { recursive: true }).catch(() => {});
    }
    const writes = [];
    for (const [path, now] of listing) {
      const was = before.get(path);
      if (was && was.directory === now.directory && was.id === now.id && was.mtime === now.mtime && was.size === now.size) {
        continue;
      }
      const parts = path.split('/');
      if (now.directory) await folderAt(folder, parts, true);
      else writes.push(writeFileAt(folder, parts, FS.readFile(`${root}/${path}`)));
    }
    await Promise.all(writes);
    this.#listing = listing;
  }

  // Where the next update starts from: the machine's folder as it was laid out.
  remember(FS, root) {
    this.#listing = listingOf(FS, root);
  }
}

// What the page last read or wrote of a folder's file: { size, lastModified }.
async function seenOf(handle) {
  const file = await handle.getFile();
  return { size: file.size, lastModified: file.lastModified };
}

// A real local folder the user opened (File System Access), which the drive
// is written back to in place. Before each write, rename or delete, the
// file's size and lastModified are compared with what the page read or
// wrote: a file that another program changed meanwhile is left as it is,
// and the change refused.
export class FolderDrive {
  #folder;
  #seen = new Map(); // path -> { size, lastModified }
  #listing = null;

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

  remember(FS, root) {
    this.#listing = listingOf(FS, root);
  }

  // Whether the file at `parts` is still what the page last saw of it.
  async #unchanged(parts) {
    const seen = this.#seen.get(parts.join('/'));
    const folder = await folderAt(this.#folder, parts.slice(0, -1), false).catch(() => null);
    const handle = await folder?.getFileHandle(parts.at(-1)).catch(() => null);
    if (!handle) return !seen;
    if (!seen) return false;
    const now = await seenOf(handle);
    return now.size === seen.size && now.lastModified === seen.lastModified;
  }

  // Writes the machine's folder `root` back; resolves to the paths it
  // refused because another program changed them (left as they are).
  async update(FS, root) {
    const listing = listingOf(FS, root);
    const before = this.#listing ?? new Map();
    const refused = [];
    for (const [path, was] of before) {
      const now = listing.get(path);
      if (now && now.directory === was.directory) continue;
      const parts = path.split('/');
      if (!was.directory && !(await this.#unchanged(parts))) {
        refused.push(path);
        continue;
      }
      const parent = await folderAt(this.#folder, parts.slice(0, -1), false).catch(() => null);
      await parent?.removeEntry(parts.at(-1), { recursive: true }).catch(() => {});
      this.#seen.delete(path);
    }
    for (const [path, now] of listing) {
      const was = before.get(path);
      if (was && was.directory === now.directory && was.id === now.id && was.mtime === now.mtime && was.size === now.size) {
        continue;
      }
      const parts = path.split('/');
      if (now.directory) {
        await folderAt(this.#folder, parts, true);
        continue;
      }
      if (!(await this.#unchanged(parts))) {
        refused.push(path);
        continue;
      }
      await writeFileAt(this.#folder, parts, FS.readFile(`${root}/${path}`));
      const folder = await folderAt(this.#folder, parts.slice(0, -1), false);
      this.#seen.set(path, await seenOf(await folder.getFileHandle(parts.at(-1))));
    }
    this.#listing = listing;
    return refused;
  }
}
