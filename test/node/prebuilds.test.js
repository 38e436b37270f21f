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
const { dropPelloranThatCannotRun, loadsInChild, sourceDefines, usePrebuild } = require('../../scripts/install-prebuild');
const { installPackage } = require('./support/installed_package');

const asMac = path.join(__dirname, 'support', 'as_mac.js');
const packageDir = path.join(path.sep, 'app', 'node_modules', 'dictation-native');
const local = path.join(packageDir, 'build', 'out');
const prebuilt = path.join(packageDir, 'prebuilds', 'darwin-x64+arm64');
// The add-ons, then pelloran.
const addons = [path.join(prebuilt, 'ostwick.node'), path.join(prebuilt, 'insertion.node')];
const shipped = [...addons, path.join(prebuilt, 'pelloran')];
// The Linux prebuild: the simulated desktop, with the control module and the desktop's library.
const linuxPrebuilt = (arch) => path.join(packageDir, 'prebuilds', `linux-${arch}`);
const linuxFiles = (arch) => ['ostwick.node', 'insertion.node', 'simdesktop_control.node',
  'libsimdesktop.so', 'pelloran'].map((name) => path.join(linuxPrebuilt(arch), name));
const linuxModules = (arch) => linuxFiles(arch).filter((file) => file.endsWith('.node'));
const existsIn = (files) => (file) => files.includes(file);
const loads = () => ({ ok: true });

test('the prebuild folder fits both of Apple\'s architectures, Linux x64 and arm64, and nothing else', () => {
  const cases = [
    ['darwin', 'arm64', 'darwin-x64+arm64'],
    ['darwin', 'x64', 'darwin-x64+arm64'],
    ['darwin', 'ia32', null],
    ['linux', 'x64', 'linux-x64'],
    ['linux', 'arm64', 'linux-arm64'],
    ['linux', 'arm', null],
    ['linux', 'ia32', null],
    ['freebsd', 'x64', null],
    ['win32', 'x64', null],
  ];
  for (const [platform, arch, expected] of cases) {
    assert.strictEqual(prebuildFor(platform, arch), expected, `${platform}-${arch}`);
  }
});

