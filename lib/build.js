'use strict';
// Where the package's build is, and what it was built against. Internal to lib/.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { buildCommands } = require('./package_manager');
const { findDeliverables, prebuildPlatform } = require('./prebuilds');

// A packaged Electron app keeps the package inside app.asar, where no program can be started
// and no add-on loaded; they are in app.asar.unpacked when the app unpacks them (see README).
function unpackedPath(file) {
  return file.replace(/([\\/])app\.asar([\\/])/, '$1app.asar.unpacked$2');
}

// A local build first, then the prebuild that fits this machine (see prebuilds.js): so a package
// whose install script never ran (a package manager that runs none) takes the prebuild too.
const { dir: out, prebuilt } = findDeliverables({
  packageDir: unpackedPath(path.join(__dirname, '..')),
  platform: process.platform,
  arch: process.arch,
  release: process.platform === 'darwin' ? os.release() : undefined,
  exists: fs.existsSync,
});

// CMake writes the platform beside the binaries: "macos" or "simulated"; null without a build.
// A prebuild calls the platform of its machine: macOS on a Mac, the simulated desktop on Linux.
function builtPlatform() {
  if (prebuilt) return prebuildPlatform(process.platform);
  try {
    return JSON.parse(fs.readFileSync(path.join(out, 'platform.json'), 'utf8')).platform ?? null;
  } catch {
    return null;
  }
}

// In an app; in the package's own folder, `npm install` does the same.
const commands = buildCommands(process.env, path.join(__dirname, '..'));

const platform = builtPlatform();

module.exports = {
  out,
  // The deliverables are a prebuild's: lib/ takes one only where build/out is missing, so no
  // install script built the package here.
  prebuilt,
  platform,
  addonPath: path.join(out, 'ostwick.node'),
  insertionPath: path.join(out, 'insertion.node'),
  pelloranPath: path.join(out, 'pelloran'),
  controlPath: path.join(out, 'simdesktop_control.node'),
  // Off macOS every build is simulated, so an unbuilt package answers so too.
  isSimulated: platform === 'simulated' || (platform === null && process.platform !== 'darwin'),
  buildCommand: commands.build,
  rebuildCommand: commands.rebuild,
};
