'use strict';
// The prebuilt deliverables a package may carry (prebuilds/<platform>-<archs>/, the layout
// node-gyp-build reads): which fits a machine, where lib/ takes the deliverables from, and
// whether the install may skip compiling. The machine is an input (platform and architecture as
// Node.js names them), so that every machine's choice can be tested on any.
const path = require('node:path');

// One universal binary of each deliverable serves both of Apple's architectures.
const kMacosPrebuild = 'darwin-x64+arm64';
const kAddons = ['ostwick.node', 'insertion.node'];
const kDeliverables = [...kAddons, 'pelloran'];
// Linux has the simulated desktop, for an app's CI: the same deliverables, the control module
// that dictation-native/simulated loads, and the desktop that all of them share.
const kLinuxArchitectures = ['x64', 'arm64'];
const kLinuxDeliverables = [...kAddons, 'simdesktop_control.node', 'libsimdesktop.so', 'pelloran'];

// pelloran is built for macOS 12 and later, the add-ons for 11: dyld refuses to start a program
// built for a newer macOS than the one it runs on. `release` is the kernel's, as os.release()
// gives it (Darwin 21 is macOS 12); without one, a Mac is taken to be new enough.
const kPelloranMinDarwin = 21;

function pelloranRunsOn(platform, release) {
  if (platform !== 'darwin' || release === undefined) return true;
  return Number.parseInt(release, 10) >= kPelloranMinDarwin;
}

// The one line that says so, naming the macOS of `release` (Darwin 20 is macOS 11, 19 is 10.15).
function pelloranTooOld(release) {
  const darwin = Number.parseInt(release, 10);
  const macos = darwin >= 20 ? String(darwin - 9) : `10.${darwin - 4}`;
  return `pelloran needs macOS 12 or later; this Mac runs macOS ${macos} (Darwin ${release})`;
}

// The deliverables that can run on the machine, and so are taken from a prebuild.
function deliverablesFor(platform, release) {
  if (platform === 'linux') return kLinuxDeliverables;
  return pelloranRunsOn(platform, release) ? kDeliverables : kAddons;
}

// The prebuild folder that fits `platform`-`arch`, or null when none is made for it.
function prebuildFor(platform, arch) {
  if (platform === 'darwin') return arch === 'arm64' || arch === 'x64' ? kMacosPrebuild : null;
  if (platform === 'linux' && kLinuxArchitectures.includes(arch)) return `linux-${arch}`;
  return null;
}

// What a prebuild calls: the macOS frameworks on a Mac, the simulated desktop on Linux.
function prebuildPlatform(platform) {
  return platform === 'darwin' ? 'macos' : 'simulated';
}

// Where the deliverables are in the package at `packageDir`: a local build in build/out first,
// then the prebuild that fits the machine. `exists(file)` answers for the file system. Without
// either, the local build's folder, so that what is missing is named where it would be built.
function findDeliverables({ packageDir, platform, arch, release, exists }) {
  const local = path.join(packageDir, 'build', 'out');
  const folder = prebuildFor(platform, arch);
  if (folder === null || exists(local)) return { dir: local, prebuilt: false };
  const prebuilt = path.join(packageDir, 'prebuilds', folder);
  if (!deliverablesFor(platform, release).every((name) => exists(path.join(prebuilt, name)))) {
    return { dir: local, prebuilt: false };
  }
  return { dir: prebuilt, prebuilt: true };
}

// npm's --build-from-source sets npm_config_build_from_source to "true", or to the names of the
// packages it applies to.
function buildFromSourceAsked(env, name) {
  const value = (env.npm_config_build_from_source ?? '').trim();
  return value === 'true' || value.split(',').map((each) => each.trim()).includes(name);
}

// What the install does: { use: 'prebuild', dir } or { use: 'source', why }, where `why` is the
// one line to say about not taking a prebuild (null where none is made); a prebuild
// taken on a Mac too old for pelloran adds `without: 'pelloran'` and the line to say about it.
// `loads(file)` asks this Node.js to load an add-on: { ok } or { ok: false, reason }.
function chooseInstall({ packageDir, platform, arch, release, env, name, exists, loads }) {
  const folder = prebuildFor(platform, arch);
  if (folder === null) return { use: 'source', why: null };
  const source = (why) => ({ use: 'source', why: `${name}: building from source: ${why}` });
  if (buildFromSourceAsked(env, name)) return source('npm_config_build_from_source asks for it');
  // Each prebuild calls one platform; asking for the other is for the build to take up (on a Mac
  // the simulated desktop for an app's tests; off macOS, the build says why it cannot).
  const asked = env.DICTATION_PLATFORM;
  if (asked && asked !== prebuildPlatform(platform)) {
    return platform === 'darwin' ? source(`DICTATION_PLATFORM=${asked} asks for it`)
      : { use: 'source', why: null };
  }
  const dir = path.join(packageDir, 'prebuilds', folder);
  const missing = deliverablesFor(platform, release).find((file) => !exists(path.join(dir, file)));
  if (missing !== undefined) {
    return source(`this package holds no prebuilt ${missing} for ${platform}-${arch}`);
  }
  for (const addonName of deliverablesFor(platform, release).filter((file) => file.endsWith('.node'))) {
    const loaded = loads(path.join(dir, addonName));
    if (!loaded.ok) {
      return source(`the prebuilt add-on does not load in this Node.js (${loaded.reason})`);
    }
  }
  if (pelloranRunsOn(platform, release)) return { use: 'prebuild', dir };
  return {
    use: 'prebuild', dir, without: 'pelloran',
    why: `${name}: not installing pelloran: ${pelloranTooOld(release)}`,
  };
}

module.exports = {
  kMacosPrebuild, kAddons, kDeliverables, kLinuxArchitectures, kLinuxDeliverables, prebuildFor,
  prebuildPlatform, findDeliverables, buildFromSourceAsked, chooseInstall,
  pelloranRunsOn, pelloranTooOld,
};
