'use strict';
// The release tarball, made as the README says (`npm run prebuild`, then `npm pack`): it holds
// the prebuilds and the sources; on Linux it installs into a fresh app, builds from source and
// loads; and the install script run on its contents as on an Apple silicon Mac (see
// test/node/support/as_mac.js) takes the prebuild and starts no compiler and no CMake.
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const repository = path.join(__dirname, '..', '..');
const prebuilds = path.join(repository, 'prebuilds', 'darwin-x64+arm64');
const asMac = path.join(repository, 'test', 'node', 'support', 'as_mac.js');
const npm = process.platform === 'win32' ? 'npm.cmd' : 'npm';

const needsPrebuilds = fs.existsSync(prebuilds) || process.env.MACOS_SDK
  ? {}
  : { skip: 'no prebuilds: `npm run prebuild` needs a macOS SDK (MACOS_SDK)' };

let release = null;
// Makes the release tarball once: { tarball, files, size }.
function makeRelease() {
  if (release !== null) return release;
  // With the SDK the prebuilds are made anew (a quick relink at most), never packed stale.
  if (process.env.MACOS_SDK) {
    execFileSync(npm, ['run', 'prebuild'], { cwd: repository, stdio: ['ignore', 'ignore', 'inherit'] });
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-release-'));
  const [packed] = JSON.parse(execFileSync(npm, ['pack', '--json', '--pack-destination', dir], {
    cwd: repository, encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'],
  }));
  release = {
    dir,
    tarball: path.join(dir, packed.filename),
    files: packed.files.map((file) => file.path),
    size: packed.size,
  };
  return release;
}
test.after(() => {
  if (release !== null) fs.rmSync(release.dir, { recursive: true, force: true });
});

function tempDir(t, prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

test('the tarball holds every universal binary and the sources', needsPrebuilds, (t) => {
  const { files, size } = makeRelease();
  for (const needed of ['prebuilds/darwin-x64+arm64/ostwick.node',
    'prebuilds/darwin-x64+arm64/insertion.node', 'prebuilds/darwin-x64+arm64/pelloran',
    'CMakeLists.txt', 'scripts/build.js', 'native/ostwick/src/addon.cpp',
    'native/insertion/src/addon.cpp', 'native/core/src/focused_element.cpp',
    'native/pelloran/main.cpp', 'lib/prebuilds.js']) {
    assert.ok(files.includes(needed), needed);
  }
  t.diagnostic(`tarball: ${size} bytes`);
});

test('on Linux the tarball installs into a fresh app, builds from source, and loads', needsPrebuilds, (t) => {
  const { tarball } = makeRelease();
  const app = tempDir(t, 'dictation-fresh-app-');
  fs.writeFileSync(path.join(app, 'package.json'), JSON.stringify({ name: 'app', private: true }));
  const installed = spawnSync(npm, ['install', '--prefer-offline', '--no-audit', '--no-fund',
    '--foreground-scripts', tarball], { cwd: app, encoding: 'utf8' });
  assert.strictEqual(installed.status, 0, installed.stdout + installed.stderr);
  // Off macOS the install says nothing about prebuilds; it builds the simulated desktop.
  assert.doesNotMatch(installed.stdout, /prebuil/);
  const probe = 'const { ostwick, captureTarget, pelloranPath, isSimulated } = ' +
    'require("dictation-native");\n' +
    'console.log(JSON.stringify({ pelloranPath, isSimulated, trusted: ostwick.isAxTrusted(), ' +
    'target: captureTarget() }));\n';
  const result = spawnSync(process.execPath, ['-e', probe], { cwd: app, encoding: 'utf8' });
  assert.strictEqual(result.status, 0, result.stderr);
  const packageDir = path.join(app, 'node_modules', 'dictation-native');
  assert.deepStrictEqual(JSON.parse(result.stdout), {
    pelloranPath: path.join(packageDir, 'build', 'out', 'pelloran'),
    isSimulated: true,
    trusted: true,
    target: null,  // an empty desktop: nothing has keyboard focus
  });
});

// Runs the install script of the tarball's contents, unpacked where npm puts a dependency, as on
// an Apple silicon Mac whose load check answers `loads`. A simulated build is left there from an
// earlier install. Every program that a build would start is on PATH as a stand-in that records
// itself. Returns the script's result and every process started, in order.
function installAsMac(t, loads) {
  const { tarball } = makeRelease();
  const dir = tempDir(t, 'dictation-mac-install-');
  execFileSync('tar', ['-xzf', tarball, '-C', dir]);
  const packageDir = path.join(dir, 'app', 'node_modules', 'dictation-native');
  fs.mkdirSync(path.dirname(packageDir), { recursive: true });
  fs.renameSync(path.join(dir, 'package'), packageDir);
  fs.mkdirSync(path.join(packageDir, 'build', 'out'), { recursive: true });
  fs.writeFileSync(path.join(packageDir, 'build', 'out', 'platform.json'),
                   '{ "platform": "simulated" }\n');
  const started = path.join(dir, 'started');
  const bin = path.join(dir, 'bin');
  fs.mkdirSync(bin);
  for (const tool of ['cmake', 'make', 'ninja', 'cc', 'c++', 'gcc', 'g++', 'clang', 'clang++',
    'xcrun', 'xcodebuild']) {
    const shim = path.join(bin, tool);
    fs.writeFileSync(shim, `#!/bin/sh\necho '["${tool}"]' >> '${started}'\nexit 1\n`);
    fs.chmodSync(shim, 0o755);
  }
  const env = { ...process.env, PATH: `${bin}${path.delimiter}${process.env.PATH}`,
    AS_MAC_ARCH: 'arm64', AS_MAC_LOADS: loads ? '1' : '0', AS_MAC_STARTED: started };
  delete env.npm_config_build_from_source;
  const result = spawnSync(process.execPath, ['--require', asMac, 'scripts/build.js'], {
    cwd: packageDir, env, encoding: 'utf8',
  });
  const lines = fs.existsSync(started) ? fs.readFileSync(started, 'utf8').trim().split('\n') : [];
  return { result, packageDir, started: lines.map((line) => JSON.parse(line)) };
}

test('installed on an Apple silicon Mac, the tarball compiles nothing', needsPrebuilds, (t) => {
  const { result, packageDir, started } = installAsMac(t, true);
  assert.strictEqual(result.status, 0, result.stderr);
  assert.strictEqual(result.stdout,
    'dictation-native: using the prebuilt binaries in prebuilds/darwin-x64+arm64\n');
  // The load check alone, of each prebuilt add-on: no compiler, no CMake, not even to ask.
  assert.deepStrictEqual(started, ['ostwick.node', 'insertion.node'].map((name) => [
    process.execPath, '-e', 'require(process.argv[1])',
    path.join(packageDir, 'prebuilds', 'darwin-x64+arm64', name)]));
  // The earlier build is gone, so that lib/ takes the prebuild.
  assert.strictEqual(fs.existsSync(path.join(packageDir, 'build')), false);
});

test('on a Mac where the prebuild does not load, the install says why and builds', needsPrebuilds, (t) => {
  const { result, started } = installAsMac(t, false);
  assert.match(result.stdout, /^dictation-native: building from source: the prebuilt add-on does not load in this Node\.js \(Error: dlopen\(.*incompatible architecture.*\)\)\n$/);
  // What follows is the build from source, which begins by looking for its tools.
  assert.ok(started.some(([command]) => command === 'cmake'), JSON.stringify(started));
});
