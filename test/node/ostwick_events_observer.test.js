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

// The messaging timeout the add-on sets on each element it messages, in seconds.
const timeout = 0.25;

test('start builds one observer on the frontmost application, in order, then reads its text', () => {
  const { alpha } = twoApplications(desktop);
  desktop.clearCalls();
  ostwick.start(() => {});
  assert.deepEqual(desktop.calls(), [
    'addObserverForName NSWorkspaceDidActivateApplicationNotification',
    'frontmostApplication',
    'AXObserverCreate 7',
    'AXUIElementCreateApplication 7',
    `AXUIElementSetMessagingTimeout 7/app ${timeout}`,
    'AXUIElementSetAttributeValue 7/app AXManualAccessibility',
    'AXObserverAddNotification 7/app AXFocusedUIElementChanged',
    'AXObserverAddNotification 7/app AXValueChanged',
    'AXUIElementCopyAttributeValue 7/app AXFocusedUIElement',
    `AXUIElementSetMessagingTimeout 7/${alpha} ${timeout}`,
    `AXObserverAddNotification 7/${alpha} AXValueChanged`,
    'AXObserverGetRunLoopSource 7',
    'CFRunLoopObserverCreate',
    'CFRunLoopAddObserver kCFRunLoopCommonModes',
    'CFRunLoopAddSource kCFRunLoopCommonModes',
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
    'CFRunLoopRemoveSource kCFRunLoopCommonModes',
    'CFRunLoopRemoveObserver kCFRunLoopCommonModes',
    'CFRunLoopObserverInvalidate',
    'CFRelease CFRunLoopObserver',
    `AXObserverRemoveNotification 7/${alpha} AXValueChanged`,
    'AXObserverRemoveNotification 7/app AXValueChanged',
    'AXObserverRemoveNotification 7/app AXFocusedUIElementChanged',
    'CFRelease AXObserver 7',
    `CFRelease AXUIElement 7/${alpha}`,
    'CFRelease AXUIElement 7/app',
    'AXObserverCreate 9',
  ]);
  assert.deepEqual(desktop.observers(), [{
    pid: 9,
    scheduled: ['kCFRunLoopCommonModes'],
    registrations: [
      { element: 0, name: 'AXFocusedUIElementChanged' },
      { element: 0, name: 'AXValueChanged' },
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

// The application counts as followed only once it holds the focus registration (or held it
// already). Otherwise nothing is kept, and both the next activation and the next query while
// started try again.
const registrationFailures = [
  { name: 'a failed registration', options: {} },
  { name: 'an application that does not answer yet', options: { result: -25204 } },
];
for (const c of registrationFailures) {
  for (const retry of ['activation', 'getFocusedValue', 'getFocusedRange']) {
    test(`after ${c.name}, the next ${retry} follows the application`, async () => {
      const { alpha } = twoApplications(desktop);
      desktop.setSelectedRange(alpha, { range: { location: 2, length: 0 } });
      desktop.inject('AXObserverAddNotification', c.options);
      const r = recorder();
      ostwick.start(r.callback);
      await settle();
      assert.deepEqual(r.take(), []);
      assert.deepEqual(desktop.observers(), []);
      assert.deepEqual(desktop.liveObjects().filter((o) => o.startsWith('AX')), []);

      if (retry === 'activation') {
        desktop.activate(7);
        await pumpAndSettle(desktop);
        assert.deepEqual(r.take(), [['app', 'Alpha'], ['value', 'alpha text']]);
      } else {
        const answer = ostwick[retry]();
        assert.deepEqual(answer, retry === 'getFocusedValue' ? 'alpha text' : { location: 2, length: 0 });
        await settle();
        assert.deepEqual(r.take(), [['value', 'alpha text']]);
      }
      assert.deepEqual(desktop.observers().map((o) => o.registrations), [[
        { element: 0, name: 'AXFocusedUIElementChanged' },
        { element: 0, name: 'AXValueChanged' },
        { element: alpha, name: 'AXValueChanged' },
      ]]);
      desktop.setValue(alpha, 'followed');
      await pumpAndSettle(desktop);
      assert.deepEqual(r.take(), [['value', 'followed']]);
    });
  }
}

test('a registration the observer already holds counts as made', async () => {
  const { alpha } = twoApplications(desktop);
  desktop.inject('AXObserverAddNotification', { result: -25209 });
  const r = recorder();
  ostwick.start(r.callback);
  await settle();
  assert.deepEqual(r.take(), [['value', 'alpha text']]);
  desktop.clearCalls();
  assert.equal(ostwick.getFocusedValue(), 'alpha text');
  assert.deepEqual(desktop.calls(), [`AXUIElementCopyAttributeValue 7/${alpha} AXValue`,
    'CFRelease CFString "alpha text"'], 'followed, so the query reads the followed element');
});

test('without the permission at start, the first query after it is granted follows the application', async () => {
  twoApplications(desktop);
  desktop.setTrusted(false);
  const r = recorder();
  ostwick.start(r.callback);
  await settle();
  assert.equal(ostwick.getFocusedValue(), '');
  assert.deepEqual(desktop.observers(), []);
  desktop.setTrusted(true);
  assert.equal(ostwick.getFocusedValue(), 'alpha text');
  await settle();
  assert.deepEqual(r.take(), [['value', 'alpha text']]);
  assert.deepEqual(desktop.observers().map((o) => o.pid), [7]);
});

test('a query while stopped tries no setup again', async () => {
  twoApplications(desktop);
  desktop.inject('AXObserverAddNotification');
  ostwick.start(() => {});
  ostwick.stop();
  desktop.clearCalls();
  assert.equal(ostwick.getFocusedValue(), 'alpha text');
  assert.ok(!desktop.calls().some((call) => call.startsWith('AXObserver')), 'stopped: nothing to retry');
});

// A host runs its main run loop in other modes while it tracks a menu or a drag or runs a modal
// panel; the observer's source is in the common modes, so events still come meanwhile.
for (const mode of ['NSEventTrackingRunLoopMode', 'NSModalPanelRunLoopMode']) {
  test(`focus and value changes arrive while the main run loop runs in ${mode}`, async () => {
    const { alpha } = twoApplications(desktop);
    const second = desktop.addElement(7, { value: 'second' });
    const r = recorder();
    ostwick.start(r.callback);
    await settle();
    r.take();
    desktop.setValue(alpha, 'during the drag');
    desktop.setFocused(7, second);
    // The value change is delivered to both value registrations, the element's and the
    // application element's; the add-on reports it once.
    assert.equal(desktop.pump(mode), 3);
    await settle();
    assert.deepEqual(r.take(), [['value', 'during the drag'], ['focus', ''], ['value', 'second']]);
  });
}
