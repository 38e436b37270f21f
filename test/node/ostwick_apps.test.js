'use strict';
// isAxTrusted, frontmostBundleId and activateApp against the simulated workspace.
const test = require('node:test');
const assert = require('node:assert');
const { ostwick, desktop } = require('./support/desktop');

test.beforeEach(() => desktop.reset());

test.afterEach(() => {
  assert.deepStrictEqual(desktop.liveObjects(), []);
  assert.deepStrictEqual(desktop.faults(), []);
});

test('trust is asked anew at every call', () => {
  desktop.clearCalls();
  const seen = [false, true, false].map((trusted) => {
    desktop.setTrusted(trusted);
    return ostwick.isAxTrusted();
  });
  assert.deepStrictEqual(seen, [false, true, false]);
  assert.deepStrictEqual(desktop.calls(), Array(3).fill('AXIsProcessTrusted'));
});

test('frontmostBundleId gives the frontmost application\'s identifier, "" when there is none', () => {
  desktop.addApplication({ pid: 5, name: 'Anonymous', bundleId: null });
  desktop.addApplication({ pid: 6, name: 'Notes', bundleId: 'com.example.notes' });
  desktop.addApplication({ pid: 7, name: 'Cut', bundleId: 'com.example\0rest' });
  desktop.addApplication({ pid: 8, name: 'Café', bundleId: 'com.exämple.café' });
  desktop.addApplication({ pid: 9, name: 'Lone', bundleId: 'com.\uD800' });
  const cases = [[0, 'no frontmost application', ''], [5, 'no bundle identifier', ''],
    [6, 'an identifier', 'com.example.notes'], [7, 'a NUL inside', 'com.example'],
    [8, 'non-ASCII text', 'com.exämple.café'],
    [9, 'an identifier without a UTF-8 form (UTF8String gives null)', '']];
  for (const [pid, what, expected] of cases) {
    desktop.setFrontmost(pid);
    assert.strictEqual(ostwick.frontmostBundleId(), expected, what);
  }
});

test('activateApp asks the first running application with the identifier', () => {
  const cases = [
    { what: 'one instance', apps: [[7, 'com.a', true]], id: 'com.a', result: true, asked: [7] },
    { what: 'refused', apps: [[7, 'com.a', false]], id: 'com.a', result: false, asked: [7] },
    { what: 'two instances: only the first is tried', apps: [[7, 'com.a', false], [8, 'com.a', true]],
      id: 'com.a', result: false, asked: [7] },
    { what: 'two instances, the first accepts', apps: [[7, 'com.a', true], [8, 'com.a', true]],
      id: 'com.a', result: true, asked: [7] },
    { what: 'not running: nothing is launched', apps: [[7, 'com.a', true]], id: 'com.b',
      result: false, asked: [] },
    { what: '"" finds nothing', apps: [[7, 'com.a', true]], id: '', result: false, asked: [] },
    { what: '"" is looked up like any identifier', apps: [[7, '', true]], id: '', result: true,
      asked: [7] },
  ];
  for (const { what, apps, id, result, asked, lookup = id } of cases) {
    desktop.reset();
    for (const [pid, bundleId, acceptsActivation] of apps) {
      desktop.addApplication({ pid, name: `App ${pid}`, bundleId, acceptsActivation });
    }
    assert.strictEqual(ostwick.activateApp(id), result, what);
    assert.deepStrictEqual(desktop.activationRequests(), asked.map((pid) => ({ pid, options: 2 })),
      what);
    assert.ok(desktop.calls().includes(`runningApplicationsWithBundleIdentifier ${lookup}`), what);
  }
});

test('an identifier with a NUL or a lone surrogate names no application: false, nothing asked', () => {
  // Each would reach the platform as another identifier: cut at the NUL, or with U+FFFD.
  const apps = [[7, 'com.example.beta'], [8, '\uFFFDx'], [9, 'x\uFFFD'], [10, 'com.example']];
  const cases = [
    ['a NUL inside', 'com.example.beta\0junk'],
    ['a NUL at the end', 'com.example.beta\0'],
    ['a NUL first', '\0com.example.beta'],
    ['a lone high surrogate', '\uD800x'],
    ['a lone low surrogate', '\uDC00x'],
    ['a high surrogate last', 'x\uDBFF'],
    ['reversed halves', 'com.example\uDE00\uD83D'],
  ];
  for (const [what, id] of cases) {
    desktop.reset();
    for (const [pid, bundleId] of apps) desktop.addApplication({ pid, name: `App ${pid}`, bundleId });
    desktop.setFrontmost(10);
    assert.strictEqual(ostwick.activateApp(id), false, what);
    assert.deepStrictEqual(desktop.activationRequests(), [], what);
    assert.deepStrictEqual(desktop.calls().filter((call) => /^(runningApp|stringWith)/.test(call)), [], what);
    assert.strictEqual(ostwick.frontmostBundleId(), 'com.example', what);
  }
  // The same applications are found by their own identifiers, a surrogate pair included.
  desktop.addApplication({ pid: 11, name: 'Pair', bundleId: 'com.\uD83D\uDE00' });
  for (const [id, pid] of [['\uFFFDx', 8], ['x\uFFFD', 9], ['com.\uD83D\uDE00', 11]]) {
    assert.strictEqual(ostwick.activateApp(id), true, id);
    assert.deepStrictEqual(desktop.activationRequests().at(-1), { pid, options: 2 }, id);
  }
});

