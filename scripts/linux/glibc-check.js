'use strict';
// What a Linux loader with glibc 2.28 (Debian 10, Ubuntu 20.04, RHEL 8) would find wrong with the
// Linux prebuilds, read from each ELF file (elf.js): the machine of the architecture; no glibc
// symbol version newer than 2.28; no version of the C++ runtime or of libgcc at all, since both
// are linked in; and no library needed but glibc's own and the simulated desktop beside them.
// Each problem is one line, `file: error: what`, the way a compiler reports.
const path = require('node:path');
const { readElf } = require('./elf');

const kGlibcFloor = '2.28';
// glibc's libraries, which every Linux with glibc has, and the simulated desktop, shipped beside.
const kLoadable = /^(libc\.so\.6|libm\.so\.6|libpthread\.so\.0|libdl\.so\.2|librt\.so\.1|ld-linux-(x86-64\.so\.2|aarch64\.so\.1)|libsimdesktop\.so)$/;

// -1, 0 or 1 as dotted version a is older than, the same as, or newer than b.
function compareVersions(a, b) {
  const [left, right] = [a, b].map((version) => version.split('.').map(Number));
  for (let index = 0; index < Math.max(left.length, right.length); ++index) {
    const difference = (left[index] ?? 0) - (right[index] ?? 0);
    if (difference !== 0) return Math.sign(difference);
  }
  return 0;
}

// The problems of one binary, and the newest glibc version it needs.
function inspectLinuxBinary(file, { machine, floor = kGlibcFloor, name = path.basename(file) }) {
  const problems = [];
  const problem = (what) => problems.push(`${name}: error: ${what}`);
  let elf;
  try {
    elf = readElf(file);
  } catch (error) {
    problem(error.code === 'ENOENT' ? 'missing' : error.message);
    return { problems, newest: null };
  }
  if (elf.machine !== machine) problem(`built for ${elf.machine}, not ${machine}`);
  for (const library of elf.needed) {
    if (!kLoadable.test(library)) problem(`needs ${library}, which is not glibc's`);
  }
  let newest = null;
  for (const { file: library, version, symbols } of elf.versions) {
    const which = `${version} of ${library}${symbols.length ? ` (${symbols.join(', ')})` : ''}`;
    const glibc = /^GLIBC_(\d+(?:\.\d+)+)$/.exec(version);
    if (glibc) {
      if (newest === null || compareVersions(glibc[1], newest) > 0) newest = glibc[1];
      if (compareVersions(glibc[1], floor) > 0) problem(`needs ${which}, newer than glibc ${floor}`);
    } else if (/^GLIBC_/.test(version)) {
      // No release number: a marker of a newer loader's feature (GLIBC_ABI_DT_RELR, 2.36's packed
      // relocations) or glibc's own GLIBC_PRIVATE, which another build of glibc does not have.
      problem(`needs ${which}, which glibc ${floor} does not have`);
    } else if (/^(GLIBCXX|CXXABI|GCC)_/.test(version)) {
      problem(`needs ${which}, but the C++ runtime is linked in`);
    }
  }
  return { problems, newest };
}

// Every file of `names` in `dir`, built for `machine` (x86_64 or aarch64): { problems, read },
// where `read` says for each binary what was read.
function inspectLinuxBinaries(dir, names, { machine, floor = kGlibcFloor } = {}) {
  const problems = [];
  const read = [];
  for (const name of names) {
    const found = inspectLinuxBinary(path.join(dir, name), { machine, floor, name });
    problems.push(...found.problems);
    if (found.problems.length === 0) {
      read.push(`${name}: ${machine}, glibc ${found.newest ?? 'none'} at most, no C++ runtime needed`);
    }
  }
  return { problems, read };
}

module.exports = { inspectLinuxBinaries, inspectLinuxBinary, compareVersions, kGlibcFloor };
