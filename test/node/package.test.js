'use strict';
// The package as an app's developers use it, from their own folder: named imports from ES
// modules and CommonJS, a missing or broken build, the Fn watcher's failures, a packaged
// Electron app, TypeScript, and the install script without its tools.
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { installPackage, repository } = require('./support/installed_package');

// Runs a script file written into the app's folder; returns its parsed JSON output.
function runInApp(app, name, source) {
  fs.writeFileSync(path.join(app, name), source);
  const result = spawnSync(process.execPath, [name], { cwd: app, encoding: 'utf8' });
  assert.strictEqual(result.status, 0, result.stderr);
  return JSON.parse(result.stdout);
}

const probeSource = (load) => `${load}
const loadedAddon = () => Object.keys(require.cache).some((file) => file.endsWith('ostwick.node'));
const before = loadedAddon();
let error = null;
let trusted = null;
try {
  trusted = ostwick.isAxTrusted();
} catch (caught) {
  error = caught.message;
}
console.log(JSON.stringify({ pelloranPath, watcher: typeof startFnWatcher, before,
                             after: loadedAddon(), trusted, error }));
`;
const esm = probeSource(`import { ostwick, pelloranPath, startFnWatcher } from 'dictation-native';
import { createRequire } from 'node:module';
const require = createRequire(import.meta.url);`);
const cjs = probeSource(`const { ostwick, pelloranPath, startFnWatcher } = require('dictation-native');`);

test('named imports work from ES modules and CommonJS, and load the add-on on first use', (t) => {
  const installed = installPackage();
  t.after(installed.remove);
  for (const [name, source] of [['probe.mjs', esm], ['probe.cjs', cjs]]) {
    const seen = runInApp(installed.app, name, source);
    assert.strictEqual(seen.pelloranPath, path.join(installed.packageDir, 'build', 'out', 'pelloran'));
    assert.strictEqual(seen.watcher, 'function', name);
    assert.deepStrictEqual([seen.before, seen.after, typeof seen.trusted, seen.error],
                           [false, true, 'boolean', null], name);
  }
});

test('without a build, importing works and the first use says what was tried and what builds it', (t) => {
  const installed = installPackage({ out: null });
  t.after(installed.remove);
  const addonPath = path.join(installed.packageDir, 'build', 'out', 'ostwick.node');
  for (const [name, source] of [['probe.mjs', esm], ['probe.cjs', cjs]]) {
    const seen = runInApp(installed.app, name, source);
    assert.match(seen.error, /the add-on is not built/, name);
    assert.ok(seen.error.includes(`tried ${addonPath}`), seen.error);
    assert.ok(seen.error.includes('npm rebuild dictation-native'), seen.error);
  }
});

test('a build that cannot be loaded says so, with the loader\'s reason and the command', (t) => {
  const installed = installPackage({
    out: (dir) => fs.writeFileSync(path.join(dir, 'ostwick.node'), 'not a shared object'),
  });
  t.after(installed.remove);
  const seen = runInApp(installed.app, 'probe.cjs', cjs);
  assert.match(seen.error, /the add-on at .*ostwick\.node cannot be loaded \(.+\)\. Rebuild it with `npm rebuild dictation-native`/);
});

test('inside app.asar, the paths handed out point into app.asar.unpacked', (t) => {
  const installed = installPackage({ within: path.join('resources', 'app.asar'), out: null });
  t.after(installed.remove);
  const seen = runInApp(installed.app, 'probe.cjs', cjs);
  const unpacked = path.join(path.dirname(installed.app), 'app.asar.unpacked', 'node_modules',
                             'dictation-native', 'build', 'out');
  assert.strictEqual(seen.pelloranPath, path.join(unpacked, 'pelloran'));
  assert.ok(seen.error.includes(path.join(unpacked, 'ostwick.node')), seen.error);
});

// Starts the watcher of an installed package and records what reaches the host.
function watch(installed, { stopTwice = false } = {}) {
  const { startFnWatcher } = require(path.join(installed.packageDir, 'lib', 'index.js'));
  return new Promise((resolve) => {
    const seen = [];
    const watcher = startFnWatcher((event, line) => seen.push(['event', event, line.message]), {
      onError: (error) => seen.push(['error', error.code ?? null, error.message]),
      onExit: (code, signal) => {
        seen.push(['exit', code, signal]);
        // Anything that would follow the exit gets a turn to show itself.
        setTimeout(() => resolve(seen), 50);
      },
    });
    if (stopTwice) {
      watcher.stop();
      watcher.stop();
    }
  });
}

