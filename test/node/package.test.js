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

// Runs a script file written into the app's folder, as a host started by hand (no package
// manager's variables) unless `env` adds some; returns its parsed JSON output.
function runInApp(app, name, source, env = {}) {
  fs.writeFileSync(path.join(app, name), source);
  const base = { ...process.env };
  for (const name of Object.keys(base)) if (/^npm_/i.test(name)) delete base[name];
  const result = spawnSync(process.execPath, [name], {
    cwd: app, encoding: 'utf8', env: { ...base, ...env },
  });
  assert.strictEqual(result.status, 0, result.stderr);
  return JSON.parse(result.stdout);
}

// Each add-on is loaded by the first call of one of its functions, and only then: ostwick's, then
// captureTarget (insertion's).
const probeSource = (load) => `${load}
const loaded = (name) => Object.keys(require.cache).some((file) => file.endsWith(name));
const before = [loaded('ostwick.node'), loaded('insertion.node')];
let error = null;
let trusted = null;
try {
  trusted = ostwick.isAxTrusted();
} catch (caught) {
  error = caught.message;
}
const afterOstwick = [loaded('ostwick.node'), loaded('insertion.node')];
let targetError = null;
let target;
try {
  target = captureTarget();
} catch (caught) {
  targetError = caught.message;
}
const insertionFunctions = [typeof keyboardLayout, typeof postChord, typeof insertText];
console.log(JSON.stringify({ pelloranPath, watcher: typeof startFnWatcher, insertionFunctions,
                             before, afterOstwick,
                             after: [loaded('ostwick.node'), loaded('insertion.node')], trusted,
                             error, target, targetError, isSimulated }));
`;
const esm = probeSource(`import { ostwick, captureTarget, insertText, keyboardLayout, postChord, pelloranPath, startFnWatcher, isSimulated } from 'dictation-native';
import { createRequire } from 'node:module';
const require = createRequire(import.meta.url);`);
const cjs = probeSource(`const { ostwick, captureTarget, insertText, keyboardLayout, postChord, pelloranPath, startFnWatcher, isSimulated } = require('dictation-native');`);

test('named imports work from ES modules and CommonJS, and load the add-on on first use', (t) => {
  const installed = installPackage();
  t.after(installed.remove);
  for (const [name, source] of [['probe.mjs', esm], ['probe.cjs', cjs]]) {
    const seen = runInApp(installed.app, name, source);
    assert.strictEqual(seen.pelloranPath, path.join(installed.packageDir, 'build', 'out', 'pelloran'));
    assert.strictEqual(seen.watcher, 'function', name);
    // Named without loading insertion, which the first call of any of its functions does.
    assert.deepStrictEqual(seen.insertionFunctions, ['function', 'function', 'function'], name);
    assert.deepStrictEqual(
      [seen.before, seen.afterOstwick, seen.after, typeof seen.trusted, seen.error],
      [[false, false], [true, false], [true, true], 'boolean', null], name);
    // An empty simulated desktop: nothing has keyboard focus.
    assert.deepStrictEqual([seen.target, seen.targetError], [null, null], name);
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
    // Started by hand, the host cannot tell which npm installed the package.
    const byHand = 'Build it with `npm rebuild dictation-native` (with npm 12 or later, ' +
      '`npm install-scripts approve dictation-native` first).';
    assert.ok(seen.error.includes(byHand), seen.error);
    assert.strictEqual(seen.targetError, 'dictation-native: the add-on is not built (tried ' +
      `${path.join(installed.packageDir, 'build', 'out', 'insertion.node')}). ${byHand}`, name);
    // Off macOS the package can only be simulated, built or not.
    assert.strictEqual(seen.isSimulated, process.platform !== 'darwin', name);
  }
});

