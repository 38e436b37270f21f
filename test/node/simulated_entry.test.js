'use strict';
// dictation-native/simulated as an app's developers use it in their own tests: only the public
// entry points, loaded by name from an app's folder, and never a call of pump().
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const { createRequire } = require('node:module');
const path = require('node:path');
const { installPackage } = require('./support/installed_package');

const installed = installPackage();
// Required as the app's own code requires it: by name, from the app's folder.
const load = createRequire(path.join(installed.app, 'index.js'));
const desktop = load('dictation-native/simulated');
const { ostwick, startFnWatcher, isSimulated } = load('dictation-native');

test.after(installed.remove);

// The host's side: every event it is given, and a way to wait for the next of a kind.
function host() {
  const events = [];
  const waiting = [];
  ostwick.start((kind, payload) => {
    events.push([kind, payload]);
    for (const wait of waiting.splice(0)) wait();
  });
  const next = (kind) => new Promise((resolve) => {
    const check = () => {
      const index = events.findIndex(([k]) => k === kind);
      if (index >= 0) resolve(events.splice(index, 1)[0][1]);
      else waiting.push(check);
    };
    check();
  });
  return { events, next };
}

function watchFn(options = {}) {
  const lines = [];
  const waiting = new Map();
  const watcher = startFnWatcher((event) => {
    lines.push(event);
    waiting.get(event)?.();
  }, options);
  const seen = (event) => new Promise((resolve) => {
    if (lines.includes(event)) resolve();
    else waiting.set(event, resolve);
  });
  return { watcher, lines, seen };
}

function scene() {
  desktop.reset();
  const notes = desktop.addApplication({ name: 'Notes', bundleId: 'com.example.notes' });
  const mail = desktop.addApplication({ name: 'Mail', bundleId: 'com.example.mail' });
  const note = notes.addTextField({ value: 'Shopping list:' });
  const subject = mail.addTextField({ value: 'Re: dinner' });
  notes.focus(note, { notify: false });
  mail.focus(subject, { notify: false });
  desktop.setFrontmost(notes);
  return { notes, mail, note, subject };
}

test.afterEach(() => {
  ostwick.stop();
  assert.deepStrictEqual(desktop.faults(), []);
});

test('the main entry point says it runs on the simulated desktop', () => {
  assert.strictEqual(isSimulated, true);
  assert.strictEqual(desktop.isSimulated, true);
});

test('the dictation flow: Fn down and up, the transcript typed, its value event, a switch', { timeout: 20000 }, async () => {
  const { mail, note } = scene();
  const { next } = host();
  assert.strictEqual(await next('value'), 'Shopping list:');

  const fn = watchFn();
  await fn.seen('ready');
  desktop.pressFn();
  await fn.seen('fnDown');
  desktop.releaseFn();
  await fn.seen('fnUp');

  assert.strictEqual(ostwick.typeText(' milk, eggs'), true);
  assert.strictEqual(await next('value'), 'Shopping list: milk, eggs');
  assert.strictEqual(note.value, 'Shopping list: milk, eggs');
  assert.deepStrictEqual(ostwick.getFocusedRange(), { location: 25, length: 0 });

  mail.activate();
  assert.strictEqual(await next('app'), 'Mail');
  assert.strictEqual(await next('value'), 'Re: dinner');
  assert.strictEqual(ostwick.frontmostBundleId(), 'com.example.mail');
  assert.strictEqual(desktop.frontmost(), mail);

  const exited = new Promise((resolve) => fn.watcher.child.on('exit', resolve));
  fn.watcher.stop();
  assert.strictEqual(await exited, 0);
  assert.deepStrictEqual(fn.lines, ['ready', 'fnDown', 'fnUp']);
});

// Command-A is virtual key 0 with Command (modifier bit 1); Delete is 51.
const kEditing = [
  { name: 'text goes in at the caret', value: 'milk eggs', selection: [4, 0],
    input: () => ostwick.typeText(','), value2: 'milk, eggs', selection2: [5, 0] },
  { name: 'text replaces the selection', value: 'milk and eggs', selection: [5, 3],
    input: () => ostwick.typeText('or'), value2: 'milk or eggs', selection2: [7, 0] },
  { name: 'Delete takes a whole surrogate pair', value: 'ok 👍', selection: [5, 0],
    input: () => ostwick.postKeyChord(51), value2: 'ok ', selection2: [3, 0] },
  { name: 'Command-A then text replaces everything', value: 'draft', selection: [2, 0],
    input: () => ostwick.postKeyChord(0, 1) && ostwick.typeText('final'), value2: 'final',
    selection2: [5, 0] },
];

