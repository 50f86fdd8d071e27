// A folder the user hands the page to copy in as a drive, in the zip's
// form ({ path, directory, data, modified }), folders before what they
// hold: one dropped on the page (its empty folders too), or one picked
// with <input webkitdirectory> (which lists files only, so a folder with
// no file in it is not there). The folder itself is the drive's root.

// The entries of a dropped folder (a FileSystemDirectoryEntry).
export async function droppedFolder(folder) {
  const entries = [];
  async function walk(directory, path) {
    const reader = directory.createReader();
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (!batch.length) return;
      for (const inner of batch) {
        const innerPath = [...path, inner.name];
        if (inner.isDirectory) {
          entries.push({ path: innerPath, directory: true });
          await walk(inner, innerPath);
        } else {
          const file = await new Promise((resolve, reject) => inner.file(resolve, reject));
          entries.push(await fileEntry(innerPath, file));
        }
      }
    }
  }
  await walk(folder, []);
  return entries;
}

// The entries of a picked folder's files (an input's FileList).
export async function pickedFolder(files) {
  const entries = [];
  const folders = new Set();
  for (const file of files) {
    const path = file.webkitRelativePath.split('/').slice(1);
    for (let depth = 1; depth < path.length; depth++) {
      const folder = path.slice(0, depth);
      if (folders.has(folder.join('/'))) continue;
      folders.add(folder.join('/'));
      entries.push({ path: folder, directory: true });
    }
    entries.push(await fileEntry(path, file));
  }
  return entries;
}

async function fileEntry(path, file) {
  return { path, directory: false, data: new Uint8Array(await file.arrayBuffer()), modified: new Date(file.lastModified) };
}