// What npm, pnpm and yarn put in the environment of the scripts they run (`pnpm test`, say).
const kPackageManagers = [
  { agent: 'npm/10.9.2 node/v22.12.0 linux x64 workspaces/false',
    command: '`npm rebuild dictation-native`' },
  { agent: 'npm/12.0.0 node/v24.1.0 darwin arm64 workspaces/false ci/github-actions',
    command: '`npm install-scripts approve dictation-native`, then `npm rebuild dictation-native`' },
  { agent: 'pnpm/10.12.1 npm/? node/v22.12.0 linux x64',
    command: '`pnpm approve-builds`, choosing dictation-native, which builds it (or, without the ' +
             'prompt, `\'dictation-native\': true` under allowBuilds in pnpm-workspace.yaml, then ' +
             '`pnpm rebuild dictation-native`)' },
  { agent: 'pnpm/12.29.0 npm/? node/v22.24.0 linux x64',
    command: '`pnpm approve-builds dictation-native`, which builds it' },
  { agent: 'yarn/4.5.0 npm/? node/v22.12.0 linux x64',
    command: '`yarn rebuild dictation-native` once package.json has ' +
             '`"dependenciesMeta": { "dictation-native": { "built": true } }`' },
  { agent: 'yarn/1.22.22 npm/? node/v20.18.0 linux x64', command: '`npm rebuild dictation-native`' },
];

test('the missing build names the command of the package manager that runs the app', (t) => {
  const installed = installPackage({ out: null });
  t.after(installed.remove);
  for (const { agent, command } of kPackageManagers) {
    const seen = runInApp(installed.app, 'probe.cjs', cjs, { npm_config_user_agent: agent });
    assert.ok(seen.error.endsWith(`Build it with ${command}.`), `${agent}: ${seen.error}`);
  }
  // Started by hand, in pnpm's layout of node_modules.
  const pnpm = installPackage({ within: path.join('node_modules', '.pnpm', 'dictation-native@0.1.0'), out: null });
  t.after(pnpm.remove);
  const seen = runInApp(pnpm.app, 'probe.cjs', cjs);
  assert.match(seen.error, /Build it with `pnpm approve-builds`, choosing dictation-native, /);
});

test('a build that cannot be loaded says so, with the loader\'s reason and the command', (t) => {
  const installed = installPackage({
    out: (dir) => {
      for (const name of ['ostwick.node', 'insertion.node']) {
        fs.writeFileSync(path.join(dir, name), 'not a shared object');
      }
    },
  });
  t.after(installed.remove);
  const seen = runInApp(installed.app, 'probe.cjs', cjs);
  assert.match(seen.error, /the add-on at .*ostwick\.node cannot be loaded \(.+\)\. Rebuild it with `npm rebuild dictation-native`/);
  assert.match(seen.targetError, /the add-on at .*insertion\.node cannot be loaded \(.+\)\. Rebuild it with `npm rebuild dictation-native`/);
  const underPnpm = runInApp(installed.app, 'probe.cjs', cjs,
    { npm_config_user_agent: 'pnpm/10.12.1 npm/? node/v22.12.0 linux x64' });
  assert.match(underPnpm.error, /cannot be loaded \(.+\)\. Rebuild it with `pnpm rebuild dictation-native`\.$/);
});

