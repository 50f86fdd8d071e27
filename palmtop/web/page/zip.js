// Zip files in and out of the page. A zip is read whole or not at all: any
// entry the page cannot take as it is (a name that climbs out, an absolute
// or malformed name, two entries of one name, a file where a folder is,
// a link, encryption, zip64, a method other than stored and deflated, a
// size past the limits, data that does not inflate to its size or CRC)
// refuses the whole zip with a message naming the entry.

import { decodeCodePage437 } from './code_page.js';

// The most a loaded drive may hold, and the most entries: a zip bomb stops there.
export const kMostBytes = 64 * 1024 * 1024;
export const kMostEntries = 20000;

export class ZipError extends Error {}

const kEndOfDirectory = 0x06054b50;
const kZip64Locator = 0x07064b50;
const kCentralEntry = 0x02014b50;
const kLocalHeader = 0x04034b50;
const kFlagEncrypted = 0x0001;
const kFlagUtf8 = 0x0800;
const kStored = 0;
const kDeflated = 8;

const kCrcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes) {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) crc = kCrcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

const utf8Decoder = new TextDecoder('utf-8', { fatal: true });

function decodeName(raw, utf8) {
  if (!utf8) {
    try {
      return utf8Decoder.decode(raw);
    } catch {
      return decodeCodePage437(raw);
    }
  }
  try {
    return utf8Decoder.decode(raw);
  } catch {
    return null;
  }
}

// The entry's path as folder names and its own, checked; throws for a name
// the page cannot take as a path inside the drive.
export function checkedPath(name) {
  const shown = JSON.stringify(name);
  if (name.includes('\0')) throw new ZipError(`entry ${shown}: a NUL byte in the name`);
  if (name.startsWith('/') || name.startsWith('\\') || /^[A-Za-z]:/.test(name)) {
    throw new ZipError(`entry ${shown}: an absolute name`);
  }
  const parts = name.replace(/\/$/, '').split(/[/\\]/);
  if (parts.includes('..')) throw new ZipError(`entry ${shown}: the name climbs out of the drive`);
  if (parts.some((part) => part === '' || part === '.')) throw new ZipError(`entry ${shown}: a malformed name`);
  return parts;
}

// Inflates raw deflate data, refusing more than `limit` bytes out.
export async function inflateRaw(compressed, limit) {
  const stream = new Blob([compressed]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  const reader = stream.getReader();
  const chunks = [];
  let total = 0;
  for (;;) {
    let step;
    try {
      step = await reader.read();
    } catch {
      return null;
    }
    if (step.done) break;
    total += step.value.length;
    if (total > limit) {
      await reader.cancel();
      return null;
    }
    chunks.push(step.value);
  }
  const out = new Uint8Array(total);
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return out;
}

// Reads a zip's central directory and every entry: a list of
// { path: [folders..., name], directory, data } in the zip's order, every
// folder on the way listed too. Throws ZipError. `checkCrc` false skips
// the CRCs, for a zip the page wrote itself and read back unchanged.
export async function readZip(bytes, { checkCrc = true } = {}) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const u16 = (at) => view.getUint16(at, true);
  const u32 = (at) => view.getUint32(at, true);
  let end = -1;
  for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 0xffff); at--) {
    if (u32(at) === kEndOfDirectory && at + 22 + u16(at + 20) === bytes.length) {
      end = at;
      break;
    }
  }
  if (end < 0) throw new ZipError('not a zip file (no end of its central directory)');
  const count = u16(end + 10);
  const directorySize = u32(end + 12);
  const directoryStart = u32(end + 16);
  if ((end >= 20 && u32(end - 20) === kZip64Locator) || count === 0xffff || directoryStart === 0xffffffff) {
    throw new ZipError('a zip64 file, which the page does not read');
  }
  if (u16(end + 4) !== 0 || u16(end + 6) !== 0 || u16(end + 8) !== count) {
    throw new ZipError('a zip split over several disks, which the page does not read');
  }
  if (count > kMostEntries) throw new ZipError(`more than ${kMostEntries} entries`);
  if (directoryStart + directorySize > end) throw new ZipError('a damaged zip (its central directory lies outside it)');

  const entries = [];
  const kinds = new Map(); // path joined by "/" -> "file" | "folder"
  const explicit = new Set();
  const ranges = [];
  let total = 0;
  let at = directoryStart;
  for (let index = 0; index < count; index++) {
    if (at + 46 > end || u32(at) !== kCentralEntry) throw new ZipError('a damaged zip (its central directory is cut short)');
    const flags = u16(at + 8);
    const method = u16(at + 10);
    const modified = dateOfDosTime(u16(at + 12), u16(at + 14));
    const crc = u32(at + 16);
    const compressedSize = u32(at + 20);
    const size = u32(at + 24);
    const nameLength = u16(at + 28);
    const extraLength = u16(at + 30);
    const commentLength = u16(at + 32);
    const system = u16(at + 4) >> 8;
    const external = u32(at + 38);
    const localStart = u32(at + 42);
    const raw = bytes.subarray(at + 46, at + 46 + nameLength);
    at += 46 + nameLength + extraLength + commentLength;
    const name = decodeName(raw, (flags & kFlagUtf8) !== 0);
    if (name === null) throw new ZipError(`entry ${index + 1}: a name that is not UTF-8`);
    const shown = JSON.stringify(name);
    const parts = checkedPath(name);
    const directory = name.endsWith('/');
    if (flags & kFlagEncrypted) throw new ZipError(`entry ${shown}: encrypted, which the page does not read`);
    if (size === 0xffffffff || compressedSize === 0xffffffff || localStart === 0xffffffff) {
      throw new ZipError(`entry ${shown}: a zip64 entry, which the page does not read`);
    }
    if (method !== kStored && method !== kDeflated) {
      throw new ZipError(`entry ${shown}: compressed by method ${method}, which the page does not read`);
    }
    if (system === 3 && (external >>> 28) === 0xa) throw new ZipError(`entry ${shown}: a link`);
    for (let depth = 1; depth <= parts.length; depth++) {
      const path = parts.slice(0, depth).join('/');
      const last = depth === parts.length;
      const kind = !last || directory ? 'folder' : 'file';
      const before = kinds.get(path);
      if (before && before !== kind) throw new ZipError(`entry ${shown}: a file and a folder of one name`);
      if (last && explicit.has(path)) throw new ZipError(`entry ${shown}: a second entry of that name`);
      if (!before && !last) entries.push({ path: parts.slice(0, depth), directory: true });
      kinds.set(path, kind);
    }
    explicit.add(parts.join('/'));
    total += size;
    if (total > kMostBytes) throw new ZipError(`entry ${shown}: the files inflate to more than ${kMostBytes >> 20} MiB`);
    entries.push({ path: parts, directory, modified, shown, method, crc, compressedSize, size, localStart });
  }

  for (const entry of entries) {
    if (entry.localStart === undefined) continue;
    const { shown, localStart } = entry;
    if (localStart + 30 > directoryStart || u32(localStart) !== kLocalHeader) {
      throw new ZipError(`entry ${shown}: its data is missing or damaged`);
    }
    const dataStart = localStart + 30 + u16(localStart + 26) + u16(localStart + 28);
    const dataEnd = dataStart + entry.compressedSize;
    if (dataEnd > directoryStart) throw new ZipError(`entry ${shown}: its data lies outside the zip`);
    ranges.push([localStart, dataEnd, shown]);
    const compressed = bytes.subarray(dataStart, dataEnd);
    const data = entry.method === kStored ? compressed : await inflateRaw(compressed, entry.size);
    if (data === null || data.length !== entry.size) throw new ZipError(`entry ${shown}: its data does not inflate to its size`);
    if (checkCrc && crc32(data) !== entry.crc) throw new ZipError(`entry ${shown}: a bad CRC`);
    if (entry.directory && data.length !== 0) throw new ZipError(`entry ${shown}: a folder that holds data`);
    entry.data = entry.directory ? undefined : data.slice();
  }
  // Entries that share their bytes are the classic zip bomb.
  ranges.sort((a, b) => a[0] - b[0]);
  for (let i = 1; i < ranges.length; i++) {
    if (ranges[i][0] < ranges[i - 1][1]) throw new ZipError(`entry ${ranges[i][2]}: its data overlaps another entry's`);
  }
  return entries.map(({ path, directory, data, modified }) => (directory ? { path, directory } : { path, directory, data, modified }));
}

