'use strict';
// The privacy permissions as an app reads, requests and follows them, through the public entry
// points: each state macOS reports, a stale accessibility grant, prompts that answer at once or
// later, the System Settings panes, and change callbacks in both kinds of host.
const test = require('node:test');
const assert = require('node:assert');
const { createRequire } = require('node:module');
const path = require('node:path');
const { installPackage } = require('./support/installed_package');

const installed = installPackage();
const load = createRequire(path.join(installed.app, 'index.js'));
const desktop = load('dictation-native/simulated');
const {
  permissions, requestPermission, openPrivacySettings, onPermissionsChange,
} = load('dictation-native');

test.after(installed.remove);

const granted = {
  accessibility: 'granted', inputMonitoring: 'granted', postEvents: 'granted', stale: false,
};

// An editor in front, so that an accessibility read has someone to name.
function scene() {
  desktop.reset();
  desktop.setHost('electron');
  desktop.addApplication({ name: 'Notes', bundleId: 'com.example.notes' });
  desktop.setFrontmost(desktop.addApplication({ name: 'Mail', bundleId: 'com.apple.mail' }));
}

// Resolves with the first permissions a new change callback hears, then unsubscribes. The
// callback keeps no process alive, so the test's own timer does, and fails it if none comes.
function nextChange() {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      unsubscribe();
      reject(new Error('no change heard'));
    }, 10000);
    const unsubscribe = onPermissionsChange((now) => {
      clearTimeout(timer);
      unsubscribe();
      resolve(now);
    });
  });
}

test('permissions() reports each state macOS gives, and a stale accessibility grant', () => {
  const cases = [
    { what: 'everything granted', arrange: () => {}, expected: granted },
    {
      what: 'Input Monitoring never asked, or refused',
      arrange: () => desktop.setPermission('inputMonitoring', 'unknown'),
      expected: { ...granted, inputMonitoring: 'unknown' },
    },
    {
      what: 'Input Monitoring refused',
      arrange: () => desktop.setPermission('inputMonitoring', 'denied'),
      expected: { ...granted, inputMonitoring: 'denied' },
    },
    {
      // AXIsProcessTrusted and CGPreflightPostEventAccess answer yes or no.
      what: 'accessibility and posting never asked',
      arrange: () => {
        desktop.setPermission('accessibility', 'unknown');
        desktop.setPermission('postEvents', 'unknown');
      },
      expected: { ...granted, accessibility: 'denied', postEvents: 'denied' },
    },
    {
      what: 'accessibility refused, posting granted',
      arrange: () => desktop.setPermission('accessibility', 'denied'),
      expected: { ...granted, accessibility: 'denied' },
    },
    {
      what: 'posting refused alone',
      arrange: () => desktop.setPostEventAccess(false),
      expected: { ...granted, postEvents: 'denied' },
    },
    {
      what: 'the switch is on, and every call refused',
      arrange: () => desktop.setPermission('accessibility', 'granted', { stale: true }),
      expected: { ...granted, accessibility: 'denied', stale: true },
    },
    {
      // Nothing has keyboard focus: the read still gets through.
      what: 'a stale-free grant with no application in front',
      arrange: () => desktop.setFrontmost(null),
      expected: granted,
    },
    {
      what: 'setTrusted(false), as before',
      arrange: () => desktop.setTrusted(false),
      expected: { ...granted, accessibility: 'denied', postEvents: 'denied' },
    },
  ];
  for (const { what, arrange, expected } of cases) {
    scene();
    arrange();
    assert.deepStrictEqual(permissions(), expected, what);
    assert.deepStrictEqual(permissions(), expected, `${what}, read again`);
  }
  assert.deepStrictEqual(desktop.faults(), []);
});

test('requestPermission prompts only while never asked, and returns the state after', () => {
  const cases = [
    { kind: 'inputMonitoring', state: 'unknown', onPrompt: 'granted', after: 'granted', prompts: 1 },
    { kind: 'inputMonitoring', state: 'unknown', onPrompt: 'denied', after: 'denied', prompts: 1 },
    { kind: 'inputMonitoring', state: 'denied', onPrompt: 'granted', after: 'denied', prompts: 0 },
    { kind: 'postEvents', state: 'unknown', onPrompt: 'granted', after: 'granted', prompts: 1 },
    { kind: 'postEvents', state: 'denied', onPrompt: 'granted', after: 'denied', prompts: 0 },
    // The accessibility prompt is asynchronous: the grant has not come yet when it returns.
    { kind: 'accessibility', state: 'unknown', onPrompt: 'granted', after: 'denied', prompts: 0 },
    { kind: 'accessibility', state: 'granted', onPrompt: 'denied', after: 'granted', prompts: 0 },
  ];
  for (const { kind, state, onPrompt, after, prompts } of cases) {
    scene();
    desktop.setPermission(kind, state, { onPrompt });
    const what = `${kind} ${state}, answering ${onPrompt}`;
    assert.strictEqual(requestPermission(kind)[kind], after, what);
    assert.strictEqual(desktop.permission(kind).prompts, prompts, what);
  }
});