test('a prebuild that cannot be loaded here asks for the build itself, which no install script made', {
  skip: process.platform === 'linux' && ['x64', 'arm64'].includes(process.arch) ? false
    : 'the Linux prebuilds are taken on Linux x64 and arm64',
}, (t) => {
  // As on musl or a glibc older than the prebuilds', with a package manager that ran no script.
  const installed = installPackage({ out: null });
  t.after(installed.remove);
  const prebuild = path.join(installed.packageDir, 'prebuilds', `linux-${process.arch}`);
  fs.mkdirSync(prebuild, { recursive: true });
  for (const name of ['ostwick.node', 'insertion.node', 'simdesktop_control.node', 'libsimdesktop.so', 'pelloran']) {
    fs.writeFileSync(path.join(prebuild, name), 'not a shared object');
  }
  const approve = '`npm install-scripts approve dictation-native`, then `npm rebuild dictation-native`';
  const seen = runInApp(installed.app, 'probe.cjs', cjs,
    { npm_config_user_agent: 'npm/12.0.0 node/v24.1.0 linux x64 workspaces/false' });
  assert.match(seen.error, /the add-on at .*prebuilds.*ostwick\.node cannot be loaded \(.+\)\. Build it with /);
  assert.ok(seen.error.endsWith(`Build it with ${approve}.`), seen.error);
  const simulated = runInApp(installed.app, 'simulated.cjs',
    "let message = null;\ntry { require('dictation-native/simulated'); } catch (error) { message = error.message; }\n" +
    'console.log(JSON.stringify(message));',
    { npm_config_user_agent: 'npm/12.0.0 node/v24.1.0 linux x64 workspaces/false' });
  assert.ok(simulated.endsWith(`Build it with ${approve}.`), simulated);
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

test('key codes and modifier bits are named, read-only exports, from ES modules too', (t) => {
  const installed = installPackage();
  t.after(installed.remove);
  const seen = runInApp(installed.app, 'keys.mjs', `
import { keyCodes, modifiers } from 'dictation-native';
console.log(JSON.stringify({ keyCodes, modifiers, frozen: Object.isFrozen(keyCodes) && Object.isFrozen(modifiers) }));
`);
  // HIToolbox's kVK_ values, and postKeyChord's mask bits.
  assert.deepStrictEqual(seen.keyCodes, {
    a: 0x00, z: 0x06, x: 0x07, c: 0x08, v: 0x09, return: 0x24, tab: 0x30, delete: 0x33,
    escape: 0x35, home: 0x73, pageUp: 0x74, forwardDelete: 0x75, end: 0x77, pageDown: 0x79,
    leftArrow: 0x7B, rightArrow: 0x7C, downArrow: 0x7D, upArrow: 0x7E,
  });
  assert.deepStrictEqual(seen.modifiers, { command: 1, shift: 2, option: 4, control: 8 });
  assert.strictEqual(seen.frozen, true);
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
  // The error carries the line's message, or for a refusal for want of Input Monitoring what to
  // tell the user; the event keeps the line as it was.
  const cases = [
    { result: -536870212, error: /^Failed to open IOHIDManager: -536870212$/ },
    { result: -536870174, error: /Input Monitoring permission.*System Settings > Privacy & Security > Input Monitoring/ },
  ];
  for (const c of cases) {
    const message = `Failed to open IOHIDManager: ${c.result}`;
    const installed = installPackage({
      out: (dir) => {
        const program = path.join(dir, 'pelloran');
        fs.writeFileSync(program, `#!/bin/sh\necho '{"event":"error","message":"${message}"}'\nexit 1\n`);
        fs.chmodSync(program, 0o755);
      },
    });
    t.after(installed.remove);
    const [event, error, exit, ...rest] = await watch(installed);
    assert.deepStrictEqual(event, ['event', 'error', message]);
    assert.deepStrictEqual(error.slice(0, 2), ['error', null]);
    assert.match(error[2], c.error);
    assert.deepStrictEqual(exit, ['exit', 1, null]);
    assert.deepStrictEqual(rest, []);
  }
});

test('a consumer\'s TypeScript passes tsc --strict with module nodenext, by import and by require', (t) => {
  const installed = installPackage();
  t.after(installed.remove);
  const usage = `
ostwick.start((kind: EventKind, payload: string) => { void kind; void payload; });
const range: { location: number; length: number } | null = ostwick.getFocusedRange();
const typed: boolean = ostwick.typeText('hello');
const watcher = startFnWatcher((event, line) => {
  if (event === 'secureInputOn' || event === 'secureInputOff') { const pid: number | undefined = line.pid; void pid; }
  void line.message;
}, {
  onError: (error) => { void error.code; },
  onExit: (code: number | null, signal: NodeJS.Signals | null) => { void code; void signal; },
});
const keyed = startFnWatcher(() => {}, {
  key: 'globe',
  onError: (error) => { if (error.reason === 'input-monitoring') void error.result; },
});
keyed.stop();
watcher.child?.pid;
watcher.stop();
const where: string = pelloranPath;
const undo: boolean = ostwick.postKeyChord(keyCodes.z, modifiers.command | modifiers.shift);
const backspace: 0x33 = keyCodes.delete;
const key: KeyCode = keyCodes.leftArrow;
const target: Target | null = captureTarget();
if (target !== null) {
  const pid: number = target.pid;
  const bundleId: string | null = target.bundleId;
  const secure: boolean = target.secure;
  const at: number | undefined = target.selectedRange?.location;
  const element: TargetElement = target.element;
  void pid; void bundleId; void secure; void at; void element;
}
const context: FocusedContext | null = getFocusedContext({ before: 200, after: 20 });
if (context !== null) {
  const before: string = context.before;
  const start: number | undefined = context.range?.location;
  const password: boolean = context.password;
  const overlayX: number | undefined = context.bounds?.x;
  void before; void start; void password; void overlayX;
}
const contextOptions: ContextOptions = {};
const bounds: ScreenBounds | null = getFocusedContext(contextOptions)?.bounds ?? null;
void bounds;
const layout: KeyboardLayout | null = keyboardLayout();
const layoutName: string | undefined = layout?.name;
const pasted: boolean = postChord('v', modifiers.command);
const typedA: boolean = postChord('a');
const options: InsertionOptions = { target, method: 'paste', settleMs: 300 };
void insertText(' milk', options).then((result: InsertionResult) => {
  const method: InsertionMethod = result.method;
  const reason: InsertionReason | null = result.reason;
  if (result.inserted && !result.verified) void reason;
  void method;
});
void insertText('eggs', { method: 'keys', keyCodes: true, delayMs: 5, chunkSize: 1, allowSecure: false });
void range; void typed; void where; void undo; void backspace; void key; void layoutName;
void pasted; void typedA;
`;
  fs.writeFileSync(path.join(installed.app, 'by_import.mts'),
    `import { ostwick, captureTarget, getFocusedContext, insertText, keyboardLayout, postChord, pelloranPath, startFnWatcher, keyCodes, modifiers, type ContextOptions, type EventKind, type FocusedContext, type InsertionMethod, type InsertionOptions, type InsertionReason, type InsertionResult, type KeyboardLayout, type KeyCode, type ScreenBounds, type Target, type TargetElement } from 'dictation-native';\n${usage}`);
  fs.writeFileSync(path.join(installed.app, 'by_require.cts'),
    `import native = require('dictation-native');\nconst { ostwick, captureTarget, getFocusedContext, insertText, keyboardLayout, postChord, pelloranPath, startFnWatcher, keyCodes, modifiers } = native;\ntype ContextOptions = native.ContextOptions;\ntype EventKind = native.EventKind;\ntype FocusedContext = native.FocusedContext;\ntype InsertionMethod = native.InsertionMethod;\ntype InsertionOptions = native.InsertionOptions;\ntype InsertionReason = native.InsertionReason;\ntype InsertionResult = native.InsertionResult;\ntype KeyboardLayout = native.KeyboardLayout;\ntype KeyCode = native.KeyCode;\ntype ScreenBounds = native.ScreenBounds;\ntype Target = native.Target;\ntype TargetElement = native.TargetElement;\n${usage}`);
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
  // npm rolls a failed install back: there is nothing left to rebuild.
  assert.match(result.stderr, /\nThen run the install again\.\n$/);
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
  // The prebuilds are there after `npm run prebuild` (a release), never otherwise.
  const shipped = /^(lib\/|native\/|cmake\/|CMakeLists\.txt$|scripts\/(build|build-tools|install-build|install-prebuild)\.js$|README\.md$|package\.json$|prebuilds\/darwin-x64\+arm64\/(ostwick\.node|insertion\.node|pelloran)$|prebuilds\/linux-(x64|arm64)\/(ostwick\.node|insertion\.node|simdesktop_control\.node|libsimdesktop\.so|pelloran|platform\.json)$)/;
  assert.deepStrictEqual(files.filter((file) => !shipped.test(file)), []);
  for (const needed of ['lib/index.js', 'lib/index.d.ts', 'CMakeLists.txt', 'scripts/build.js',
    'scripts/install-prebuild.js', 'lib/prebuilds.js',
    'cmake/NodeModule.cmake', 'native/ostwick/src/addon.cpp', 'native/insertion/src/addon.cpp',
    'native/core/CMakeLists.txt', 'native/pelloran/main.cpp',
    'native/platform/mac/workspace_mac.mm']) {
    assert.ok(files.includes(needed), needed);
  }
});