// A zip entry's time of last change (local time, two-second steps).
function dateOfDosTime(time, date) {
  return new Date(1980 + (date >> 9), ((date >> 5) & 15) - 1, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
}

function dosTimeOf(date) {
  const year = Math.min(Math.max(date.getFullYear(), 1980), 2107);
  return {
    time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
    date: ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
  };
}

// A zip of { path: [folders..., name], directory, data, modified (Date) }
// entries, each stored as it is, folders ending in "/".
export function writeZip(entries) {
  const encoder = new TextEncoder();
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const entry of entries) {
    const name = encoder.encode(entry.path.join('/') + (entry.directory ? '/' : ''));
    const data = entry.directory ? new Uint8Array(0) : entry.data;
    const crc = crc32(data);
    const { time, date } = dosTimeOf(entry.modified ?? new Date());
    const ascii = name.every((b) => b < 0x80);
    const flags = ascii ? 0 : kFlagUtf8;
    const local = new Uint8Array(30 + name.length);
    const l = new DataView(local.buffer);
    l.setUint32(0, kLocalHeader, true);
    l.setUint16(4, 20, true);
    l.setUint16(6, flags, true);
    l.setUint16(10, time, true);
    l.setUint16(12, date, true);
    l.setUint32(14, crc, true);
    l.setUint32(18, data.length, true);
    l.setUint32(22, data.length, true);
    l.setUint16(26, name.length, true);
    local.set(name, 30);
    const central = new Uint8Array(46 + name.length);
    const c = new DataView(central.buffer);
    c.setUint32(0, kCentralEntry, true);
    c.setUint16(4, (3 << 8) | 20, true);
    c.setUint16(6, 20, true);
    c.setUint16(8, flags, true);
    c.setUint16(12, time, true);
    c.setUint16(14, date, true);
    c.setUint32(16, crc, true);
    c.setUint32(20, data.length, true);
    c.setUint32(24, data.length, true);
    c.setUint16(28, name.length, true);
    c.setUint32(38, ((entry.directory ? 0o40755 : 0o100644) << 16) | (entry.directory ? 0x10 : 0), true);
    c.setUint32(42, offset, true);
    central.set(name, 46);
    locals.push(local, data);
    centrals.push(central);
    offset += local.length + data.length;
  }
  const directorySize = centrals.reduce((sum, part) => sum + part.length, 0);
  const end = new Uint8Array(22);
  const e = new DataView(end.buffer);
  e.setUint32(0, kEndOfDirectory, true);
  e.setUint16(8, entries.length, true);
  e.setUint16(10, entries.length, true);
  e.setUint32(12, directorySize, true);
  e.setUint32(16, offset, true);
  const parts = [...locals, ...centrals, end];
  const out = new Uint8Array(offset + directorySize + 22);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}
