// Zips for the tests, built field by field so that each field can lie.
import { deflateRawSync } from 'node:zlib';

import { crc32 } from '../../palmtop/web/page/zip.js';

// A zip built field by field, so that each field can lie. An entry:
// { name (string or bytes), data, deflate, raw (the bytes stored), flags, method, crc, size,
//   compressedSize, external, system, localStart }.
export function zipOf(entries, { zip64Locator = false } = {}) {
  const parts = [];
  const centrals = [];
  let offset = 0;
  for (const entry of entries) {
    const name = typeof entry.name === 'string' ? new TextEncoder().encode(entry.name) : entry.name;
    const data = entry.data ?? new Uint8Array(0);
    const stored = entry.raw ?? (entry.deflate ? deflateRawSync(data) : data);
    const fields = {
      flags: 0,
      method: entry.deflate ? 8 : 0,
      crc: crc32(data),
      size: data.length,
      compressedSize: stored.length,
      external: 0,
      system: 0,
      localStart: offset,
      ...entry,
    };
    const local = Buffer.alloc(30 + name.length);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(fields.flags, 6);
    local.writeUInt16LE(fields.method, 8);
    local.writeUInt32LE(fields.crc, 14);
    local.writeUInt32LE(fields.compressedSize, 18);
    local.writeUInt32LE(fields.size, 22);
    local.writeUInt16LE(name.length, 26);
    local.set(name, 30);
    const central = Buffer.alloc(46 + name.length);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE((fields.system << 8) | 20, 4);
    central.writeUInt16LE(fields.flags, 8);
    central.writeUInt16LE(fields.method, 10);
    central.writeUInt32LE(fields.crc, 16);
    central.writeUInt32LE(fields.compressedSize, 20);
    central.writeUInt32LE(fields.size, 24);
    central.writeUInt16LE(name.length, 28);
    central.writeUInt32LE(fields.external >>> 0, 38);
    central.writeUInt32LE(fields.localStart, 42);
    central.set(name, 46);
    parts.push(local, stored);
    centrals.push(central);
    offset += local.length + stored.length;
  }
  const directory = Buffer.concat(centrals);
  const locator = Buffer.alloc(zip64Locator ? 20 : 0);
  if (zip64Locator) locator.writeUInt32LE(0x07064b50, 0);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return new Uint8Array(Buffer.concat([...parts, directory, locator, end]));
}

