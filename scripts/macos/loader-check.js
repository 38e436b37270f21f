'use strict';
// What a Mac's loader would find wrong with the shipped binaries, read with LLVM's Mach-O tools,
// slice by slice in a universal binary: the architectures there are; for each slice its
// architecture, kind and minimum macOS, a code signature that matches the code; that each add-on
// (ostwick.node, insertion.node) leaves only Node-API to the host and exports only its two entry
// points; that
// every symbol pelloran needs comes from a framework or library it links; that only the system's
// libraries are loaded, each for something it uses; and that nothing of the simulated desktop or
// the tests is in either.
// Each problem is one line, `file (arch): error: what`, the way a compiler reports.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { readCodeSignature } = require('./code-signature');
const { llvmTool } = require('./llvm-tools');

const kEntryPoints = ['_napi_register_module_v1', '_node_api_module_get_api_version_v1'];
// Where a shipped binary may load libraries from: the system's frameworks and libraries only.
const kSystemLibrary = /^\/(System\/Library\/Frameworks\/|usr\/lib\/)/;
// llvm-objdump's names for the CPU types, by Apple's names for the architectures.
const kCpu = { arm64: 'ARM64', x86_64: 'X86_64' };
// Every add-on is a bundle for macOS 11 that takes Node-API, and only that, from its host.
const addon = (name) => ({
  name, type: 'BUNDLE', minos: '11.0', fromHost: /^_(napi|node_api)_\w+$/, exports: kEntryPoints,
});
const kTargets = [
  { name: 'pelloran', type: 'EXECUTE', minos: '12.0', fromHost: /^$/ },
  addon('ostwick.node'),
  addon('insertion.node'),
];

function tools() {
  const [objdump, nm, lipo] = ['llvm-objdump', 'llvm-nm', 'llvm-lipo'].map(llvmTool);
  const run = (tool, args) => execFileSync(tool, args, { encoding: 'utf8' });
  return {
    objdump: (args, file) => run(objdump, ['--macho', ...args, file]),
    nm: (args, file) => run(nm, [...args, file]),
    // The architectures of a universal binary, or null for a thin one.
    architectures: (file) => {
      const info = run(lipo, ['-info', file]);
      return /^Architectures in the fat file/.test(info)
        ? info.split(' are: ')[1].trim().split(/\s+/)
        : null;
    },
    thin: (file, arch, output) => run(lipo, [file, '-thin', arch, '-output', output]),
  };
}

// The header's CPU type and file type, and the minimum macOS of LC_BUILD_VERSION.
function header(tool, file) {
  const fields = tool.objdump(['--private-header'], file).trim().split('\n').pop().trim()
    .split(/\s+/);
  const build = tool.objdump(['--private-headers'], file);
  const minos = /cmd LC_BUILD_VERSION[\s\S]*?minos (\S+)/.exec(build);
  return { cpu: fields[1], type: fields[4], minos: minos ? minos[1] : null };
}

// Symbols bound at load time with the library each comes from ("flat-namespace": any library).
function bindings(tool, file) {
  const out = tool.objdump(['--bind', '--lazy-bind', '--weak-bind'], file);
  const found = [];
  for (const line of out.split('\n')) {
    const match = /\s(\S+)\s+(_\S+)$/.exec(line);
    if (match && /^(__[A-Z]+|__DATA\w*)$/.test(line.trim().split(/\s+/)[0])) {
      found.push({ library: match[1], symbol: match[2] });
    }
  }
  return found;
}

// How nm names a library in "(from ...)": a framework by its name, a dylib by its file name up to
// the first dot (libc++ for /usr/lib/libc++.1.dylib).
function libraryName(library) {
  return path.basename(library).split('.')[0];
}