test('the install takes a prebuild that fits and loads, and otherwise says why it builds', () => {
  const cases = [
    { name: 'Apple silicon, prebuild present', platform: 'darwin', arch: 'arm64', files: shipped,
      expected: { use: 'prebuild', dir: prebuilt } },
    { name: 'Intel Mac, prebuild present', platform: 'darwin', arch: 'x64', files: shipped,
      expected: { use: 'prebuild', dir: prebuilt } },
    { name: 'Linux without its prebuild: from source, and says why', platform: 'linux', arch: 'x64',
      files: shipped,
      expected: { use: 'source', why: 'dictation-native: building from source: this package holds no prebuilt ostwick.node for linux-x64' } },
    { name: 'Linux x64, prebuild present', platform: 'linux', arch: 'x64', files: linuxFiles('x64'),
      asked: linuxModules('x64'), expected: { use: 'prebuild', dir: linuxPrebuilt('x64') } },
    { name: 'Linux arm64, prebuild present', platform: 'linux', arch: 'arm64',
      files: linuxFiles('arm64'), asked: linuxModules('arm64'),
      expected: { use: 'prebuild', dir: linuxPrebuilt('arm64') } },
    { name: 'Linux: the other architecture\'s prebuild only', platform: 'linux', arch: 'arm64',
      files: linuxFiles('x64'),
      expected: { use: 'source', why: 'dictation-native: building from source: this package holds no prebuilt ostwick.node for linux-arm64' } },
    { name: 'Linux: a prebuild without the simulated desktop\'s library', platform: 'linux',
      arch: 'x64', files: linuxFiles('x64').filter((file) => !file.endsWith('.so')),
      expected: { use: 'source', why: 'dictation-native: building from source: this package holds no prebuilt libsimdesktop.so for linux-x64' } },
    { name: 'Linux: the prebuild is simulated, as asked', platform: 'linux', arch: 'x64',
      files: linuxFiles('x64'), env: { DICTATION_PLATFORM: 'simulated' }, asked: linuxModules('x64'),
      expected: { use: 'prebuild', dir: linuxPrebuilt('x64') } },
    // The build says that macOS builds on a Mac only.
    { name: 'Linux: macos asked for', platform: 'linux', arch: 'x64', files: linuxFiles('x64'),
      env: { DICTATION_PLATFORM: 'macos' }, expected: { use: 'source', why: null } },
    { name: 'Linux: build from source asked', platform: 'linux', arch: 'arm64',
      files: linuxFiles('arm64'), env: { npm_config_build_from_source: 'true' },
      expected: { use: 'source', why: 'dictation-native: building from source: npm_config_build_from_source asks for it' } },
    { name: 'Linux: the control module does not load', platform: 'linux', arch: 'x64',
      files: linuxFiles('x64'), asked: linuxModules('x64'),
      loads: (file) => (file.endsWith('simdesktop_control.node') ? { ok: false, reason: 'Error: libsimdesktop.so: cannot open shared object file' } : { ok: true }),
      expected: { use: 'source', why: 'dictation-native: building from source: the prebuilt add-on does not load in this Node.js (Error: libsimdesktop.so: cannot open shared object file)' } },
    { name: 'build from source asked', platform: 'darwin', arch: 'arm64', files: shipped,
      env: { npm_config_build_from_source: 'true' },
      expected: { use: 'source', why: 'dictation-native: building from source: npm_config_build_from_source asks for it' } },
    { name: 'build from source asked for this package by name', platform: 'darwin', arch: 'x64',
      files: shipped, env: { npm_config_build_from_source: 'sharp,dictation-native' },
      expected: { use: 'source', why: 'dictation-native: building from source: npm_config_build_from_source asks for it' } },
    { name: 'build from source asked for another package', platform: 'darwin', arch: 'arm64',
      files: shipped, env: { npm_config_build_from_source: 'sharp' },
      expected: { use: 'prebuild', dir: prebuilt } },
    { name: 'build from source off', platform: 'darwin', arch: 'arm64', files: shipped,
      env: { npm_config_build_from_source: '' }, expected: { use: 'prebuild', dir: prebuilt } },
    { name: 'the simulated desktop asked for on a Mac', platform: 'darwin', arch: 'arm64',
      files: shipped, env: { DICTATION_PLATFORM: 'simulated' },
      expected: { use: 'source', why: 'dictation-native: building from source: DICTATION_PLATFORM=simulated asks for it' } },
    { name: 'the real deliverables asked for on a Mac', platform: 'darwin', arch: 'arm64',
      files: shipped, env: { DICTATION_PLATFORM: 'macos' }, expected: { use: 'prebuild', dir: prebuilt } },
    { name: 'no prebuilds in the package', platform: 'darwin', arch: 'arm64', files: [],
      expected: { use: 'source', why: 'dictation-native: building from source: this package holds no prebuilt ostwick.node for darwin-arm64' } },
    { name: 'only half a prebuild', platform: 'darwin', arch: 'x64', files: addons,
      expected: { use: 'source', why: 'dictation-native: building from source: this package holds no prebuilt pelloran for darwin-x64' } },
    { name: 'a prebuild without its second add-on', platform: 'darwin', arch: 'arm64',
      files: [shipped[0], shipped[2]],
      expected: { use: 'source', why: 'dictation-native: building from source: this package holds no prebuilt insertion.node for darwin-arm64' } },
    { name: 'a prebuild that does not load', platform: 'darwin', arch: 'arm64', files: shipped,
      loads: () => ({ ok: false, reason: 'Error: dlopen failed' }), asked: [addons[0]],
      expected: { use: 'source', why: 'dictation-native: building from source: the prebuilt add-on does not load in this Node.js (Error: dlopen failed)' } },
    { name: 'a prebuild whose second add-on does not load', platform: 'darwin', arch: 'arm64',
      files: shipped,
      loads: (file) => (file === addons[1] ? { ok: false, reason: 'Error: dlopen failed' } : { ok: true }),
      expected: { use: 'source', why: 'dictation-native: building from source: the prebuilt add-on does not load in this Node.js (Error: dlopen failed)' } },
    // pelloran is built for macOS 12 (Darwin 21), the add-ons for 11 (Darwin 20).
    { name: 'macOS 12', platform: 'darwin', arch: 'arm64', release: '21.0.0', files: shipped,
      expected: { use: 'prebuild', dir: prebuilt } },
    { name: 'macOS 11: the prebuild without pelloran', platform: 'darwin', arch: 'x64',
      release: '20.6.0', files: shipped,
      expected: { use: 'prebuild', dir: prebuilt, without: 'pelloran', why: 'dictation-native: not installing pelloran: pelloran needs macOS 12 or later; this Mac runs macOS 11 (Darwin 20.6.0)' } },
    { name: 'macOS 11 needs no prebuilt pelloran', platform: 'darwin', arch: 'arm64',
      release: '20.1.0', files: addons,
      expected: { use: 'prebuild', dir: prebuilt, without: 'pelloran', why: 'dictation-native: not installing pelloran: pelloran needs macOS 12 or later; this Mac runs macOS 11 (Darwin 20.1.0)' } },
    { name: 'macOS 12 does', platform: 'darwin', arch: 'arm64', release: '21.6.0', files: addons,
      expected: { use: 'source', why: 'dictation-native: building from source: this package holds no prebuilt pelloran for darwin-arm64' } },
  ];
  for (const entry of cases) {
    const asked = [];
    const choice = chooseInstall({
      packageDir, platform: entry.platform, arch: entry.arch, release: entry.release,
      env: entry.env ?? {},
      name: 'dictation-native', exists: existsIn(entry.files),
      loads: (file) => { asked.push(file); return (entry.loads ?? loads)(file); },
    });
    assert.deepStrictEqual(choice, entry.expected, entry.name);
    // The load check is asked only when a prebuild would otherwise be taken, of each add-on until
    // one does not load.
    const checked = entry.expected.use === 'prebuild' || /does not load/.test(entry.expected.why);
    assert.deepStrictEqual(asked, entry.asked ?? (checked ? addons : []), entry.name);
  }
});

