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
  const cases = [[0, 'no frontmost application', ''], [5, 'no bundle identifier', ''],
    [6, 'an identifier', 'com.example.notes'], [7, 'a NUL inside', 'com.example'],
    [8, 'non-ASCII text', 'com.exämple.café']];
  for (const [pid, what, expected] of cases) {
    desktop.setFrontmost(pid);
    assert.strictEqual(ostwick.frontmostBundleId(), expected, what);
  }
});

test('an identifier without a UTF-8 form throws instead of returning', () => {
  desktop.addApplication({ pid: 5, bundleId: 'com.\uD800' });
  desktop.setFrontmost(5);
  assert.throws(() => ostwick.frontmostBundleId(), Error);
});

test('activateApp asks the first running application with the identifier', () => {
  const cases = [
    { what: 'one instance', apps: [[7, 'com.a', true]], id: 'com.a', result: true, asked: [7] },
    { what: 'refused', apps: [[7, 'com.a', false]], id: 'com.a', result: false, asked: [7] },
    { what: 'two instances: only the first is tried', apps: [[7, 'com.a', false], [8, 'com.a', true]],
      id: 'com.a', result: false, asked: [7] },
    { what: 'two instances, the first accepts', apps: [[7, 'com.a', true], [8, 'com.a', true]],
      id: 'com.a', result: true, asked: [7] },
    { what: 'a NUL inside: the part before it counts', apps: [[7, 'com.a', true]],
      id: 'com.a\0com.b', result: true, asked: [7], lookup: 'com.a' },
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

test('an accepted activation makes that application frontmost', () => {
  desktop.addApplication({ pid: 7, name: 'Notes', bundleId: 'com.example.notes' });
  desktop.addApplication({ pid: 8, name: 'Mail', bundleId: 'com.example.mail', acceptsActivation: false });
  desktop.setFrontmost(7);
  assert.strictEqual(ostwick.activateApp('com.example.mail'), false);
  assert.strictEqual(ostwick.frontmostBundleId(), 'com.example.notes');
  desktop.setFrontmost(8);
  assert.strictEqual(ostwick.activateApp('com.example.notes'), true);
  assert.strictEqual(ostwick.frontmostBundleId(), 'com.example.notes');
  // While the add-on is stopped nobody listens, so nothing is delivered.
  assert.strictEqual(desktop.pump(), 0);
});
