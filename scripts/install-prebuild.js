'use strict';
// The install's first step: take the prebuilt deliverables when they fit this machine (a Mac, or
// Linux x64 or arm64 with the simulated desktop) and load in this Node.js, so that nothing is
// compiled; otherwise say in one line why a build from source follows. Where no prebuild is made
// it says nothing and the build from source follows as always.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chooseInstall, pelloranRunsOn, pelloranTooOld } = require('../lib/prebuilds');
const { installedAsDependency } = require('./install-build');

const root = path.join(__dirname, '..');
const name = 'dictation-native';

// Loads the add-on in a child process, so that one that cannot load (or crashes while loading)
// is only an answer here. The reason is the loader's own first line.
function loadsInChild(file) {
  const result = spawnSync(process.execPath, ['-e', 'require(process.argv[1])', file], {
    encoding: 'utf8', timeout: 60_000,
  });
  if (result.error) return { ok: false, reason: result.error.message };
  if (result.status === 0) return { ok: true };
  const line = /^\w*Error\b.*$/m.exec(result.stderr ?? '')?.[0] ??
    (result.signal ? `ended by ${result.signal}` : `status ${result.status}`);
  return { ok: false, reason: line.trim() };
}

const hostRelease = () => (process.platform === 'darwin' ? os.release() : undefined);

// Whether the install takes the prebuild, for the machine this Node.js runs on.
// A clone builds from source, silently: its prebuilds, if `npm run prebuild` made any, were made
// from its sources as they were then, and its developer is changing them.
function usePrebuild({
  platform = process.platform, arch = process.arch, release = hostRelease(), env = process.env,
  packageDir = root,
} = {}) {
  if (!installedAsDependency(packageDir)) return false;
  const choice = chooseInstall({
    packageDir, platform, arch, release, env, name, exists: fs.existsSync, loads: loadsInChild,
  });
  if (choice.use === 'prebuild') {
    // lib/ takes a local build first: one left by an earlier install (a simulated one, say)
    // would hide the prebuild.
    fs.rmSync(path.join(packageDir, 'build'), { recursive: true, force: true });
    // A pelloran that cannot start here is not left for anyone to start.
    if (choice.without) fs.rmSync(path.join(choice.dir, choice.without), { force: true });
    console.log(`${name}: using the prebuilt binaries in ${path.relative(packageDir, choice.dir)}`);
    if (choice.why) console.log(choice.why);
    return true;
  }
  if (choice.why) console.log(choice.why);
  return false;
}

// What a build from source adds: on a Mac, the architecture of the Node.js that will load it
// (an Intel one, or one under Rosetta, is x64 on an Apple silicon machine).
function sourceDefines({ platform = process.platform, arch = process.arch } = {}) {
  if (platform !== 'darwin') return {};
  return { CMAKE_OSX_ARCHITECTURES: arch === 'x64' ? 'x86_64' : 'arm64' };
}

// After a build from source: a pelloran that cannot start on this Mac is not kept. True when it
// was dropped.
function dropPelloranThatCannotRun(out, { platform = process.platform, release = hostRelease() } = {}) {
  if (pelloranRunsOn(platform, release)) return false;
  fs.rmSync(path.join(out, 'pelloran'), { force: true });
  console.log(`${name}: not installing pelloran: ${pelloranTooOld(release)}`);
  return true;
}

module.exports = { usePrebuild, sourceDefines, loadsInChild, dropPelloranThatCannotRun };
