'use strict';
// The release tarball, made as the README says (`npm run prebuild`, then `npm pack`): it holds
// the prebuilds and the sources; on Linux x64 it installs into a fresh app with no compiler on
// the PATH, with or without its install script, and the app's tests pass on the prebuilt
// simulated desktop; with --build-from-source it builds and loads; and the install script run on
// its contents as on an Apple silicon Mac (see test/node/support/as_mac.js) takes the prebuild
// and starts no compiler and no CMake.
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { makeCompilerFreeBin } = require('./support/compiler_free_bin');
const { inspectLinuxBinaries } = require('../../scripts/linux/glibc-check');
const { kLinuxDeliverables } = require('../../lib/prebuilds');
const { readmeExample, runTest } = require('../node/support/readme_example');

const repository = path.join(__dirname, '..', '..');
const prebuilds = path.join(repository, 'prebuilds', 'darwin-x64+arm64');
const asMac = path.join(repository, 'test', 'node', 'support', 'as_mac.js');
const npm = process.platform === 'win32' ? 'npm.cmd' : 'npm';

const needsPrebuilds = fs.existsSync(prebuilds) || process.env.MACOS_SDK
  ? {}
  : { skip: 'no prebuilds: `npm run prebuild` needs a macOS SDK (MACOS_SDK)' };
// The Linux prebuilds are made on Linux, and an app installs one here on x64.
const onLinux = process.platform === 'linux' ? {} : { skip: 'the Linux prebuilds are made on Linux' };
const onLinuxX64 = process.platform === 'linux' && process.arch === 'x64'
  ? {} : { skip: 'the installed prebuild is tried on Linux x64' };

let release = null;
// Makes the release tarball once: { tarball, files, size }.
function makeRelease() {
  if (release !== null) return release;
  // The prebuilds are made anew (a quick relink at most), never packed stale: all of them with
  // the SDK, and on Linux without it the Linux ones.
  const script = process.env.MACOS_SDK ? 'prebuild' : process.platform === 'linux' ? 'prebuild:linux' : null;
  if (script !== null) {
    execFileSync(npm, ['run', script], { cwd: repository, stdio: ['ignore', 'ignore', 'inherit'] });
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

test('the tarball holds the Linux prebuilds, which pass the glibc check', onLinux, () => {
  const { files } = makeRelease();
  for (const [arch, machine] of [['x64', 'x86_64'], ['arm64', 'aarch64']]) {
    for (const name of kLinuxDeliverables) {
      assert.ok(files.includes(`prebuilds/linux-${arch}/${name}`), `linux-${arch}/${name}`);
    }
    const dir = path.join(repository, 'prebuilds', `linux-${arch}`);
    assert.deepStrictEqual(inspectLinuxBinaries(dir, kLinuxDeliverables, { machine }).problems, [], arch);
  }
});

// A folder with node, npm and the shell that npm runs scripts with, and nothing else.
function pathWithoutCompilers(t) {
  return makeCompilerFreeBin(tempDir(t, 'dictation-no-compiler-'), process.execPath, [npm]);
}

// The environment of a fresh shell, with `extra` added: none of the outer npm's variables.
function freshEnvironment(extra) {
  const env = { ...process.env };
  for (const name of Object.keys(env)) {
    if (/^(npm_|DICTATION_BUILD_OUT$)/i.test(name)) delete env[name];
  }
  return { ...env, ...extra };
}

function freshApp(t) {
  const app = tempDir(t, 'dictation-fresh-app-');
  fs.writeFileSync(path.join(app, 'package.json'), JSON.stringify({ name: 'app', private: true }));
  return app;
}

// What lib/ hands out in the app.
function seenInApp(app, env) {
  const probe = 'const { ostwick, captureTarget, pelloranPath, isSimulated } = ' +
    'require("dictation-native");\n' +
    'console.log(JSON.stringify({ pelloranPath, isSimulated, trusted: ostwick.isAxTrusted(), ' +
    'target: captureTarget() }));\n';
  const result = spawnSync(process.execPath, ['-e', probe], { cwd: app, encoding: 'utf8', env });
  assert.strictEqual(result.status, 0, result.stderr);
  return JSON.parse(result.stdout);
}

test('on Linux x64 the tarball installs with no compiler on the PATH, and the app\'s tests pass', onLinuxX64, (t) => {
  const { tarball } = makeRelease();
  const bin = pathWithoutCompilers(t);
  const env = freshEnvironment({ PATH: bin });
  // npm runs the install script; pnpm 10 and yarn 4 run none unless approved, as --ignore-scripts.
  for (const scripts of [true, false]) {
    const app = freshApp(t);
    const installed = spawnSync(path.join(bin, npm), ['install', '--prefer-offline', '--no-audit',
      '--no-fund', '--foreground-scripts', ...(scripts ? [] : ['--ignore-scripts']), tarball], {
      cwd: app, encoding: 'utf8', env,
    });
    assert.strictEqual(installed.status, 0, installed.stdout + installed.stderr);
    const packageDir = path.join(app, 'node_modules', 'dictation-native');
    if (scripts) {
      assert.match(installed.stdout,
                   /^dictation-native: using the prebuilt binaries in prebuilds\/linux-x64$/m);
    }
    assert.doesNotMatch(installed.stdout, /building from source/);
    assert.strictEqual(fs.existsSync(path.join(packageDir, 'build')), false, `scripts: ${scripts}`);
    assert.deepStrictEqual(seenInApp(app, env), {
      pelloranPath: path.join(packageDir, 'prebuilds', 'linux-x64', 'pelloran'),
      isSimulated: true,
      trusted: true,
      target: null,  // an empty desktop: nothing has keyboard focus
    }, `scripts: ${scripts}`);
    // The README's example test of an app's dictation flow: pelloran, ostwick and insertion on
    // the prebuilt simulated desktop.
    fs.writeFileSync(path.join(app, 'dictation.test.cjs'), readmeExample().commonJs);
    const result = runTest(app, 'dictation.test.cjs', env);
    assert.strictEqual(result.status, 0, `scripts: ${scripts}\n${result.output}`);
    assert.match(result.stdout, /# pass 2\b/);
    assert.match(result.stdout, /# fail 0\b/);
  }
});

test('on Linux with --build-from-source the tarball builds into build/out, and loads', onLinux, (t) => {
  const { tarball } = makeRelease();
  const app = freshApp(t);
  const env = freshEnvironment({ npm_config_build_from_source: 'true' });
  const installed = spawnSync(npm, ['install', '--prefer-offline', '--no-audit', '--no-fund',
    '--foreground-scripts', tarball], { cwd: app, encoding: 'utf8', env });
  assert.strictEqual(installed.status, 0, installed.stdout + installed.stderr);
  assert.match(installed.stdout,
               /^dictation-native: building from source: npm_config_build_from_source asks for it$/m);
  const packageDir = path.join(app, 'node_modules', 'dictation-native');
  assert.deepStrictEqual(seenInApp(app, env), {
    pelloranPath: path.join(packageDir, 'build', 'out', 'pelloran'),
    isSimulated: true,
    trusted: true,
    target: null,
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
