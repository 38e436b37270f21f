'use strict';
// Secure event input through the public simulated entry: a process that turns it on, or a
// password field focused in front, keeps the keyboards' values from every Fn watcher; the
// watcher says so, names the holder, and ends a press that could never be released.
const test = require('node:test');
const assert = require('node:assert');
const { createRequire } = require('node:module');
const path = require('node:path');
const { installPackage } = require('./support/installed_package');

const installed = installPackage();
const load = createRequire(path.join(installed.app, 'index.js'));
const desktop = load('dictation-native/simulated');
const { ostwick, startFnWatcher } = load('dictation-native');

test.after(installed.remove);
test.afterEach(() => {
  ostwick.stop();
  desktop.reset();
  assert.deepStrictEqual(desktop.faults(), []);
});

// Every line of one watcher, and a way to wait until a line of some kind has come.
function watchFn(t) {
  const lines = [];
  let wake = () => {};
  const watcher = startFnWatcher((event, line) => {
    lines.push(line);
    wake();
  });
  t.after(() => watcher.stop());
  const seen = (event, count = 1) => new Promise((resolve) => {
    const check = () => {
      if (lines.filter((line) => line.event === event).length >= count) resolve();
      else wake = check;
    };
    check();
  });
  return { lines, seen };
}

test('secure input begun while Fn is held says so, names the holder and ends the press', { timeout: 20000 }, async (t) => {
  desktop.reset();
  const fn = watchFn(t);
  await fn.seen('ready');
  desktop.pressFn();
  await fn.seen('fnDown');
  desktop.setSecureInput(4242, true);
  await fn.seen('fnUp');
  // Keyboards are silent now: a press and its release reach no watcher.
  desktop.pressFn();
  desktop.releaseFn();
  desktop.setSecureInput(4242, false);
  await fn.seen('secureInputOff');
  desktop.pressFn();
  await fn.seen('fnDown', 2);
  assert.deepStrictEqual(fn.lines, [
    { event: 'ready' }, { event: 'fnDown' },
    { event: 'secureInputOn', pid: 4242 }, { event: 'fnUp' },
    { event: 'secureInputOff' }, { event: 'fnDown' },
  ]);
});

test('a focused password field in front turns secure input on, for running and new watchers', { timeout: 20000 }, async (t) => {
  desktop.reset();
  const site = desktop.addApplication({ name: 'Browser', bundleId: 'com.example.browser' });
  const notes = desktop.addApplication({ name: 'Notes', bundleId: 'com.example.notes' });
  const password = site.addTextField({ value: 'hunter2', secure: true });
  const search = site.addTextField({ value: 'weather' });
  notes.focus(notes.addTextField({ value: '' }), { notify: false });
  site.focus(search, { notify: false });
  desktop.setFrontmost(site);

  const running = watchFn(t);
  await running.seen('ready');
  site.focus(password);
  assert.strictEqual(desktop.secureInputHolder(), site.pid);
  await running.seen('secureInputOn');

  // A watcher started now hears it right after "ready".
  const later = watchFn(t);
  await later.seen('secureInputOn');
  assert.deepStrictEqual(later.lines, [{ event: 'ready' }, { event: 'secureInputOn', pid: site.pid }]);

  // The application no longer in front gives it up, as AppKit's secure field does.
  assert.strictEqual(ostwick.activateApp('com.example.notes'), true);
  await running.seen('secureInputOff');
  await later.seen('secureInputOff');
  assert.strictEqual(desktop.secureInputHolder(), 0);
  assert.deepStrictEqual(running.lines, [
    { event: 'ready' }, { event: 'secureInputOn', pid: site.pid }, { event: 'secureInputOff' },
  ]);
});

test('Fn pressed right after ostwick brought a password field to the front reaches no watcher', { timeout: 20000 }, async (t) => {
  desktop.reset();
  const notes = desktop.addApplication({ name: 'Notes', bundleId: 'com.example.notes' });
  const site = desktop.addApplication({ name: 'Browser', bundleId: 'com.example.browser' });
  notes.focus(notes.addTextField({ value: '' }), { notify: false });
  site.focus(site.addTextField({ value: 'hunter2', secure: true }), { notify: false });
  desktop.setFrontmost(notes);
  const fn = watchFn(t);
  await fn.seen('ready');
  assert.strictEqual(ostwick.activateApp('com.example.browser'), true);
  desktop.pressFn();
  await fn.seen('secureInputOn');
  desktop.releaseFn();
  site.quit();
  await fn.seen('secureInputOff');
  assert.deepStrictEqual(fn.lines, [
    { event: 'ready' }, { event: 'secureInputOn', pid: site.pid }, { event: 'secureInputOff' },
  ]);
});

test('a password field reads as bullets and takes synthetic typing', () => {
  desktop.reset();
  const site = desktop.addApplication({ name: 'Browser', bundleId: 'com.example.browser' });
  const password = site.addTextField({ value: 'p\u{1F511}ss', secure: true });
  site.focus(password, { notify: false });
  desktop.setFrontmost(site);
  assert.strictEqual(ostwick.getFocusedValue(), '\u2022\u2022\u2022\u2022');
  // Secure input keeps others from reading keystrokes; posting them still types.
  assert.strictEqual(ostwick.typeText('!'), true);
  assert.strictEqual(password.value, 'p\u{1F511}ss!');
  assert.strictEqual(ostwick.getFocusedValue(), '\u2022'.repeat(5));
});
