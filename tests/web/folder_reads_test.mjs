// A folder handed to the page (folder_reads.js) under node, through the
// browser's own shapes: a dropped folder is read whole, its empty folders
// and every batch of a long folder included; a picked folder's files keep
// the folders they lie in.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { droppedFolder, pickedFolder } from '../../palmtop/web/page/folder_reads.js';

const kBatch = 2; // readEntries gives a folder's entries a few at a time

function fakeFile(text, path = '') {
  return { webkitRelativePath: path, lastModified: 0, arrayBuffer: async () => new TextEncoder().encode(text).buffer };
}

// A FileSystemDirectoryEntry for { NAME: text | { ...folder } }.
function fakeFolder(name, tree) {
  return {
    name,
    isDirectory: true,
    createReader() {
      const all = Object.entries(tree).map(([inner, value]) =>
        typeof value === 'string' ? { name: inner, isDirectory: false, file: (resolve) => resolve(fakeFile(value)) } : fakeFolder(inner, value));
      let at = 0;
      return {
        readEntries(resolve) {
          setTimeout(() => resolve(all.slice(at, (at += kBatch))));
        },
      };
    },
  };
}

const shown = (entries) => entries.map((entry) => entry.path.join('/') + (entry.directory ? '/' : `=${new TextDecoder().decode(entry.data)}`));

test('a dropped folder is the drive whole: empty folders and every batch', async () => {
  const folder = fakeFolder('icons', { 'A.ICN': 'a', 'B.ICN': 'b', 'C.ICN': 'c', EMPTY: {}, SUB: { 'D.ICN': 'd', DEEP: {} } });
  assert.deepEqual(shown(await droppedFolder(folder)), ['A.ICN=a', 'B.ICN=b', 'C.ICN=c', 'EMPTY/', 'SUB/', 'SUB/D.ICN=d', 'SUB/DEEP/']);
});

test('a picked folder\'s files come with the folders they lie in, each once, before them', async () => {
  const files = [fakeFile('a', 'icons/A.ICN'), fakeFile('d', 'icons/SUB/DEEP/D.ICN'), fakeFile('e', 'icons/SUB/E.ICN')];
  assert.deepEqual(shown(await pickedFolder(files)), ['A.ICN=a', 'SUB/', 'SUB/DEEP/', 'SUB/DEEP/D.ICN=d', 'SUB/E.ICN=e']);
});