test('lib takes a local build first, then the prebuild that fits the machine', () => {
  const cases = [
    ['darwin', 'arm64', [local, ...shipped], local],
    ['darwin', 'arm64', shipped, prebuilt],
    ['darwin', 'x64', shipped, prebuilt],
    ['darwin', 'arm64', [shipped[2]], local],
    ['darwin', 'arm64', [], local],
    ['linux', 'x64', shipped, local],
    ['linux', 'x64', linuxFiles('x64'), linuxPrebuilt('x64')],
    ['linux', 'arm64', linuxFiles('arm64'), linuxPrebuilt('arm64')],
    ['linux', 'arm64', linuxFiles('x64'), local],
    ['linux', 'x64', [local, ...linuxFiles('x64')], local],
    ['darwin', 'arm64', addons, prebuilt, '20.6.0'],  // macOS 11 runs no pelloran
    ['darwin', 'arm64', addons, local, '21.1.0'],
  ];
  for (const [platform, arch, files, expected, release] of cases) {
    const found = findDeliverables({ packageDir, platform, arch, release, exists: existsIn(files) });
    assert.deepStrictEqual(found, { dir: expected, prebuilt: expected !== local },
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

test('a clone builds from source, silently, even with prebuilds that fit', (t) => {
  const clone = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-clone-'));
  t.after(() => fs.rmSync(clone, { recursive: true, force: true }));
  for (const arch of ['x64', 'arm64']) {
    const dir = path.join(clone, 'prebuilds', `linux-${arch}`);
    fs.mkdirSync(dir, { recursive: true });
    for (const file of linuxFiles(arch)) fs.writeFileSync(path.join(dir, path.basename(file)), '');
  }
  const lines = [];
  t.mock.method(console, 'log', (line) => lines.push(line));
  for (const arch of ['x64', 'arm64']) {
    assert.strictEqual(usePrebuild({ platform: 'linux', arch, env: {}, packageDir: clone }), false);
  }
  assert.deepStrictEqual(lines, []);
});

test('a build from source on a Mac is for the architecture of this Node.js', () => {
  assert.deepStrictEqual(sourceDefines({ platform: 'darwin', arch: 'arm64' }),
                         { CMAKE_OSX_ARCHITECTURES: 'arm64' });
  assert.deepStrictEqual(sourceDefines({ platform: 'darwin', arch: 'x64' }),
                         { CMAKE_OSX_ARCHITECTURES: 'x86_64' });
  assert.deepStrictEqual(sourceDefines({ platform: 'linux', arch: 'x64' }), {});
});

test('a build from source on macOS 11 keeps no pelloran, and one on macOS 12 or off macOS keeps it', (t) => {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-out-'));
  t.after(() => fs.rmSync(out, { recursive: true, force: true }));
  const pelloran = path.join(out, 'pelloran');
  t.mock.method(console, 'log', () => {});
  for (const [platform, release, dropped] of [
    ['darwin', '21.0.0', false], ['linux', '5.15.0', false], ['darwin', '20.6.0', true],
  ]) {
    fs.writeFileSync(pelloran, '');
    assert.strictEqual(dropPelloranThatCannotRun(out, { platform, release }), dropped, release);
    assert.strictEqual(fs.existsSync(pelloran), !dropped, release);
  }
});

// A package with a prebuild and no local build, inside an app's folder (or its app.asar).
function packageWithPrebuild(within = '') {
  const installed = installPackage({ within, out: null });
  const dir = path.join(installed.packageDir, 'prebuilds', 'darwin-x64+arm64');
  fs.mkdirSync(dir, { recursive: true });
  for (const name of ['ostwick.node', 'insertion.node', 'pelloran']) fs.writeFileSync(path.join(dir, name), '');
  return installed;
}

// Runs `probe` in the app, in a Node.js that looks like one on a Mac of `arch` and `release`,
// with `env` added; its standard output as JSON, and the programs it started.
function runAsMac(installed, probe, { arch = 'arm64', release, env = {} } = {}) {
  const started = path.join(installed.app, 'started');
  fs.rmSync(started, { force: true });
  const result = spawnSync(process.execPath, ['--require', asMac, '-e', probe], {
    cwd: installed.app, encoding: 'utf8',
    env: {
      ...process.env, AS_MAC_ARCH: arch, AS_MAC_STARTED: started, ...env,
      ...(release ? { AS_MAC_RELEASE: release } : {}),
    },
  });
  assert.strictEqual(result.status, 0, result.stderr);
  const programs = fs.existsSync(started)
    ? fs.readFileSync(started, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line)[0])
    : [];
  return { seen: JSON.parse(result.stdout), programs };
}

// What lib/ hands out in the app, in a Node.js that looks like one on a Mac of `arch`.
function seenAsMac(installed, arch) {
  const probe = 'const { pelloranPath, isSimulated } = require("dictation-native");\n' +
    'console.log(JSON.stringify({ pelloranPath, isSimulated }));\n';
  return runAsMac(installed, probe, { arch }).seen;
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

test('on macOS 11 the install leaves pelloran out, and startFnWatcher says why without starting it',
  (t) => {
    const installed = packageWithPrebuild();
    t.after(installed.remove);
    const scripts = path.join(installed.packageDir, 'scripts');
    fs.mkdirSync(scripts);
    for (const file of ['install-prebuild.js', 'install-build.js']) {
      fs.copyFileSync(path.join(__dirname, '..', '..', 'scripts', file), path.join(scripts, file));
    }
    const prebuiltDir = path.join(installed.packageDir, 'prebuilds', 'darwin-x64+arm64');
    const install = 'const log = console.log; const lines = []; console.log = (l) => lines.push(l);\n' +
      `const taken = require(${JSON.stringify(path.join(scripts, 'install-prebuild.js'))}).usePrebuild();\n` +
      'log(JSON.stringify({ taken, lines }));\n';
    const watch = 'const { startFnWatcher } = require("dictation-native");\n' +
      'const seen = [];\n' +
      'const watcher = startFnWatcher((event) => seen.push(["event", event]), {\n' +
      '  onError: (error) => seen.push(["error", error.code ?? null, error.message]),\n' +
      '  onExit: (code, signal) => {\n' +
      '    seen.push(["exit", code, signal]);\n' +
      '    setTimeout(() => console.log(JSON.stringify({ seen, child: watcher.child === null })), 50);\n' +
      '  },\n' +
      '});\n' +
      'watcher.stop();\n';

    // macOS 12 takes the whole prebuild, and starts the (here empty, so failing) pelloran.
    const pelloran = path.join(prebuiltDir, 'pelloran');
    const onTwelve = runAsMac(installed, watch, { release: '21.6.0' });
    assert.ok(onTwelve.programs.includes(pelloran), JSON.stringify(onTwelve.programs));
    assert.strictEqual(onTwelve.seen.child, false);

    const release = '20.6.0';
    const { seen: installedOn11 } = runAsMac(installed, install, { release, env: { AS_MAC_LOADS: '1' } });
    const why = 'pelloran needs macOS 12 or later; this Mac runs macOS 11 (Darwin 20.6.0)';
    assert.deepStrictEqual(installedOn11, {
      taken: true,
      lines: [
        'dictation-native: using the prebuilt binaries in prebuilds/darwin-x64+arm64',
        `dictation-native: not installing pelloran: ${why}`,
      ],
    });
    assert.deepStrictEqual(fs.readdirSync(prebuiltDir).sort(), ['insertion.node', 'ostwick.node']);

    // lib/ still takes the prebuild, and the watcher reports the reason and its end, unstarted.
    const onEleven = runAsMac(installed, watch, { release });
    assert.deepStrictEqual(onEleven.seen, {
      seen: [['error', 'ENOTSUP', `dictation-native: ${why}`], ['exit', null, null]],
      child: true,
    });
    assert.deepStrictEqual(onEleven.programs, []);
  });
