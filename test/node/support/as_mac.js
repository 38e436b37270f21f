'use strict';
// Preloaded (node --require) to make a process look like Node.js on a Mac, for the choices that
// the package makes from process.platform, process.arch and os.release(): AS_MAC_ARCH (arm64 or
// x64), AS_MAC_RELEASE (the Darwin release, 21.6.0 by default: macOS 12).
// Every child process it starts is recorded, one JSON line in AS_MAC_STARTED, and a Node.js
// child that only loads an add-on (the install's load check) is answered as that Mac would
// answer, without running it: AS_MAC_LOADS=1 for an add-on that loads, else the loader's
// error.
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');

Object.defineProperty(process, 'platform', { value: 'darwin' });
Object.defineProperty(process, 'arch', { value: process.env.AS_MAC_ARCH ?? 'arm64' });
os.release = () => process.env.AS_MAC_RELEASE ?? '21.6.0';

const record = (command, args) => {
  fs.appendFileSync(process.env.AS_MAC_STARTED, `${JSON.stringify([command, ...(args ?? [])])}\n`);
};
const isLoadCheck = (command, args) =>
  command === process.execPath && Array.isArray(args) && args[0] === '-e' &&
  /require\(/.test(args[1]);

const original = { ...childProcess };
childProcess.spawnSync = (command, args, options) => {
  record(command, args);
  if (!isLoadCheck(command, args)) return original.spawnSync(command, args, options);
  if (process.env.AS_MAC_LOADS === '1') {
    return { status: 0, signal: null, stdout: '', stderr: '', output: [null, '', ''] };
  }
  const stderr = 'Error: dlopen(ostwick.node, 0x0001): tried: \'ostwick.node\' ' +
    '(mach-o file, but is an incompatible architecture (have \'arm64\', need \'x86_64\'))\n';
  return { status: 1, signal: null, stdout: '', stderr, output: [null, '', stderr] };
};
for (const name of ['spawn', 'execFile', 'execFileSync']) {
  childProcess[name] = (command, args, ...rest) => {
    record(command, Array.isArray(args) ? args : []);
    return original[name](command, args, ...rest);
  };
}
for (const name of ['exec', 'execSync']) {
  childProcess[name] = (command, ...rest) => {
    record(command, []);
    return original[name](command, ...rest);
  };
}
