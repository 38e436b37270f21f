'use strict';
// What a Mac's loader would find wrong with the shipped binaries, read with LLVM's Mach-O tools:
// the architecture, kind and minimum macOS of each; that ostwick.node leaves only Node-API to the
// host and exports only its two entry points; that every symbol pelloran needs comes from a
// framework or library it links, and that each binary uses something of every library it loads;
// and that nothing of the simulated desktop is in either.
// Each problem is one line, `file: error: what`, the way a compiler reports.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

// An LLVM tool by its plain name, or with the version suffix some systems give it.
function llvmTool(name) {
  const dirs = (process.env.PATH ?? '').split(path.delimiter).filter(Boolean);
  for (const dir of fs.existsSync('/usr/lib') ? fs.readdirSync('/usr/lib') : []) {
    if (/^llvm-\d+$/.test(dir)) dirs.push(path.join('/usr/lib', dir, 'bin'));
  }
  for (const dir of dirs) {
    const candidates = [name];
    try {
      for (const entry of fs.readdirSync(dir)) if (entry.startsWith(`${name}-`)) candidates.push(entry);
    } catch {
      continue;
    }
    for (const candidate of candidates) {
      if (/^[\w.+-]+$/.test(candidate) && fs.existsSync(path.join(dir, candidate))) {
        return path.join(dir, candidate);
      }
    }
  }
  throw new Error(`${name} not found: install LLVM's binary tools (on Debian: apt-get install llvm)`);
}

const kEntryPoints = ['_napi_register_module_v1', '_node_api_module_get_api_version_v1'];
// Where a shipped binary may load libraries from: the system's frameworks and libraries only.
const kSystemLibrary = /^\/(System\/Library\/Frameworks\/|usr\/lib\/)/;

function tools() {
  const objdump = llvmTool('llvm-objdump');
  const nm = llvmTool('llvm-nm');
  return {
    objdump: (args, file) => execFileSync(objdump, ['--macho', ...args, file], { encoding: 'utf8' }),
    nm: (args, file) => execFileSync(nm, [...args, file], { encoding: 'utf8' }),
  };
}

// The header's CPU type and file type, and the minimum macOS of LC_BUILD_VERSION.
function header(tool, file) {
  const fields = tool.objdump(['--private-header'], file).trim().split('\n').pop().trim().split(/\s+/);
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

function inspectBinary(tool, file, expected) {
  const problems = [];
  const say = (what) => problems.push(`${file}: error: ${what}`);
  if (!fs.existsSync(file)) {
    say('was not built');
    return problems;
  }
  const { cpu, type, minos } = header(tool, file);
  if (cpu !== 'ARM64') say(`is built for ${cpu}, not arm64`);
  if (type !== expected.type) say(`is a Mach-O ${type}, not a ${expected.type}`);
  if (minos !== expected.minos) say(`asks for macOS ${minos} or later, not ${expected.minos}`);

  const libraries = tool.objdump(['--dylibs-used'], file).split('\n').slice(1)
    .map((line) => line.trim().split(' (')[0]).filter(Boolean);
  for (const library of libraries) {
    if (!kSystemLibrary.test(library)) say(`loads ${library}, which is not the system's`);
  }
  for (const { library, symbol } of bindings(tool, file)) {
    if (library !== 'flat-namespace') continue;
    if (!expected.fromHost.test(symbol)) {
      say(`looks ${symbol} up in whatever the process has loaded (no linked framework provides it)`);
    }
  }
  const undefinedSymbols = tool.nm(['-m', '--undefined-only'], file).split('\n').filter(Boolean);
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
  const defined = tool.nm(['-g', '--defined-only', '--just-symbol-name'], file)
    .split('\n').filter(Boolean);
  if (expected.exports) {
    for (const symbol of defined) {
      if (!expected.exports.includes(symbol)) say(`exports ${symbol}; only its entry points may be`);
    }
    for (const symbol of expected.exports) {
      if (!defined.includes(symbol)) say(`does not export ${symbol}`);
    }
  }
  const all = tool.nm(['--just-symbol-name'], file).split('\n');
  const simulated = all.find((symbol) => /__ZN3sim|dictation_test_|__wrap_/.test(symbol));
  if (simulated) say(`holds ${simulated}, which belongs to the simulated desktop or the tests`);
  return problems;
}

// Checks pelloran and ostwick.node in `out`; returns the problems and what was read.
function inspectMacosBinaries(out) {
  const tool = tools();
  const targets = [
    { name: 'pelloran', type: 'EXECUTE', minos: '12.0', fromHost: /^$/ },
    {
      name: 'ostwick.node', type: 'BUNDLE', minos: '11.0', fromHost: /^_(napi|node_api)_\w+$/,
      exports: kEntryPoints,
    },
  ];
  const problems = [];
  const read = [];
  for (const target of targets) {
    const file = path.join(out, target.name);
    const found = inspectBinary(tool, file, target);
    problems.push(...found);
    if (found.length === 0) read.push(`${target.name}: arm64 ${target.type}, macOS ${target.minos}+`);
  }
  return { problems, read };
}

module.exports = { inspectMacosBinaries, llvmTool };
