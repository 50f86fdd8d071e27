// The page's zip reader and writer under node: what a good zip gives, and
// the hostile zips it refuses whole, each with a message naming the entry.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { deflateRawSync } from 'node:zlib';

import { readZip, writeZip, ZipError } from '../../palmtop/web/page/zip.js';
import { zipOf } from './zip_builder.mjs';

const icon = new Uint8Array(766).fill(0x5a);
const text = (s) => new TextEncoder().encode(s);

test('a good zip gives every file and folder, empty folders and implied ones too', async () => {
  const entries = await readZip(
    zipOf([
      { name: 'ICONS/', external: 0x10 },
      { name: 'ICONS/A.ICN', data: icon, deflate: true },
      { name: 'EMPTY/' },
      { name: 'deep/er/B.ICN', data: text('b') },
      { name: 'caf\u00e9.icn', data: text('c'), flags: 0x800 },
      { name: new Uint8Array([0x82, 0x2e, 0x49]), data: text('d') }, // "é.I" in code page 437
    ]),
  );
  assert.deepEqual(
    entries.map((e) => [e.path.join('/'), e.directory, e.data ? e.data.length : null]),
    [
      ['ICONS', true, null],
      ['ICONS/A.ICN', false, 766],
      ['EMPTY', true, null],
      ['deep', true, null],
      ['deep/er', true, null],
      ['deep/er/B.ICN', false, 1],
      ['caf\u00e9.icn', false, 1],
      ['\u00e9.I', false, 1],
    ],
  );
  assert.deepEqual(entries[1].data, icon);
});

test('what writeZip writes, readZip reads back the same', async () => {
  const tree = [
    { path: ['EMPTY'], directory: true },
    { path: ['ICONS'], directory: true },
    { path: ['ICONS', 'A.ICN'], directory: false, data: icon, modified: new Date(2024, 2, 5, 13, 45, 58) },
    { path: ['\u00e9t\u00e9.icn'], directory: false, data: new Uint8Array(0), modified: new Date(1999, 11, 31, 23, 59, 58) },
  ];
  const back = await readZip(writeZip(tree));
  assert.deepEqual(
    back.map((e) => [e.path, e.directory, e.data, e.modified]),
    tree.map((e) => [e.path, e.directory, e.data, e.modified]),
  );
});

const inflatesBig = deflateRawSync(new Uint8Array(1 << 20));

const hostile = [
  ['a name that climbs', [{ name: '../EVIL.ICN', data: icon }], /"\.\.\/EVIL\.ICN": the name climbs out/],
  ['a climb inside', [{ name: 'a/../../EVIL.ICN', data: icon }], /climbs out/],
  ['an absolute name', [{ name: '/etc/passwd', data: icon }], /"\/etc\/passwd": an absolute name/],
  ['a drive letter', [{ name: 'C:/A.ICN', data: icon }], /an absolute name/],
  ['a backslash root', [{ name: '\\A.ICN', data: icon }], /an absolute name/],
  ['an empty component', [{ name: 'a//A.ICN', data: icon }], /a malformed name/],
  ['a NUL byte', [{ name: 'A.ICN\0.txt', data: icon }], /a NUL byte/],
  ['two entries of one name', [{ name: 'A.ICN', data: icon }, { name: 'A.ICN', data: icon }], /"A\.ICN": a second entry/],
  ['two folders of one name', [{ name: 'X/' }, { name: 'X/' }], /"X\/": a second entry/],
  ['a file, then a folder of its name', [{ name: 'X', data: icon }, { name: 'X/' }], /"X\/": a file and a folder/],
  ['a folder, then a file of its name', [{ name: 'X/A', data: icon }, { name: 'X', data: icon }], /"X": a file and a folder/],
  ['a file inside a file', [{ name: 'X', data: icon }, { name: 'X/A', data: icon }], /"X\/A": a file and a folder/],
  ['encryption', [{ name: 'A.ICN', data: icon, flags: 1 }], /"A\.ICN": encrypted/],
  ['a zip64 entry', [{ name: 'A.ICN', data: icon, size: 0xffffffff }], /"A\.ICN": a zip64 entry/],
  ['another method', [{ name: 'A.ICN', data: icon, method: 12 }], /"A\.ICN": compressed by method 12/],
  ['a bad CRC', [{ name: 'A.ICN', data: icon, crc: 1234 }], /"A\.ICN": a bad CRC/],
  ['a link', [{ name: 'L', data: text('/etc'), system: 3, external: 0xa1ff0000 }], /"L": a link/],
  ['more inflated than it says', [{ name: 'B', raw: inflatesBig, method: 8, size: 1 }], /"B": its data does not inflate to its size/],
  ['data that does not inflate', [{ name: 'B', raw: text('\xff\xff junk'), method: 8, size: 4 }], /"B": its data does not inflate/],
  ['sizes past the limit', [{ name: 'A', data: icon, size: 40 << 20 }, { name: 'B', data: icon, size: 40 << 20 }],
    /"B": the files inflate to more than 64 MiB/],
  ['shared data', [{ name: 'A', data: icon }, { name: 'B', data: icon, localStart: 0 }], /"B": its data overlaps/],
];

for (const [what, entries, message] of hostile) {
  test(`refused: ${what}`, async () => {
    await assert.rejects(readZip(zipOf(entries)), (error) => error instanceof ZipError && message.test(error.message));
  });
}

test('refused: not a zip, a zip64 file, a zip cut short', async () => {
  const good = zipOf([{ name: 'A.ICN', data: icon }]);
  for (const [bytes, message] of [
    [text('not a zip at all, only text'), /not a zip file/],
    [zipOf([{ name: 'A.ICN', data: icon }], { zip64Locator: true }), /a zip64 file/],
    [good.subarray(0, 40), /not a zip file/],
  ]) {
    await assert.rejects(readZip(bytes), (error) => error instanceof ZipError && message.test(error.message));
  }
});