test('an accessibility grant that arrives after the prompt reaches a change callback', async () => {
  scene();
  desktop.setPermission('accessibility', 'unknown', { onPrompt: 'granted' });
  desktop.setPostEventAccess(false);
  const change = nextChange();
  assert.strictEqual(requestPermission('accessibility').accessibility, 'denied');
  assert.deepStrictEqual(await change, { ...granted, postEvents: 'denied' });
  assert.strictEqual(desktop.permission('accessibility').prompts, 1);
});

test('change callbacks hear each permission change until they unsubscribe', async () => {
  scene();
  const heard = [];
  const unsubscribe = onPermissionsChange((now) => heard.push(now));
  // Announced by macOS, then polled, then a stale grant announced.
  let change = nextChange();
  desktop.setPermission('accessibility', 'denied');
  assert.deepStrictEqual(await change, { ...granted, accessibility: 'denied' });
  change = nextChange();
  desktop.setPermission('inputMonitoring', 'denied');
  assert.deepStrictEqual(await change, {
    ...granted, accessibility: 'denied', inputMonitoring: 'denied',
  });
  unsubscribe();
  unsubscribe();  // a second call does nothing
  change = nextChange();
  desktop.setPermission('accessibility', 'granted', { stale: true });
  assert.deepStrictEqual(await change,
    { ...granted, inputMonitoring: 'denied', accessibility: 'denied', stale: true });
  assert.deepStrictEqual(heard, [
    { ...granted, accessibility: 'denied' },
    { ...granted, accessibility: 'denied', inputMonitoring: 'denied' },
  ]);
});

test('in a host that does not run the main run loop, accessibility changes are polled', async () => {
  scene();
  desktop.setHost('plain');
  try {
    const change = nextChange();
    desktop.setTrusted(false);
    assert.deepStrictEqual(await change, { ...granted, accessibility: 'denied', postEvents: 'denied' });
  } finally {
    desktop.setHost('electron');
  }
});

test('openPrivacySettings opens the pane that lists each permission', () => {
  scene();
  const pane = 'x-apple.systempreferences:com.apple.preference.security?';
  for (const kind of ['accessibility', 'inputMonitoring', 'postEvents']) {
    assert.strictEqual(openPrivacySettings(kind), true, kind);
  }
  assert.deepStrictEqual(desktop.openedUrls(), [
    `${pane}Privacy_Accessibility`, `${pane}Privacy_ListenEvent`, `${pane}Privacy_Accessibility`,
  ]);
});

test('another kind, or no callback, is a TypeError', () => {
  scene();
  for (const kind of [undefined, 'camera', 'Accessibility', 1, { kind: 'accessibility' }]) {
    assert.throws(() => requestPermission(kind), TypeError, String(kind));
    assert.throws(() => openPrivacySettings(kind), TypeError, String(kind));
  }
  assert.throws(() => onPermissionsChange(), TypeError);
  assert.throws(() => onPermissionsChange('callback'), TypeError);
  assert.deepStrictEqual(desktop.openedUrls(), []);
  assert.strictEqual(desktop.permission('accessibility').prompts, 0);
});

test('a worker cannot follow the permissions: the announcement and the watch are the main thread\'s', async () => {
  const { Worker } = require('node:worker_threads');
  const entry = load.resolve('dictation-native');
  const worker = new Worker(`
    const { parentPort } = require('node:worker_threads');
    const { onPermissionsChange } = require(${JSON.stringify(entry)});
    try {
      onPermissionsChange(() => {});
      parentPort.postMessage('registered');
    } catch (error) {
      parentPort.postMessage(error.message);
    }
  `, { eval: true });
  const [message] = await require('node:events').once(worker, 'message');
  await worker.terminate();
  assert.match(message, /main thread/);
});