test('startFnWatcher reports a program that cannot start, then its exit, and throws nothing', async (t) => {
  const installed = installPackage({ out: null });
  t.after(installed.remove);
  const uncaught = [];
  const onUncaught = (error) => uncaught.push(error);
  process.on('uncaughtException', onUncaught);
  t.after(() => process.off('uncaughtException', onUncaught));
  const seen = await watch(installed, { stopTwice: true });
  assert.deepStrictEqual(seen.map(([kind, code]) => [kind, code]), [['error', 'ENOENT'], ['exit', null]]);
  assert.deepStrictEqual(uncaught, []);
});

test('startFnWatcher reports pelloran\'s error line as an event and an error, then the exit', async (t) => {
  const message = 'Failed to open IOHIDManager: -536870174';
  const installed = installPackage({
    out: (dir) => {
      const program = path.join(dir, 'pelloran');
      fs.writeFileSync(program, `#!/bin/sh\necho '{"event":"error","message":"${message}"}'\nexit 1\n`);
      fs.chmodSync(program, 0o755);
    },
  });
  t.after(installed.remove);
  assert.deepStrictEqual(await watch(installed), [
    ['event', 'error', message],
    ['error', null, message],
    ['exit', 1, null],
  ]);
});

test('a consumer\'s TypeScript passes tsc --strict with module nodenext, by import and by require', (t) => {
  const installed = installPackage();
  t.after(installed.remove);
  const usage = `
ostwick.start((kind: EventKind, payload: string) => { void kind; void payload; });
const range: { location: number; length: number } | null = ostwick.getFocusedRange();
const typed: boolean = ostwick.typeText('hello');
const watcher = startFnWatcher((event, line) => { void event; void line.message; }, {
  onError: (error) => { void error.code; },
  onExit: (code: number | null, signal: NodeJS.Signals | null) => { void code; void signal; },
});
watcher.child.pid;
watcher.stop();
const where: string = pelloranPath;
void range; void typed; void where;
`;
  fs.writeFileSync(path.join(installed.app, 'by_import.mts'),
    `import { ostwick, pelloranPath, startFnWatcher, type EventKind } from 'dictation-native';\n${usage}`);
  fs.writeFileSync(path.join(installed.app, 'by_require.cts'),
    `import native = require('dictation-native');\nconst { ostwick, pelloranPath, startFnWatcher } = native;\ntype EventKind = native.EventKind;\n${usage}`);
  fs.writeFileSync(path.join(installed.app, 'tsconfig.json'), JSON.stringify({
    compilerOptions: {
      strict: true, module: 'nodenext', moduleResolution: 'nodenext', target: 'es2022',
      noEmit: true, types: ['node'],
    },
    files: ['by_import.mts', 'by_require.cts'],
  }));
  const tsc = path.join(repository, 'node_modules', 'typescript', 'bin', 'tsc');
  const result = spawnSync(process.execPath, [tsc, '-p', installed.app], { encoding: 'utf8' });
  assert.strictEqual(result.status, 0, result.stdout + result.stderr);
});

test('the install script names a missing cmake and how to install it, without a stack trace', (t) => {
  // A PATH that holds node and nothing else.
  const bin = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-path-'));
  t.after(() => fs.rmSync(bin, { recursive: true, force: true }));
  fs.symlinkSync(process.execPath, path.join(bin, 'node'));
  const result = spawnSync(process.execPath, [path.join(repository, 'scripts', 'build.js')], {
    env: { PATH: bin }, encoding: 'utf8',
  });
  assert.notStrictEqual(result.status, 0);
  assert.match(result.stderr, /^dictation-native cannot be built/);
  assert.match(result.stderr, /CMake 3\.20 or later\. Debian or Ubuntu: apt-get install cmake\. macOS: brew install cmake/);
  assert.match(result.stderr, /a C\+\+17 compiler\. .*xcode-select --install/);
  assert.doesNotMatch(result.stderr, /\n\s+at /);
  assert.strictEqual(result.stdout, '');
});

test('what is published is what a consumer builds and loads, and nothing else', () => {
  const npm = process.platform === 'win32' ? 'npm.cmd' : 'npm';
  const result = spawnSync(npm, ['pack', '--dry-run', '--json', '--ignore-scripts'], {
    cwd: repository, encoding: 'utf8',
  });
  assert.strictEqual(result.status, 0, result.stderr);
  const files = JSON.parse(result.stdout)[0].files.map((file) => file.path);
  const shipped = /^(lib\/|native\/|cmake\/|CMakeLists\.txt$|scripts\/build(-tools)?\.js$|README\.md$|package\.json$)/;
  assert.deepStrictEqual(files.filter((file) => !shipped.test(file)), []);
  for (const needed of ['lib/index.js', 'lib/index.d.ts', 'CMakeLists.txt', 'scripts/build.js',
    'cmake/NodeModule.cmake', 'native/ostwick/src/addon.cpp', 'native/pelloran/main.cpp',
    'native/platform/mac/workspace_mac.mm']) {
    assert.ok(files.includes(needed), needed);
  }
});
