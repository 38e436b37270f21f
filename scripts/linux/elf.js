'use strict';
// What a Linux loader reads of a 64-bit little-endian ELF file (x86_64 and aarch64 both are):
// its machine, the libraries it needs (DT_NEEDED), and the symbol versions it needs of each
// (.gnu.version_r), with the undefined symbols bound to each version (.dynsym and .gnu.version).
// Read from the file itself, so that the check needs no binutils for either architecture.
const fs = require('node:fs');

const kMachines = { 62: 'x86_64', 183: 'aarch64' };
const SHT_DYNSYM = 11;
const SHT_DYNAMIC = 6;
const SHT_GNU_VERNEED = 0x6ffffffe;
const SHT_GNU_VERSYM = 0x6fffffff;
const DT_NEEDED = 1;

function cString(buffer, offset) {
  const end = buffer.indexOf(0, offset);
  return buffer.toString('latin1', offset, end < 0 ? buffer.length : end);
}

// { machine, needed: [library], versions: [{ file, version, symbols: [name] }] }, or throws
// an Error that says what is not an ELF file of that kind.
function readElf(file) {
  const data = fs.readFileSync(file);
  if (data.length < 64 || data.readUInt32BE(0) !== 0x7f454c46) throw new Error('not an ELF file');
  if (data[4] !== 2 || data[5] !== 1) throw new Error('not a 64-bit little-endian ELF file');
  const machineCode = data.readUInt16LE(18);
  const sections = [];
  const at = Number(data.readBigUInt64LE(40));
  const size = data.readUInt16LE(58);
  for (let index = 0; index < data.readUInt16LE(60); ++index) {
    const base = at + index * size;
    sections.push({
      type: data.readUInt32LE(base + 4),
      offset: Number(data.readBigUInt64LE(base + 24)),
      size: Number(data.readBigUInt64LE(base + 32)),
      link: data.readUInt32LE(base + 40),
      entrySize: Number(data.readBigUInt64LE(base + 56)),
    });
  }
  const strings = (section) => (offset) => cString(data, sections[section.link].offset + offset);
  const ofType = (type) => sections.find((section) => section.type === type);

  const needed = [];
  const dynamic = ofType(SHT_DYNAMIC);
  if (dynamic) {
    const name = strings(dynamic);
    for (let entry = dynamic.offset; entry < dynamic.offset + dynamic.size; entry += 16) {
      if (data.readBigInt64LE(entry) === BigInt(DT_NEEDED)) {
        needed.push(name(Number(data.readBigUInt64LE(entry + 8))));
      }
    }
  }

  // Each needed version by its index, which .gnu.version gives for every dynamic symbol.
  const byIndex = new Map();
  const verneed = ofType(SHT_GNU_VERNEED);
  if (verneed) {
    const name = strings(verneed);
    for (let entry = verneed.offset, more = true; more;) {
      const library = name(data.readUInt32LE(entry + 4));
      for (let aux = entry + data.readUInt32LE(entry + 8), count = data.readUInt16LE(entry + 2);
        count > 0; --count) {
        byIndex.set(data.readUInt16LE(aux + 6),
                    { file: library, version: name(data.readUInt32LE(aux + 8)), symbols: [] });
        const next = data.readUInt32LE(aux + 12);
        if (next === 0) break;
        aux += next;
      }
      const next = data.readUInt32LE(entry + 12);
      more = next !== 0;
      entry += next;
    }
  }
  const dynsym = ofType(SHT_DYNSYM);
  const versym = ofType(SHT_GNU_VERSYM);
  if (dynsym && versym) {
    const name = strings(dynsym);
    for (let index = 0; index < dynsym.size / dynsym.entrySize; ++index) {
      const symbol = dynsym.offset + index * dynsym.entrySize;
      const needs = byIndex.get(data.readUInt16LE(versym.offset + index * 2) & 0x7fff);
      if (needs && data.readUInt16LE(symbol + 6) === 0) needs.symbols.push(name(data.readUInt32LE(symbol)));
    }
  }
  return {
    machine: kMachines[machineCode] ?? `machine ${machineCode}`,
    needed,
    versions: [...byIndex.values()],
  };
}

module.exports = { readElf };
