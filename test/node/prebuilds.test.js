'use strict';
// Which deliverables a machine takes: a local build, the prebuild that fits it, or a build from
// source at install, with the machine given as an input; and the same choices made by lib/ and
// by the install script when the process is made to look like Node.js on a Mac.
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chooseInstall, findDeliverables, prebuildFor } = require('../../lib/prebuilds');
const { loadsInChild, sourceDefines } = require('../../scripts/install-prebuild');
const { installPackage } = require('./support/installed_package');

const asMac = path.join(__dirname, 'support', 'as_mac.js');
const packageDir = path.join(path.sep, 'app', 'node_modules', 'dictation-native');
const local = path.join(packageDir, 'build', 'out');
const prebuilt = path.join(packageDir, 'prebuilds', 'darwin-x64+arm64');
const both = [path.join(prebuilt, 'ostwick.node'), path.join(prebuilt, 'pelloran')];
const existsIn = (files) => (file) => files.includes(file);
const loads = () => ({ ok: true });

test('the prebuild folder fits both of Apple\'s architectures and nothing else', () => {
  const cases = [
    ['darwin', 'arm64', 'darwin-x64+arm64'],
    ['darwin', 'x64', 'darwin-x64+arm64'],
    ['darwin', 'ia32', null],
    ['linux', 'x64', null],
    ['linux', 'arm64', null],
    ['win32', 'x64', null],
  ];
  for (const [platform, arch, expected] of cases) {
    assert.strictEqual(prebuildFor(platform, arch), expected, `${platform}-${arch}`);
  }
});

test('the install takes a prebuild that fits and loads, and otherwise says why it builds', () => {
  const cases = [
    { name: 'Apple silicon, prebuild present', platform: 'darwin', arch: 'arm64', files: both,
      expected: { use: 'prebuild', dir: prebuilt } },
    { name: 'Intel Mac, prebuild present', platform: 'darwin', arch: 'x64', files: both,
      expected: { use: 'prebuild', dir: prebuilt } },
    { name: 'Linux: the simulated desktop from source, silently', platform: 'linux', arch: 'x64',
      files: both, expected: { use: 'source', why: null } },
    { name: 'build from source asked', platform: 'darwin', arch: 'arm64', files: both,
      env: { npm_config_build_from_source: 'true' },
      expected: { use: 'source', why: 'dictation-native: building from source: npm_config_build_from_source asks for it' } },
    { name: 'build from source asked for this package by name', platform: 'darwin', arch: 'x64',
      files: both, env: { npm_config_build_from_source: 'sharp,dictation-native' },
      expected: { use: 'source', why: 'dictation-native: building from source: npm_config_build_from_source asks for it' } },
    { name: 'build from source asked for another package', platform: 'darwin', arch: 'arm64',
      files: both, env: { npm_config_build_from_source: 'sharp' },
      expected: { use: 'prebuild', dir: prebuilt } },
    { name: 'build from source off', platform: 'darwin', arch: 'arm64', files: both,
      env: { npm_config_build_from_source: '' }, expected: { use: 'prebuild', dir: prebuilt } },
    { name: 'the simulated desktop asked for on a Mac', platform: 'darwin', arch: 'arm64',
      files: both, env: { DICTATION_PLATFORM: 'simulated' },
      expected: { use: 'source', why: 'dictation-native: building from source: DICTATION_PLATFORM=simulated asks for it' } },
    { name: 'the real deliverables asked for on a Mac', platform: 'darwin', arch: 'arm64',
      files: both, env: { DICTATION_PLATFORM: 'macos' }, expected: { use: 'prebuild', dir: prebuilt } },
    { name: 'no prebuilds in the package', platform: 'darwin', arch: 'arm64', files: [],
      expected: { use: 'source', why: 'dictation-native: building from source: this package holds no prebuilt ostwick.node for darwin-arm64' } },
    { name: 'only half a prebuild', platform: 'darwin', arch: 'x64', files: [both[0]],
      expected: { use: 'source', why: 'dictation-native: building from source: this package holds no prebuilt pelloran for darwin-x64' } },
    { name: 'a prebuild that does not load', platform: 'darwin', arch: 'arm64', files: both,
      loads: () => ({ ok: false, reason: 'Error: dlopen failed' }),
      expected: { use: 'source', why: 'dictation-native: building from source: the prebuilt add-on does not load in this Node.js (Error: dlopen failed)' } },
  ];
  for (const entry of cases) {
    const asked = [];
    const choice = chooseInstall({
      packageDir, platform: entry.platform, arch: entry.arch, env: entry.env ?? {},
      name: 'dictation-native', exists: existsIn(entry.files),
      loads: (file) => { asked.push(file); return (entry.loads ?? loads)(file); },
    });
    assert.deepStrictEqual(choice, entry.expected, entry.name);
    // The load check is asked only when a prebuild would otherwise be taken, of its add-on.
    const checked = entry.expected.use === 'prebuild' || /does not load/.test(entry.expected.why);
    assert.deepStrictEqual(asked, checked ? [both[0]] : [], entry.name);
  }
});

