'use strict';
// The observer behind the events, seen through the platform calls it makes: how it is built on
// an application, moved to another, kept, and built again after a failure.
const { test, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const {
  supportPath, recorder, settle, pumpAndSettle, twoApplications, freshDesktop,
} = require('./fixtures/ostwick_support');

const { ostwick, desktop } = require(supportPath);
const fresh = freshDesktop({ ostwick, desktop });
beforeEach(fresh.before);
afterEach(fresh.after);

test('start builds one observer on the frontmost application, in order, then reads its text', () => {
  const { alpha } = twoApplications(desktop);
  desktop.clearCalls();
  ostwick.start(() => {});
  assert.deepEqual(desktop.calls(), [
    'addObserverForName NSWorkspaceDidActivateApplicationNotification',
    'frontmostApplication',
    'AXObserverCreate 7',
    'AXUIElementCreateApplication 7',
    'AXObserverAddNotification 7/app AXFocusedUIElementChanged',
    'AXUIElementCopyAttributeValue 7/app AXFocusedUIElement',
    `AXObserverAddNotification 7/${alpha} AXValueChanged`,
    'AXObserverGetRunLoopSource 7',
    'CFRunLoopAddSource kCFRunLoopDefaultMode',
    `AXUIElementCopyAttributeValue 7/${alpha} AXValue`,
    'CFRelease CFString "alpha text"',
  ]);
});

test('moving from 7 to 9 takes all of 7 down before 9\'s observer is created', () => {
  const { alpha, beta } = twoApplications(desktop);
  ostwick.start(() => {});
  desktop.clearCalls();
  desktop.activate(9);
  desktop.pump();
  const calls = desktop.calls();
  assert.deepEqual(calls.slice(0, calls.indexOf('AXObserverCreate 9') + 1), [
    'CFRunLoopRemoveSource kCFRunLoopDefaultMode',
    `AXObserverRemoveNotification 7/${alpha} AXValueChanged`,
    'AXObserverRemoveNotification 7/app AXFocusedUIElementChanged',
    'CFRelease AXObserver 7',
    `CFRelease AXUIElement 7/${alpha}`,
    'CFRelease AXUIElement 7/app',
    'AXObserverCreate 9',
  ]);
  assert.deepEqual(desktop.observers(), [{
    pid: 9,
    scheduled: ['kCFRunLoopDefaultMode'],
    registrations: [
      { element: 0, name: 'AXFocusedUIElementChanged' },
      { element: beta, name: 'AXValueChanged' },
    ],
  }]);
});

test('the watched application activated again keeps its one observer', async () => {
  twoApplications(desktop);
  ostwick.start(() => {});
  desktop.clearCalls();
  desktop.activate(7);
  await pumpAndSettle(desktop);
  assert.deepEqual(desktop.calls(), []);
  assert.equal(desktop.observers().length, 1);
});

// However creation fails, nothing is kept (an observer that came back anyway is released), no
// event follows, and the next activation builds the observer.
const creationFailures = [
  { name: 'a failure', options: {} },
  { name: 'a failure that hands an observer back anyway', options: { withValue: true } },
  { name: 'a success without an observer', options: { result: 0 } },
];
for (const c of creationFailures) {
  test(`after ${c.name} from observer creation, the next activation builds the observer`, async () => {
    twoApplications(desktop);
    desktop.inject('AXObserverCreate', c.options);
    const r = recorder();
    assert.equal(ostwick.start(r.callback), true);
    await settle();
    assert.deepEqual(r.take(), []);
    assert.deepEqual(desktop.observers(), []);
    assert.deepEqual(desktop.liveObjects().filter((o) => o.startsWith('AXObserver')), []);
    assert.equal(desktop.activationObserverCount(), 1, 'still started');

    desktop.activate(7);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['app', 'Alpha'], ['value', 'alpha text']]);
    assert.deepEqual(desktop.observers().map((o) => o.pid), [7]);
  });
}

test('a registration that fails goes unnoticed: the application counts as watched', async () => {
  const { alpha } = twoApplications(desktop);
  const second = desktop.addElement(7, { value: 'second' });
  desktop.inject('AXObserverAddNotification');
  const r = recorder();
  ostwick.start(r.callback);
  await settle();
  assert.deepEqual(r.take(), [['value', 'alpha text']]);

  desktop.setFocused(7, second);
  desktop.setValue(alpha, 'still watched');
  await pumpAndSettle(desktop);
  assert.deepEqual(r.take(), [['value', 'still watched']], 'no focus changes without the registration');

  desktop.activate(7);
  await pumpAndSettle(desktop);
  assert.deepEqual(r.take(), [['app', 'Alpha']], 'not built again');
});
