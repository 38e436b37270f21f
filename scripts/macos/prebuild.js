'use strict';
// The macOS part of `npm run prebuild` (../prebuild.js): the shipped deliverables cross built for arm64 and x86_64, each pair
// merged into one universal binary with llvm-lipo, in prebuilds/darwin-x64+arm64/ (the layout
// node-gyp-build reads), where a Mac's install takes them instead of compiling. The loader
// check then reads every slice; a prebuild that fails it is removed, never shipped.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { root } = require('../build');
const { kDeliverables, kMacosPrebuild } = require('../../lib/prebuilds');
const { crossBuild, kArchitectures } = require('./cross-build');
const { inspectMacosBinaries } = require('./loader-check');
const { llvmTool } = require('./llvm-tools');
const { macosSdk } = require('./sdk');

// Merges the slices: `slices` maps each architecture to its build's out folder.
function mergeSlices(slices, out) {
  const lipo = llvmTool('llvm-lipo');
  fs.mkdirSync(out, { recursive: true });
  for (const name of kDeliverables) {
    const inputs = Object.values(slices).map((dir) => path.join(dir, name));
    execFileSync(lipo, ['-create', ...inputs, '-output', path.join(out, name)]);
  }
  fs.chmodSync(path.join(out, 'pelloran'), 0o755);
  return out;
}

// Cross builds both architectures (build-macos/arm64, build-macos/x86_64) and merges them into
// `out`; returns the out folder of each architecture's build too.
function makeUniversal(sdk, out) {
  const slices = {};
  for (const arch of kArchitectures) {
    console.log(`\n# macOS cross build (${arch}): the shipped deliverables`);
    slices[arch] = crossBuild({ sdk, arch });
  }
  mergeSlices(slices, out);
  return slices;
}

// Makes the prebuilds; returns the exit status.
function main() {
  const found = macosSdk(path.join(root, 'build-macos', 'sdk'));
  if (found === null) {
    console.error('dictation-native: npm run prebuild needs a macOS SDK: set MACOS_SDK to one ' +
                  '(on a Mac, Xcode\'s is found by itself).');
    return 1;
  }
  const out = path.join(root, 'prebuilds', kMacosPrebuild);
  fs.rmSync(out, { recursive: true, force: true });
  try {
    makeUniversal(found.sdk, out);
  } catch (error) {
    // CMake or the compiler has said what failed; a Node stack trace would bury it.
    if (error.status === undefined) console.error(`dictation-native: ${error.message}`);
    fs.rmSync(out, { recursive: true, force: true });
    return 1;
  }
  const { problems, read } = inspectMacosBinaries(out);
  if (problems.length > 0) {
    fs.rmSync(out, { recursive: true, force: true });
    console.error(problems.join('\n'));
    return 1;
  }
  for (const line of read) console.log(`# ${line}`);
  console.log(`# ${path.relative(root, out)}: ${kDeliverables.join(', ')}`);
  return 0;
}

module.exports = { makeUniversal, mergeSlices, main };

if (require.main === module) process.exitCode = main();
