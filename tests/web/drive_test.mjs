// A drive as the page holds it (drive.js) under node: what the page
// downloads and powers on with follows each change its store kept, and
// none that the store refused.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { Drive } from '../../palmtop/web/page/drive.js';

const bytes = (text) => new TextEncoder().encode(text);
const treeOf = (drive) =>
  drive.entries().map((entry) => (entry.directory ? `${entry.path.join('/')}/` : `${entry.path.join('/')}=${new TextDecoder().decode(entry.data)}`));

function driveWith(refusing = () => false) {
  const calls = [];
  const refusals = [];
  const answer = (...call) => {
    calls.push(call.join(' '));
    return refusing(call) ? Promise.reject(new Error('refused')) : Promise.resolve();
  };
  const store = {
    storeFile: (path) => answer('store', path),
    renameEntry: (from, to) => answer('rename', from, to),
    removeFile: (path) => answer('remove', path),
  };
  const drive = new Drive(
    [
      { path: ['A.ICN'], directory: false, data: bytes('a') },
      { path: ['SUB'], directory: true },
      { path: ['SUB', 'C.ICN'], directory: false, data: bytes('c') },
      { path: ['SUB', 'IN'], directory: true },
    ],
    { store, onRefused: (error) => refusals.push(error.message) },
  );
  return { drive, calls, refusals };
}

test('each change kept is the drive\'s; a folder renamed takes what it holds along', async () => {
  const { drive, calls } = driveWith();
  assert.equal(await drive.storeFile('SUB/D.ICN', bytes('d')), 0);
  assert.equal(await drive.storeFile('A.ICN', bytes('a2')), 0);
  assert.equal(await drive.renameEntry('SUB', 'NEW'), 0);
  assert.equal(await drive.renameEntry('A.ICN', 'NEW/IN/A.ICN'), 0);
  assert.equal(await drive.removeFile('NEW/C.ICN'), 0);
  assert.deepEqual(calls, ['store SUB/D.ICN', 'store A.ICN', 'rename SUB NEW', 'rename A.ICN NEW/IN/A.ICN', 'remove NEW/C.ICN']);
  assert.deepEqual(treeOf(drive), ['NEW/', 'NEW/D.ICN=d', 'NEW/IN/', 'NEW/IN/A.ICN=a2']);
});

test('a change the store refuses is DOS error 5, told once, and the drive stays as it was', async () => {
  const { drive, refusals } = driveWith(() => true);
  const before = treeOf(drive);
  assert.deepEqual(
    [await drive.storeFile('A.ICN', bytes('x')), await drive.renameEntry('SUB', 'NEW'), await drive.removeFile('A.ICN')],
    [5, 5, 5],
  );
  assert.deepEqual(refusals, ['refused', 'refused', 'refused']);
  assert.deepEqual(treeOf(drive), before);
});

test('changes wait until the store holds the drive whole', async () => {
  const { drive, calls } = driveWith();
  let kept;
  drive.ready = new Promise((resolve) => {
    kept = resolve;
  });
  const stored = drive.storeFile('A.ICN', bytes('x'));
  await new Promise((resolve) => setTimeout(resolve, 5));
  assert.deepEqual(calls, []);
  kept();
  assert.equal(await stored, 0);
  assert.deepEqual(calls, ['store A.ICN']);
});
