// A drive as the page holds it: its entries in the zip's form ({ path,
// directory, data, modified }), which the next power-on loads and the zip
// it downloads holds, and the store (storage.js) where its files live,
// which each change the program makes is written through to before the
// program hears that it is made.

const kAccessDenied = 5; // the DOS error of a change the store refused
const kSettledMs = 1000; // how long after the last change the store may pack the drive whole

const keyOf = (path) => path.join('/');
const under = (key, folder) => key === folder || key.startsWith(`${folder}/`);

export class Drive {
  #entries = new Map(); // '/'-joined path -> entry
  #onRefused;
  #settling = null;

  // `entries` as the drive; `store` keeps its changes (none: only the page
  // holds them); `onRefused(error)` hears of each change the store refused.
  constructor(entries, { store = null, readOnly = false, source = '', onRefused = () => {} } = {}) {
    for (const entry of entries) this.#entries.set(keyOf(entry.path), entry);
    this.store = store;
    this.readOnly = readOnly;
    this.source = source; // what the user loaded it from, for messages
    this.ready = Promise.resolve(); // changes wait for it: the store taking the drive whole
    this.#onRefused = onRefused;
  }

  // Folders before what they hold.
  entries() {
    return [...this.#entries.keys()].sort().map((key) => this.#entries.get(key));
  }

  // Each of the three resolves to 0, or to the DOS error that the change was refused with, the drive as it was.
  async storeFile(path, data) {
    return this.#change(() => this.store?.storeFile(path, data), () => {
      this.#entries.set(path, { path: path.split('/'), directory: false, data, modified: new Date() });
    });
  }

  async renameEntry(from, to) {
    return this.#change(() => this.store?.renameEntry(from, to), () => {
      for (const [key, entry] of [...this.#entries]) {
        if (!under(key, from)) continue;
        const moved = to + key.slice(from.length);
        this.#entries.delete(key);
        this.#entries.set(moved, { ...entry, path: moved.split('/') });
      }
    });
  }

  async removeFile(path) {
    return this.#change(() => this.store?.removeFile(path), () => this.#entries.delete(path));
  }

  async #change(keep, apply) {
    await this.ready;
    try {
      await keep();
    } catch (error) {
      this.#onRefused(error);
      return kAccessDenied;
    }
    apply();
    const { store } = this;
    if (store?.pack) {
      clearTimeout(this.#settling);
      this.#settling = setTimeout(() => store.pack(this.entries()).catch(() => {}), kSettledMs);
    }
    return 0;
  }
}
