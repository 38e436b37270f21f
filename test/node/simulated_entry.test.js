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
const { ostwick, startFnWatcher, isSimulated, keyCodes, modifiers } = load('dictation-native');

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

// The host an app runs in: an Electron main process (the default), or a plain Node.js process,
// in which ostwick turns the main run loop itself.
for (const kind of ['electron', 'plain']) {
test(`the dictation flow in a${kind === 'plain' ? ' plain' : 'n Electron-like'} host: Fn down and up, the transcript typed, its value event, a switch`, { timeout: 20000 }, async (t) => {
  desktop.setHost(kind);
  t.after(() => desktop.setHost('electron'));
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
}

const kEditing = [
  { name: 'text goes in at the caret', value: 'milk eggs', selection: [4, 0],
    input: () => ostwick.typeText(','), value2: 'milk, eggs', selection2: [5, 0] },
  { name: 'text replaces the selection', value: 'milk and eggs', selection: [5, 3],
    input: () => ostwick.typeText('or'), value2: 'milk or eggs', selection2: [7, 0] },
  { name: 'Delete takes a whole surrogate pair', value: 'ok 👍', selection: [5, 0],
    input: () => ostwick.postKeyChord(keyCodes.delete), value2: 'ok ', selection2: [3, 0] },
  { name: 'Command-A then text replaces everything', value: 'draft', selection: [2, 0],
    input: () => ostwick.postKeyChord(keyCodes.a, modifiers.command) && ostwick.typeText('final'), value2: 'final',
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

test('a held modifier, an application that hangs, and one built on Chromium', () => {
  const { notes, note } = scene();
  desktop.holdModifiers(modifiers.command | modifiers.shift);
  assert.strictEqual(ostwick.typeText('!'), true);
  assert.strictEqual(note.value, 'Shopping list:!');
  desktop.holdModifiers(0);

  notes.setResponsive(false);
  assert.strictEqual(ostwick.getFocusedValue(), '');
  notes.setResponsive(true);
  assert.strictEqual(ostwick.getFocusedValue(), 'Shopping list:!');

  const chat = desktop.addApplication({ name: 'Chat', manualAccessibility: true });
  const draft = chat.addTextField({ value: 'draft' });
  chat.focus(draft, { notify: false });
  desktop.setFrontmost(chat);
  assert.strictEqual(ostwick.getFocusedValue(), 'draft');
});

test('a Chromium browser and web editors through the public entry: typing gives "value", and the browser is set back at stop', { timeout: 20000 }, async () => {
  for (const web of ['editable', 'control']) {
    desktop.reset();
    const browser = desktop.addApplication({ name: 'Browser', enhancedUserInterface: true });
    const field = browser.addTextField({ value: 'Dear', web });
    browser.focus(field, { notify: false });
    desktop.setFrontmost(browser);
    const { next, events } = host();
    assert.strictEqual(await next('value'), 'Dear', web);
    assert.strictEqual(browser.enhancedUserInterfaceSet, true);
    assert.strictEqual(ostwick.typeText(' Ann'), true);
    assert.strictEqual(await next('value'), 'Dear Ann', web);
    ostwick.stop();
    assert.strictEqual(browser.enhancedUserInterfaceSet, false);
    // One change, one event, however many registrations heard it.
    await new Promise((resolve) => setTimeout(resolve, 50));
    assert.deepStrictEqual(events.filter(([kind]) => kind === 'value'), [], web);
  }
});

test('the permissions to control and to post, and activation from macOS 14', () => {
  const { notes, note } = scene();
  for (const revoke of [() => desktop.setTrusted(false), () => desktop.setPostEventAccess(false)]) {
    revoke();
    assert.strictEqual(ostwick.typeText('!'), false);
    assert.strictEqual(ostwick.postKeyChord(keyCodes.delete), false);
    assert.strictEqual(note.value, 'Shopping list:');
    desktop.setTrusted(true);
  }
  assert.strictEqual(ostwick.typeText('!'), true);
  assert.strictEqual(note.value, 'Shopping list:!');

  desktop.setSystemVersion(14);
  assert.strictEqual(ostwick.activateApp('com.example.mail'), false, 'the host is not in front');
  assert.strictEqual(desktop.frontmost(), notes);
  const self = desktop.addApplication({ name: 'Dictation', pid: process.pid });
  desktop.setFrontmost(self);
  assert.strictEqual(ostwick.activateApp('com.example.mail'), true, 'the host in front yields');
  assert.strictEqual(desktop.frontmost().name, 'Mail');
});

test('a watcher whose HID manager cannot open reports it, as without Input Monitoring', { timeout: 20000 }, async () => {
  scene();
  desktop.failNextWatcherOpen();
  const errors = [];
  const exit = new Promise((resolve) => {
    watchFn({ onError: (error) => errors.push([error.reason, error.line.message]), onExit: resolve });
  });
  assert.strictEqual(await exit, 1);
  assert.deepStrictEqual(errors, [['input-monitoring', 'Failed to open IOHIDManager: -536870174']]);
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
    ostwick.postKeyChord(keyCodes.return);
    assert.deepStrictEqual(desktop.keyboardEvents().map((e) => [e.keyCode, e.keyDown]),
                           [[0x24, true], [0x24, false]]);
    assert.strictEqual(desktop.activationRequests().length, 1);
    desktop.clearRecords();
    assert.deepStrictEqual([desktop.keyboardEvents(), desktop.calls()], [[], []]);
  } finally {
    desktop.setRecording(false);
  }
});

test('the keyboard layout is chosen by name, an unknown name is refused, and reset selects U.S.', () => {
  scene();
  assert.strictEqual(desktop.keyboardLayout(), 'us');
  for (const name of ['dvorak', 'dvorak-qwerty', 'french', 'german', 'russian', 'us']) {
    desktop.setKeyboardLayout(name);
    assert.strictEqual(desktop.keyboardLayout(), name);
  }
  desktop.setKeyboardLayout('german');
  assert.throws(() => desktop.setKeyboardLayout('colemak'), /one of us, dvorak, dvorak-qwerty/);
  assert.throws(() => desktop.setKeyboardLayout(7), TypeError);
  assert.strictEqual(desktop.keyboardLayout(), 'german');
  desktop.reset();
  assert.strictEqual(desktop.keyboardLayout(), 'us');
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
import { ostwick, startFnWatcher, isSimulated, keyCodes, modifiers } from 'dictation-native';
desktop.reset();
const app = desktop.addApplication({ name: 'Notes', bundleId: 'com.example.notes' });
const field = app.addTextField({ value: 'draft', selection: { location: 5, length: 0 } });
app.focus(field);
desktop.setFrontmost(app);
const watcher = startFnWatcher((event) => { if (event === 'ready') desktop.pressFn(); });
const password = app.addTextField({ value: 'hunter2', secure: true });
app.addElement({ value: 'find', subrole: 'AXSearchField' });
const browser = desktop.addApplication({ name: 'Browser', enhancedUserInterface: true });
browser.addTextField({ value: 'Dear', web: 'editable' });
const setBack: boolean | null = browser.enhancedUserInterfaceSet;
app.focus(password);
desktop.setSecureInput(app, false);
desktop.setSecureInput(4242, true);
const holder: number = desktop.secureInputHolder();
desktop.failNextWatcherOpen(-536870174);
desktop.inject('CGEventCreateKeyboardEvent', { skip: 1 });
ostwick.typeText(' done');
const text: string | number | boolean | null | object = field.value;
const caret: { location: number; length: number } | null = field.selection;
const simulated: boolean = isSimulated && desktop.isSimulated;
const events: desktop.EventCollector = desktop.collectEvents({ timeout: 100 });
ostwick.start(events.callback);
const batch: desktop.OstwickEvent[] = await events.next(2, { timeout: 50 });
const [kind, payload]: desktop.OstwickEvent = events.events[0];
ostwick.postKeyChord(keyCodes.leftArrow, modifiers.shift | modifiers.option);
desktop.setAutoRun(false);
desktop.setHost('plain');
desktop.setPostEventAccess(false);
desktop.setSystemVersion(14);
desktop.setKeyboardLayout('dvorak-qwerty');
const layout: desktop.KeyboardLayoutName = desktop.keyboardLayout();
const client = desktop.addApplication({ readsKeyCodes: true, inputMethod: 'japanese', eventDelay: 10 });
const method: desktop.InputMethodName | null = client.inputMethod;
const composed: string = client.composition();
const pending: number = desktop.pendingEventCount() + client.eventDelay;
const remote: boolean = client.readsKeyCodes;
watcher.stop();
const keyed = startFnWatcher(() => {}, {
  key: 'right-option',
  onError: (error) => {
    const reason: 'input-monitoring' | undefined = error.reason;
    const result: number | undefined = error.result;
    void reason; void result;
  },
});
desktop.pressKey('globe');
desktop.releaseKey('dictation');
// @ts-expect-error: no such key
startFnWatcher(() => {}, { key: 'left-option' });
keyed.stop();
void text; void caret; void simulated; void batch; void kind; void payload; void holder;
void layout; void method; void composed; void pending; void remote;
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

test('reset() while ostwick is started throws, saying to stop first; after stop() it resets', { timeout: 20000 }, async () => {
  const { mail } = scene();
  const events = desktop.collectEvents();
  ostwick.start(events.callback);
  assert.deepStrictEqual(await events.next(), [['value', 'Shopping list:']]);
  assert.throws(() => desktop.reset(), {
    message: /reset\(\) while ostwick is started .*Call ostwick\.stop\(\) first/,
  });
  // Nothing was reset: the add-on still hears the desktop.
  assert.strictEqual(desktop.frontmost().name, 'Notes');
  mail.activate();
  assert.deepStrictEqual(await events.next(2), [['app', 'Mail'], ['value', 'Re: dinner']]);
  ostwick.stop();
  desktop.reset();
  assert.strictEqual(desktop.frontmost(), null);
  assert.deepStrictEqual(desktop.faults(), []);
});

test('reset() throws while ostwick is started also when none of its registrations could be made', async () => {
  for (const failed of [['addObserverForName'], ['addObserverForName', 'AXObserverCreate']]) {
    scene();
    for (const operation of failed) desktop.inject(operation, { count: 5 });
    const events = desktop.collectEvents();
    assert.strictEqual(ostwick.start(events.callback), true);
    assert.throws(() => desktop.reset(), { message: /reset\(\) while ostwick is started/ },
                  failed.join());
    ostwick.stop();
    desktop.reset();
    assert.strictEqual(desktop.frontmost(), null);
  }
});

test('collectEvents: next(n) hands out events in turn, and fails after its timeout with what came', { timeout: 20000 }, async () => {
  const { notes, mail, note } = scene();
  const events = desktop.collectEvents({ timeout: 300 });
  ostwick.start(events.callback);
  assert.deepStrictEqual(await events.next(), [['value', 'Shopping list:']]);
  mail.activate();
  notes.activate();
  assert.deepStrictEqual(await events.next(2), [['app', 'Mail'], ['value', 'Re: dinner']]);
  const waiting = events.next(3);
  await assert.rejects(events.next(), /next\(\) called while another next\(\) waits/);
  await assert.rejects(waiting, {
    message: 'expected 3 more events within 300 ms, and 2 came: [["app","Notes"],' +
             '["value","Shopping list:"]]. Every event seen: [["value","Shopping list:"],' +
             '["app","Mail"],["value","Re: dinner"],["app","Notes"],["value","Shopping list:"]]',
  });
  // A timed-out wait takes nothing: the events are still there for the next one.
  note.value = 'Shopping list: tea';
  assert.deepStrictEqual(await events.next(3, { timeout: 5000 }), [
    ['app', 'Notes'], ['value', 'Shopping list:'], ['value', 'Shopping list: tea'],
  ]);
  assert.strictEqual(events.events.length, 6);
});

test('collectEvents: an infinite or huge timeout waits, and a count or timeout that is none is a RangeError', { timeout: 20000 }, async () => {
  const { note } = scene();
  // Node.js fires a timer of more than 2^31 - 1 ms after 1 ms; each wait outlasts that.
  const forever = desktop.collectEvents({ timeout: Infinity });
  const long = desktop.collectEvents({ timeout: 2 ** 40 });
  ostwick.start((kind, payload) => {
    forever.callback(kind, payload);
    long.callback(kind, payload);
  });
  assert.deepStrictEqual(await forever.next(), [['value', 'Shopping list:']]);
  assert.deepStrictEqual(await long.next(), [['value', 'Shopping list:']]);
  const waits = [forever.next(), long.next(1, { timeout: 2 ** 31 })];
  await new Promise((resolve) => setTimeout(resolve, 20));
  note.value = 'Shopping list: tea';
  assert.deepStrictEqual(await Promise.all(waits),
                         [[['value', 'Shopping list: tea']], [['value', 'Shopping list: tea']]]);
  assert.deepStrictEqual(await long.next(0), []);

  // Nothing is handed out again: a count that is no whole number of events is refused.
  for (const count of [-1, NaN, 1.5, Infinity, '1']) {
    await assert.rejects(forever.next(count), {
      name: 'RangeError', message: /next\(count\) takes a whole number of events/,
    }, String(count));
  }
  for (const timeout of [-1, NaN, '100']) {
    await assert.rejects(forever.next(1, { timeout }), {
      name: 'RangeError', message: /a timeout is a number of milliseconds/,
    }, String(timeout));
    assert.throws(() => desktop.collectEvents({ timeout }), { name: 'RangeError' }, String(timeout));
  }
  note.value = 'Shopping list: milk';
  assert.deepStrictEqual(await forever.next(), [['value', 'Shopping list: milk']]);
});

// Loads the entry point in a fresh process of the app and returns the message it throws.
function loadError(source, app = installed.app) {
  const script = path.join(app, 'load_entry.js');
  fs.writeFileSync(script, source);
  // A host started by hand: no package manager's variables.
  const env = Object.fromEntries(Object.entries(process.env).filter(([name]) => !/^npm_/i.test(name)));
  const result = spawnSync(process.execPath, [script], { cwd: app, encoding: 'utf8', timeout: 20000, env });
  assert.strictEqual(result.status, 0, result.stderr);
  return result.stdout.trim();
}

test('on a worker thread the entry point throws, saying to run the tests in processes', () => {
  const message = loadError(`
const { Worker } = require('node:worker_threads');
const worker = new Worker("try { require('dictation-native/simulated'); } catch (error) { require('node:worker_threads').parentPort.postMessage(error.message); }", { eval: true });
worker.on('message', (message) => console.log(message));
`);
  assert.match(message, /^dictation-native\/simulated: loaded on a worker thread/);
  assert.match(message, /Run your test files in processes: node --test does by default; Vitest with pool: 'forks'/);
});

test('with a build that stopped half way, the entry point says it is not built', (t) => {
  const partial = installPackage({
    out: (dir) => fs.writeFileSync(path.join(dir, 'platform.json'), '{ "platform": "simulated" }\n'),
  });
  t.after(partial.remove);
  const message = loadError(`
try { require('dictation-native/simulated'); } catch (error) { console.log(error.message); }
`, partial.app);
  const control = path.join(partial.packageDir, 'build', 'out', 'simdesktop_control.node');
  assert.strictEqual(message, `dictation-native/simulated: the package is not built (tried ${control}). ` +
                              'Build it with `npm rebuild dictation-native` (with npm 12 or later, ' +
                              '`npm install-scripts approve dictation-native` first).');
});
