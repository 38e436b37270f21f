'use strict';
// Applications that do not answer. Every element the add-on messages carries a short messaging
// timeout of its own, so a hung application costs each call of the host at most about that long
// (on the stand-in's virtual clock), and the host's own process is never messaged at all.
const { test, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const {
  supportPath, recorder, settle, twoApplications, freshDesktop,
} = require('./fixtures/ostwick_support');

const { ostwick, desktop } = require(supportPath);
const fresh = freshDesktop({ ostwick, desktop });
beforeEach(fresh.before);
afterEach(fresh.after);

// The timeout the add-on sets, in seconds; the system's own default is 6.
const timeout = 0.25;

// Runs each step and checks that it waited at most one timeout, each wait the add-on's own.
function assertEachStepBounded(steps) {
  for (const [what, step, expected] of steps) {
    const before = desktop.messagingClock();
    const waitsBefore = desktop.messagingWaits().length;
    const answer = step();
    const waited = desktop.messagingClock() - before;
    assert.ok(waited <= timeout, `${what} waited ${waited}s:\n` +
      desktop.messagingWaits().slice(waitsBefore).map((w) => `${w.call} ${w.seconds}`).join('\n'));
    for (const wait of desktop.messagingWaits().slice(waitsBefore)) {
      assert.equal(wait.seconds, timeout, `${what}: ${wait.call}`);
    }
    if (expected !== undefined) assert.deepEqual(answer, expected, what);
  }
}

test('a host that follows an application that stops answering stays responsive', async () => {
  const { alpha } = twoApplications(desktop);
  desktop.setSelectedRange(alpha, { range: { location: 1, length: 0 } });
  const r = recorder();
  ostwick.start(r.callback);
  await settle();
  assert.deepEqual(r.take(), [['value', 'alpha text']]);

  desktop.setResponsive(7, false);
  const pumped = (change) => () => { change(); desktop.pump(); };
  assertEachStepBounded([
    ['getFocusedValue', () => ostwick.getFocusedValue(), ''],
    ['getFocusedRange', () => ostwick.getFocusedRange(), null],
    ['a value change', pumped(() => desktop.setValue(alpha, 'changed'))],
    ['a focus change', pumped(() => desktop.setFocused(7, alpha))],
    ['a switch away', pumped(() => desktop.activate(9))],
    ['a switch back', pumped(() => desktop.activate(7))],
    ['getFocusedValue, trying the application again', () => ostwick.getFocusedValue(), ''],
    ['getFocusedRange, trying the application again', () => ostwick.getFocusedRange(), null],
    ['frontmostBundleId', () => ostwick.frontmostBundleId(), 'com.example.alpha'],
  ]);
  assert.ok(desktop.messagingClock() > 0, 'the application was asked and did not answer');
  await settle();
  assert.deepEqual(r.take(), [
    ['value', ''], ['focus', ''], ['app', 'Beta'], ['value', 'beta text'], ['app', 'Alpha'],
  ]);

  // Once it answers again, the next query follows it.
  desktop.setResponsive(7, true);
  assert.equal(ostwick.getFocusedValue(), 'changed');
  await settle();
  assert.deepEqual(r.take(), [['value', 'changed']]);

  ostwick.stop();
  desktop.setResponsive(7, false);
  assertEachStepBounded([
    ['getFocusedValue while stopped', () => ostwick.getFocusedValue(), ''],
    ['getFocusedRange while stopped', () => ostwick.getFocusedRange(), null],
  ]);
});

test('the followed application quits while the one in front hangs: one wait', async () => {
  twoApplications(desktop);
  ostwick.start(() => {});
  await settle();
  desktop.removeApplication(7);
  desktop.setFrontmost(9);
  desktop.setResponsive(9, false);
  assertEachStepBounded([
    ['getFocusedValue', () => ostwick.getFocusedValue(), ''],
    ['getFocusedRange', () => ostwick.getFocusedRange(), null],
  ]);
  desktop.setResponsive(9, true);
  assert.equal(ostwick.getFocusedValue(), 'beta text');
});

// In a plain host a query that has no followed element to read first lets the main run loop
// catch up, which runs the switch's activation handler: its setup of the hung application is the
// query's one try.
test('in a plain host, a query right after a switch to a hung application: one wait', async () => {
  const queries = [
    ['getFocusedValue', () => ostwick.getFocusedValue(), ''],
    ['getFocusedRange', () => ostwick.getFocusedRange(), null],
  ];
  desktop.setApplicationRunning(false);
  try {
    for (const [what, query, expected] of queries) {
      desktop.reset();
      twoApplications(desktop);
      desktop.setFocused(7, 0, { notify: false });  // nothing followed to read
      const r = recorder();
      ostwick.start(r.callback);
      await settle();
      desktop.setResponsive(9, false);
      desktop.activate(9);
      assertEachStepBounded([
        [`${what} after the switch`, query, expected],
        [`${what} again`, query, expected],
      ]);
      desktop.setResponsive(9, true);
      assert.equal(ostwick.getFocusedValue(), 'beta text', what);
      ostwick.stop();
      await settle();
      assert.deepEqual(r.take().filter(([kind]) => kind === 'app'), [['app', 'Beta']], what);
    }
  } finally {
    desktop.setApplicationRunning(true);
  }
});

test('the timeout is set on every element the add-on messages, before it messages it', async () => {
  const { alpha } = twoApplications(desktop);
  desktop.clearCalls();
  ostwick.start(() => {});
  ostwick.getFocusedValue();
  desktop.setValue(alpha, 'again');
  desktop.pump();
  ostwick.stop();
  ostwick.getFocusedValue();
  const calls = desktop.calls();
  const messaged = new Set();
  for (const call of calls) {
    const [operation, element] = call.split(' ');
    if (operation === 'AXUIElementSetMessagingTimeout') {
      assert.equal(call.split(' ')[2], String(timeout));
      messaged.add(element);
    } else if (/^AX(UIElement(Copy|Set)Attribute|Observer(Add|Remove)Notification)/.test(operation)) {
      assert.ok(messaged.has(element), `${call} without a timeout set on it first:\n${calls.join('\n')}`);
    } else if (call.startsWith('CFRelease AXUIElement ')) {
      messaged.delete(call.slice('CFRelease AXUIElement '.length));
    }
  }
});

test('the host\'s own process is never messaged, and its activation still gives "app"', async () => {
  const own = process.pid;
  twoApplications(desktop);
  desktop.addApplication({ pid: own, name: 'Host', bundleId: 'com.example.host' });
  const field = desktop.addElement(own, { value: 'host text' });
  desktop.setFocused(own, field, { notify: false });
  const r = recorder();
  ostwick.start(r.callback);
  await settle();
  r.take();

  desktop.clearCalls();
  desktop.activate(own);
  desktop.pump();
  await settle();
  assert.deepEqual(r.take(), [['app', 'Host']]);
  assert.equal(ostwick.getFocusedValue(), '');
  assert.equal(ostwick.getFocusedRange(), null);
  ostwick.stop();
  assert.equal(ostwick.getFocusedValue(), '');
  assert.equal(ostwick.getFocusedRange(), null);
  assert.deepEqual(desktop.calls().filter((call) => call.includes(` ${own}`) || call.includes(`${own}/`)), []);
  assert.equal(desktop.messagingClock(), 0);

  ostwick.start(r.callback);
  desktop.activate(7);
  desktop.pump();
  await settle();
  assert.deepEqual(r.take(), [['app', 'Alpha'], ['value', 'alpha text']]);
});