test('lib takes a local build first, then the prebuild that fits the machine', () => {
  const cases = [
    ['darwin', 'arm64', [local, ...both], local],
    ['darwin', 'arm64', both, prebuilt],
    ['darwin', 'x64', both, prebuilt],
    ['darwin', 'arm64', [both[1]], local],
    ['darwin', 'arm64', [], local],
    ['linux', 'x64', both, local],
  ];
  for (const [platform, arch, files, expected] of cases) {
    const found = findDeliverables({ packageDir, platform, arch, exists: existsIn(files) });
    assert.deepStrictEqual(found, { dir: expected, prebuilt: expected === prebuilt },
                           `${platform}-${arch} with ${files.length} files`);
  }
});

test('the load check loads the add-on in another Node.js and names the loader\'s reason', (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-load-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const broken = path.join(dir, 'ostwick.node');
  fs.writeFileSync(broken, 'not a shared object');
  const failed = loadsInChild(broken);
  assert.strictEqual(failed.ok, false);
  assert.match(failed.reason, /^Error: .*(invalid ELF header|file too short|not a mach-o)/i);
  assert.doesNotMatch(failed.reason, /\n/);
  const fine = path.join(dir, 'fine.js');
  fs.writeFileSync(fine, 'module.exports = 1;\n');
  assert.deepStrictEqual(loadsInChild(fine), { ok: true });
});

test('a build from source on a Mac is for the architecture of this Node.js', () => {
  assert.deepStrictEqual(sourceDefines({ platform: 'darwin', arch: 'arm64' }),
                         { CMAKE_OSX_ARCHITECTURES: 'arm64' });
  assert.deepStrictEqual(sourceDefines({ platform: 'darwin', arch: 'x64' }),
                         { CMAKE_OSX_ARCHITECTURES: 'x86_64' });
  assert.deepStrictEqual(sourceDefines({ platform: 'linux', arch: 'x64' }), {});
});

// A package with a prebuild and no local build, inside an app's folder (or its app.asar).
function packageWithPrebuild(within = '') {
  const installed = installPackage({ within, out: null });
  const dir = path.join(installed.packageDir, 'prebuilds', 'darwin-x64+arm64');
  fs.mkdirSync(dir, { recursive: true });
  for (const name of ['ostwick.node', 'pelloran']) fs.writeFileSync(path.join(dir, name), '');
  return installed;
}

// What lib/ hands out in the app, in a Node.js that looks like one on a Mac of `arch`.
function seenAsMac(installed, arch) {
  const probe = 'const { pelloranPath, isSimulated } = require("dictation-native");\n' +
    'console.log(JSON.stringify({ pelloranPath, isSimulated }));\n';
  const result = spawnSync(process.execPath, ['--require', asMac, '-e', probe], {
    cwd: installed.app, encoding: 'utf8',
    env: { ...process.env, AS_MAC_ARCH: arch, AS_MAC_STARTED: path.join(installed.app, 'started') },
  });
  assert.strictEqual(result.status, 0, result.stderr);
  return JSON.parse(result.stdout);
}

test('on a Mac, lib hands out the prebuild, also from app.asar.unpacked, and a local build first', (t) => {
  const plain = packageWithPrebuild();
  t.after(plain.remove);
  for (const arch of ['arm64', 'x64']) {
    assert.deepStrictEqual(seenAsMac(plain, arch), {
      pelloranPath: path.join(plain.packageDir, 'prebuilds', 'darwin-x64+arm64', 'pelloran'),
      isSimulated: false,
    }, arch);
  }

  const packed = packageWithPrebuild(path.join('resources', 'app.asar'));
  t.after(packed.remove);
  // Electron unpacks what asarUnpack names; the rest stays in the archive.
  const unpacked = packed.packageDir.replace(`${path.sep}app.asar${path.sep}`,
                                             `${path.sep}app.asar.unpacked${path.sep}`);
  fs.cpSync(path.join(packed.packageDir, 'prebuilds'), path.join(unpacked, 'prebuilds'),
            { recursive: true });
  assert.strictEqual(seenAsMac(packed, 'arm64').pelloranPath,
                     path.join(unpacked, 'prebuilds', 'darwin-x64+arm64', 'pelloran'));

  fs.mkdirSync(path.join(plain.packageDir, 'build', 'out'), { recursive: true });
  assert.strictEqual(seenAsMac(plain, 'arm64').pelloranPath,
                     path.join(plain.packageDir, 'build', 'out', 'pelloran'));
});