test('an accepted activation makes that application frontmost', () => {
  desktop.addApplication({ pid: 7, name: 'Notes', bundleId: 'com.example.notes' });
  desktop.addApplication({ pid: 8, name: 'Mail', bundleId: 'com.example.mail', acceptsActivation: false });
  desktop.setFrontmost(7);
  desktop.pump();  // what earlier tests left queued
  assert.strictEqual(ostwick.activateApp('com.example.mail'), false);
  assert.strictEqual(ostwick.frontmostBundleId(), 'com.example.notes');
  desktop.setFrontmost(8);
  assert.strictEqual(ostwick.activateApp('com.example.notes'), true);
  assert.strictEqual(desktop.frontmost(), 7);
  // This host runs the main run loop (when the test pumps it), and AppKit's answer waits for it.
  assert.strictEqual(ostwick.frontmostBundleId(), 'com.example.mail');
  // AppKit's refresh alone: while the add-on is stopped nobody listens for the activation.
  assert.strictEqual(desktop.pump(), 1);
  assert.strictEqual(ostwick.frontmostBundleId(), 'com.example.notes');
});

// From macOS 14 activation is cooperative: an application that is not active comes to the front
// only once the active one yields to it, and "ignoring other apps" has no effect.
test('from macOS 14 the host yields to the application first, where it can', () => {
  const host = process.pid;  // the host's own application
  const cases = [
    // [what, system, host kind, in front, activated, the calls made]
    ['the host in front yields, then asks', 14, 'electron', host, true,
      ['yieldActivationToApplication 9', 'activateFromApplication 9 0']],
    ['macOS 15 as 14', 15, 'electron', host, true,
      ['yieldActivationToApplication 9', 'activateFromApplication 9 0']],
    ['a plain host has nothing to yield', 14, 'plain', host, false,
      ['activateFromApplication 9 0']],
    ['a yield of a host that is not in front counts for nothing', 14, 'electron', 7, false,
      ['yieldActivationToApplication 9', 'activateFromApplication 9 0']],
    ['the application is in front already', 14, 'plain', 9, true,
      ['activateFromApplication 9 0']],
    ['before 14, ignoring other applications', 13, 'plain', 7, true, ['activateWithOptions 9 2']],
  ];
  for (const [what, system, kind, front, activated, calls] of cases) {
    desktop.reset();
    desktop.setSystemVersion(system);
    desktop.setApplicationRunning(kind === 'electron');
    desktop.addApplication({ pid: host, name: 'Host', bundleId: 'com.example.host' });
    desktop.addApplication({ pid: 7, name: 'Notes', bundleId: 'com.example.notes' });
    desktop.addApplication({ pid: 9, name: 'Mail', bundleId: 'com.example.mail' });
    desktop.setFrontmost(front);
    desktop.clearCalls();
    assert.strictEqual(ostwick.activateApp('com.example.mail'), activated, what);
    assert.deepStrictEqual(desktop.calls().filter((c) => /^(yield|activate)/.test(c)), calls, what);
    assert.strictEqual(desktop.frontmost(), activated ? 9 : front, what);
    assert.deepStrictEqual(desktop.activationRequests(),
      [{ pid: 9, options: system >= 14 ? 0 : 2 }], what);
  }
  desktop.setApplicationRunning(true);
  desktop.pump();
});

test('from macOS 14 an application that refuses activation still gives false', () => {
  desktop.setSystemVersion(14);
  desktop.addApplication({ pid: process.pid, name: 'Host' });
  desktop.addApplication({ pid: 9, bundleId: 'com.example.mail', acceptsActivation: false });
  desktop.setFrontmost(process.pid);
  assert.strictEqual(ostwick.activateApp('com.example.mail'), false);
  assert.strictEqual(desktop.frontmost(), process.pid);
});