test('typing edits the focused field as a text field would', { timeout: 20000 }, async (t) => {
  for (const each of kEditing) {
    await t.test(each.name, async () => {
      const { notes } = scene();
      const field = notes.addTextField({
        value: each.value, selection: { location: each.selection[0], length: each.selection[1] },
      });
      notes.focus(field, { notify: false });
      const { next } = host();
      assert.strictEqual(await next('value'), each.value);
      assert.strictEqual(each.input(), true);
      let text = await next('value');
      while (text !== each.value2) text = await next('value');  // Command-A edits nothing
      const [location, length] = each.selection2;
      assert.deepStrictEqual(field.selection, { location, length });
      assert.deepStrictEqual(ostwick.getFocusedRange(), { location, length });
      ostwick.stop();
    });
  }
});

test('a watcher whose HID manager cannot open reports it, as without Input Monitoring', { timeout: 20000 }, async () => {
  scene();
  desktop.failNextWatcherOpen();
  const errors = [];
  const exit = new Promise((resolve) => {
    watchFn({ onError: (error) => errors.push(error.message), onExit: resolve });
  });
  assert.strictEqual(await exit, 1);
  assert.deepStrictEqual(errors, ['Failed to open IOHIDManager: -536870174']);
  // Only the next one.
  const fn = watchFn();
  await fn.seen('ready');
  fn.watcher.stop();
});

test('records are kept only when switched on, and reset forgets them', () => {
  scene();
  ostwick.typeText('a');
  assert.deepStrictEqual(desktop.keyboardEvents(), []);
  assert.strictEqual(desktop.postedEventCount(), 2);
  desktop.setRecording(true);
  try {
    ostwick.activateApp('com.example.mail');
    ostwick.postKeyChord(36);
    assert.deepStrictEqual(desktop.keyboardEvents().map((e) => [e.keyCode, e.keyDown]),
                           [[36, true], [36, false]]);
    assert.strictEqual(desktop.activationRequests().length, 1);
    desktop.clearRecords();
    assert.deepStrictEqual([desktop.keyboardEvents(), desktop.calls()], [[], []]);
  } finally {
    desktop.setRecording(false);
  }
});

test('loading the entry point does not keep a host alive, started or idle', () => {
  const script = path.join(installed.app, 'idle_host.js');
  fs.writeFileSync(script, `
const desktop = require('dictation-native/simulated');
const { ostwick } = require('dictation-native');
desktop.reset();
const app = desktop.addApplication({ name: 'Notes' });
app.focus(app.addTextField({ value: 'x' }));
desktop.setFrontmost(app);
ostwick.start(() => {});
ostwick.stop();
`);
  const result = spawnSync(process.execPath, [script], { cwd: installed.app, timeout: 20000 });
  assert.strictEqual(result.status, 0, String(result.stderr));
});

test('the entry point\'s types compile under tsc --strict', () => {
  fs.writeFileSync(path.join(installed.app, 'flow.mts'), `
import desktop from 'dictation-native/simulated';
import { ostwick, startFnWatcher, isSimulated } from 'dictation-native';
desktop.reset();
const app = desktop.addApplication({ name: 'Notes', bundleId: 'com.example.notes' });
const field = app.addTextField({ value: 'draft', selection: { location: 5, length: 0 } });
app.focus(field);
desktop.setFrontmost(app);
const watcher = startFnWatcher((event) => { if (event === 'ready') desktop.pressFn(); });
desktop.failNextWatcherOpen(-536870174);
desktop.inject('CGEventCreateKeyboardEvent', { skip: 1 });
ostwick.typeText(' done');
const text: string | number | boolean | null | object = field.value;
const caret: { location: number; length: number } | null = field.selection;
const simulated: boolean = isSimulated && desktop.isSimulated;
desktop.setAutoRun(false);
watcher.stop();
void text; void caret; void simulated;
`);
  fs.writeFileSync(path.join(installed.app, 'tsconfig.json'), JSON.stringify({
    compilerOptions: { strict: true, module: 'nodenext', moduleResolution: 'nodenext',
                       target: 'es2022', noEmit: true, types: ['node'] },
    files: ['flow.mts'],
  }));
  const tsc = path.join(installed.app, 'node_modules', 'typescript', 'bin', 'tsc');
  const result = spawnSync(process.execPath, [tsc, '-p', installed.app], { encoding: 'utf8' });
  assert.strictEqual(result.status, 0, result.stdout + result.stderr);
});
