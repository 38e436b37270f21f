'use strict';
// Node-API calls that fail while the add-on starts or loads (made to fail by the test build):
// the error reaches JavaScript and the add-on stays in a state that stop and start can handle.
const { test, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const {
  supportPath, recorder, settle, pumpAndSettle, twoApplications, freshDesktop,
} = require('./fixtures/ostwick_support');

const { ostwick, desktop } = require(supportPath);
const fresh = freshDesktop({ ostwick, desktop });
beforeEach(fresh.before);
afterEach(fresh.after);

const registered = () => ({
  handlers: desktop.activationObserverCount(),
  observed: desktop.observers().map((o) => o.pid),
});

test('the channel cannot be created: start throws yet is started, and every event is dropped', async () => {
  const { alpha } = twoApplications(desktop);
  desktop.inject('napi_create_threadsafe_function');
  const f = recorder();
  assert.throws(() => ostwick.start(f.callback), (error) => {
    assert.ok(!(error instanceof TypeError));
    assert.ok(error instanceof Error);
    return true;
  });
  assert.deepEqual(registered(), { handlers: 1, observed: [7] });

  desktop.setValue(alpha, 'typed');
  desktop.activate(9);
  await pumpAndSettle(desktop);
  assert.deepEqual(f.take(), []);
  assert.deepEqual(registered(), { handlers: 1, observed: [9] }, 'the observer still follows');

  const g = recorder();
  assert.equal(ostwick.start(g.callback), true, 'already started: no new channel');
  desktop.activate(7);
  await pumpAndSettle(desktop);
  assert.deepEqual(g.take(), []);

  assert.equal(ostwick.stop(), undefined);
  assert.deepEqual(registered(), { handlers: 0, observed: [] });

  const h = recorder();
  assert.equal(ostwick.start(h.callback), true);
  await settle();
  assert.deepEqual(h.take(), [['value', 'typed']]);
});

// Loading happens once per process, so this one runs in a child.
test('one property cannot be set at load: the later ones still are, and loading throws', () => {
  const fixture = path.join(__dirname, 'fixtures', 'ostwick_start_registration.js');
  const result = JSON.parse(execFileSync(process.execPath, [fixture], { encoding: 'utf8' }));
  assert.equal(result.error?.name, 'Error');
  assert.deepEqual(result.keys, [
    'start', 'stop', 'getFocusedRange', 'isAxTrusted', 'postKeyChord', 'typeText',
    'activateApp', 'frontmostBundleId',
  ]);
  assert.equal(result.stop, 'undefined');
});

test('the workspace gives no registration token: started without activations, and stop still works', async () => {
  twoApplications(desktop);
  desktop.inject('addObserverForName');
  const r = recorder();
  assert.equal(ostwick.start(r.callback), true);
  desktop.activate(9);
  await pumpAndSettle(desktop);
  assert.deepEqual(r.take(), [['value', 'alpha text']]);
  desktop.clearCalls();
  ostwick.stop();
  assert.ok(!desktop.calls().includes('removeObserver'), 'nothing to unregister');
  assert.deepEqual(registered(), { handlers: 0, observed: [] });
});

test('the type of start\'s argument cannot be read: its error is thrown alone, and nothing starts', async () => {
  twoApplications(desktop);
  desktop.inject('napi_typeof');
  assert.throws(() => ostwick.start(() => {}), (error) => {
    assert.ok(error instanceof Error);
    assert.ok(!(error instanceof TypeError), 'not the TypeError of a missing callback');
    return true;
  });
  assert.deepEqual(registered(), { handlers: 0, observed: [] });
  const r = recorder();
  assert.equal(ostwick.start(r.callback), true);
  await settle();
  assert.deepEqual(r.take(), [['value', 'alpha text']]);
});