// The problems of one thin slice, as `what` texts; `signature` is what was read of it.
function inspectSlice(tool, slice, arch, expected) {
  const problems = [];
  const say = (what) => problems.push(what);
  const { cpu, type, minos } = header(tool, slice);
  if (cpu !== kCpu[arch]) say(`is built for ${cpu}, not ${arch}`);
  if (type !== expected.type) say(`is a Mach-O ${type}, not a ${expected.type}`);
  if (minos !== expected.minos) say(`asks for macOS ${minos} or later, not ${expected.minos}`);
  const signature = readCodeSignature(slice);
  if (!signature.signed) say('has no code signature: Apple silicon kills unsigned code at launch');
  else if (signature.problem) say(signature.problem);

  const libraries = tool.objdump(['--dylibs-used'], slice).split('\n').slice(1)
    .map((line) => line.trim().split(' (')[0]).filter(Boolean);
  for (const library of libraries) {
    if (!kSystemLibrary.test(library)) say(`loads ${library}, which is not the system's`);
  }
  for (const { library, symbol } of bindings(tool, slice)) {
    if (library !== 'flat-namespace') continue;
    if (!expected.fromHost.test(symbol)) {
      say(`looks ${symbol} up in whatever the process has loaded (no linked framework provides it)`);
    }
  }
  const undefinedSymbols = tool.nm(['-m', '--undefined-only'], slice).split('\n').filter(Boolean);
  for (const line of undefinedSymbols) {
    const symbol = /external (\S+)/.exec(line)?.[1];
    if (symbol && !/\(from /.test(line) && !expected.fromHost.test(symbol)) {
      say(`needs ${symbol}, which none of the libraries it links provides`);
    }
  }
  // A library it takes no symbol from is loaded at every launch for nothing: a stale link.
  const usedFrom = new Set(undefinedSymbols.map((line) => /\(from ([^)]+)\)/.exec(line)?.[1]));
  for (const library of libraries) {
    if (!usedFrom.has(libraryName(library))) say(`loads ${library} and uses nothing of it`);
  }
  const defined = tool.nm(['-g', '--defined-only', '--just-symbol-name'], slice)
    .split('\n').filter(Boolean);
  if (expected.exports) {
    for (const symbol of defined) {
      if (!expected.exports.includes(symbol)) say(`exports ${symbol}; only its entry points may be`);
    }
    for (const symbol of expected.exports) {
      if (!defined.includes(symbol)) say(`does not export ${symbol}`);
    }
  }
  const all = tool.nm(['--just-symbol-name'], slice).split('\n');
  // A linker wrapper is a C symbol of its own (___wrap_ in Mach-O's spelling); libc++'s iterator
  // __wrap_iter, inside C++ names, is not one.
  const simulated = all.find((symbol) => /__ZN3sim|dictation_test_|^___wrap_/.test(symbol));
  if (simulated) say(`holds ${simulated}, which belongs to the simulated desktop or the tests`);
  return { problems, signature };
}

// Checks one binary, thin or universal, for the architectures given. Returns its problems (one
// line each) and one line of what was read of each slice that has none.
function inspectBinary(tool, file, architectures, expected) {
  const problems = [];
  const read = [];
  if (!fs.existsSync(file)) return { problems: [`${file}: error: was not built`], read };
  const found = tool.architectures(file);
  const say = (what) => problems.push(`${file}: error: ${what}`);
  if (found === null && architectures.length > 1) {
    say(`is not a universal binary of ${architectures.join(' and ')}`);
    return { problems, read };
  }
  for (const arch of architectures) {
    if (found !== null && !found.includes(arch)) say(`has no ${arch} slice`);
  }
  for (const arch of found ?? []) {
    if (!architectures.includes(arch)) say(`has a ${arch} slice, which is not shipped`);
  }
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'macos-slice-'));
  try {
    for (const arch of architectures.filter((each) => found === null || found.includes(each))) {
      let slice = file;
      if (found !== null) {
        slice = path.join(scratch, `${arch}-${expected.name}`);
        tool.thin(file, arch, slice);
      }
      const { problems: own, signature } = inspectSlice(tool, slice, arch, expected);
      problems.push(...own.map((what) => `${file} (${arch}): error: ${what}`));
      if (own.length === 0) {
        read.push(`${expected.name} (${arch}): ${expected.type}, macOS ${expected.minos}+, ` +
                  `signed${signature.adhoc ? ' ad hoc' : ''}`);
      }
    }
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  return { problems, read };
}

// Checks pelloran and the add-ons in `out`: universal binaries of `architectures` (thin ones
// when only one is given). Returns the problems and what was read.
function inspectMacosBinaries(out, { architectures = ['arm64', 'x86_64'] } = {}) {
  const tool = tools();
  const problems = [];
  const read = [];
  for (const target of kTargets) {
    const found = inspectBinary(tool, path.join(out, target.name), architectures, target);
    problems.push(...found.problems);
    read.push(...found.read);
  }
  return { problems, read };
}

module.exports = { inspectMacosBinaries };
