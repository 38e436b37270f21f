'use strict';
// The key a watcher watches, and a watcher refused for want of Input Monitoring, as an app meets
// them: through the public entry points only, loaded by name from an app's folder.
const test = require('node:test');
const assert = require('node:assert');
const { createRequire } = require('node:module');
const path = require('node:path');
const { installPackage } = require('./support/installed_package');

const installed = installPackage();
const load = createRequire(path.join(installed.app, 'index.js'));
const desktop = load('dictation-native/simulated');
const { startFnWatcher } = load('dictation-native');

test.after(installed.remove);
test.beforeEach(() => desktop.reset());
test.afterEach(() => assert.deepStrictEqual(desktop.faults(), []));

const kKeys = ['fn', 'right-option', 'right-command', 'right-control', 'dictation', 'globe'];

// A watcher and its lines, with a way to wait for the n-th line and for its exit.
function watch(options = {}) {
  const lines = [];
  const errors = [];
  let wake = () => {};
  let exited;
  const exit = new Promise((resolve) => { exited = resolve; });
  const watcher = startFnWatcher((event) => {
    lines.push(event);
    wake();
  }, { ...options, onError: (error) => errors.push(error), onExit: (code) => exited(code) });
  const upTo = (count) => new Promise((resolve) => {
    const check = () => {
      if (lines.length >= count) resolve(lines.slice());
      else wake = check;
    };
    check();
  });
  return { watcher, lines, errors, upTo, exit };
}

// Every other key goes down and up, then secure input comes and goes, which the watcher says in
// order with the keys, then the watcher's own key goes down and up. A watcher that heard any other
// key would write its fnDown before secureInputOn.
const kExpected = ['ready', 'secureInputOn', 'secureInputOff', 'fnDown', 'fnUp'];
async function pressEveryKey(fn, own) {
  await fn.upTo(1);
  for (const other of kKeys) {
    if (other === own) continue;
    desktop.pressKey(other);
    desktop.releaseKey(other);
  }
  desktop.setSecureInput(4242, true);
  // The watcher reads the session when told of a change: both changes at once may read as none.
  await fn.upTo(2);
  desktop.setSecureInput(4242, false);
  await fn.upTo(3);
  desktop.pressKey(own);
  desktop.releaseKey(own);
  return fn.upTo(kExpected.length);
}

test('each key a watcher is told to watch, and only that key, gives fnDown and fnUp', { timeout: 30000 }, async () => {
  for (const key of kKeys) {
    const fn = watch({ key });
    try {
      assert.deepStrictEqual(fn.watcher.child.spawnargs.slice(1), ['--key', key]);
      assert.deepStrictEqual(await pressEveryKey(fn, key), kExpected, key);
      assert.deepStrictEqual(fn.errors, [], key);
    } finally {
      fn.watcher.stop();
    }
    assert.strictEqual(await fn.exit, 0);
  }
});

test('without a key the watcher is started as before, with no argument, and watches Fn', { timeout: 20000 }, async () => {
  const fn = watch();
  try {
    assert.deepStrictEqual(fn.watcher.child.spawnargs.slice(1), []);
    assert.deepStrictEqual(await pressEveryKey(fn, 'fn'), kExpected);
    desktop.pressFn();
    desktop.releaseFn();
    assert.deepStrictEqual(await fn.upTo(7), [...kExpected, 'fnDown', 'fnUp']);
  } finally {
    fn.watcher.stop();
  }
  assert.strictEqual(await fn.exit, 0);
});

test('a key that names nothing is a TypeError, and starts no watcher', () => {
  for (const key of ['left-option', 'Fn', 'right_option', ' globe', '', null, 7, {}, ['fn']]) {
    let started = false;
    assert.throws(() => startFnWatcher(() => { started = true; }, { key }),
                  { name: 'TypeError', message: /key must be one of fn, right-option, right-command, right-control, dictation, globe/ },
                  String(key));
    assert.throws(() => desktop.pressKey(key), TypeError);
    assert.throws(() => desktop.releaseKey(key), TypeError);
    assert.strictEqual(started, false);
  }
});

test('a watcher refused for Input Monitoring says so and what to do; one started after the grant watches', { timeout: 20000 }, async () => {
  for (const [key, refuse, grant] of [
    [undefined, () => desktop.failNextWatcherOpen(), () => {}],
    // As the host's permission: every watcher is refused until the grant.
    ['right-option', () => desktop.setPermission('inputMonitoring', 'denied'),
      () => desktop.setPermission('inputMonitoring', 'granted')],
    ['fn', () => desktop.setPermission('inputMonitoring', 'unknown'),
      () => desktop.setPermission('inputMonitoring', 'granted')],
  ]) {
    refuse();
    const refused = watch({ key });
    assert.strictEqual(await refused.exit, 1);
    assert.deepStrictEqual(refused.lines, ['error']);
    assert.strictEqual(refused.errors.length, 1);
    const [error] = refused.errors;
    assert.strictEqual(error.reason, 'input-monitoring');
    assert.strictEqual(error.result, -536870174);
    assert.match(error.message, /System Settings > Privacy & Security > Input Monitoring/);
    // The line as pelloran wrote it, today's fields and all.
    assert.deepStrictEqual(error.line,
                           { event: 'error', message: 'Failed to open IOHIDManager: -536870174' });

    // The user grants it; the host starts a new watcher.
    grant();
    const granted = watch({ key });
    try {
      assert.deepStrictEqual(await pressEveryKey(granted, key ?? 'fn'), kExpected);
      assert.deepStrictEqual(granted.errors, []);
    } finally {
      granted.watcher.stop();
    }
    assert.strictEqual(await granted.exit, 0);
  }
});

test('any other open failure keeps its message and has no reason', { timeout: 20000 }, async () => {
  desktop.failNextWatcherOpen(-536870212);
  const refused = watch();
  assert.strictEqual(await refused.exit, 1);
  const [error] = refused.errors;
  assert.strictEqual(error.message, 'Failed to open IOHIDManager: -536870212');
  assert.strictEqual(error.reason, undefined);
  assert.strictEqual(error.result, -536870212);
});
