'use strict';
// The events the callback given to start receives: their kinds, payloads and order, as the
// simulated desktop's applications, focus and text change.
const { describe, test, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const {
  supportPath, recorder, settle, pumpAndSettle, startRecording, twoApplications, freshDesktop,
} = require('./fixtures/ostwick_support');

const { ostwick, desktop } = require(supportPath);
const fresh = freshDesktop({ ostwick, desktop });
beforeEach(fresh.before);
afterEach(fresh.after);

// How often the add-on has read the text of `element` of application 7 since the calls were
// cleared.
function valueReads(element) {
  return desktop.calls().filter((call) => call === `AXUIElementCopyAttributeValue 7/${element} AXValue`).length;
}

describe('event sequences', () => {
  test('start reports the frontmost focused element\'s text, later, and no "app"', async () => {
    twoApplications(desktop);
    const r = recorder();
    assert.equal(ostwick.start(r.callback), true);
    assert.deepEqual(r.take(), [], 'never called from inside start');
    await settle();
    assert.deepEqual(r.take(), [['value', 'alpha text']]);
  });

  test('switching to another application and back: "app", then that application\'s "value"', async () => {
    twoApplications(desktop);
    const r = await startRecording(ostwick);

    desktop.activate(9);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['app', 'Beta'], ['value', 'beta text']]);

    desktop.activate(7);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['app', 'Alpha'], ['value', 'alpha text']]);
  });

  test('activating the watched application gives "app" alone', async () => {
    twoApplications(desktop);
    const r = await startRecording(ostwick);
    desktop.activate(7);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['app', 'Alpha']]);
  });

  test('activateApp while started: the activation the platform then reports gives "app" and "value"', async () => {
    twoApplications(desktop);
    const r = await startRecording(ostwick);
    assert.equal(ostwick.activateApp('com.example.beta'), true);
    await settle();
    assert.deepEqual(r.take(), [], 'nothing until the platform reports the activation');
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['app', 'Beta'], ['value', 'beta text']]);
  });

  test('focus moving within the application: "focus", then the new element\'s "value"', async () => {
    twoApplications(desktop);
    const second = desktop.addElement(7, { value: 'second field' });
    const r = await startRecording(ostwick);
    desktop.setFocused(7, second);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['focus', ''], ['value', 'second field']]);
    // The new element is the one watched now.
    desktop.setValue(second, 'typed');
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['value', 'typed']]);
  });

  test('focus moving to no element: "focus" alone, and silence until focus lands again', async () => {
    const { alpha } = twoApplications(desktop);
    const r = await startRecording(ostwick);

    desktop.setFocused(7, 0);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['focus', '']]);

    desktop.setValue(alpha, 'unwatched change');
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), []);

    desktop.setFocused(7, alpha);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['focus', ''], ['value', 'unwatched change']]);
  });

  test('an application without a focused element: "app" alone until its first focus change', async () => {
    twoApplications(desktop);
    desktop.addApplication({ pid: 11, name: 'Gamma' });
    const field = desktop.addElement(11, { value: 'gamma text' });
    const r = await startRecording(ostwick);
    desktop.activate(11);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['app', 'Gamma']]);
    desktop.setFocused(11, field);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['focus', ''], ['value', 'gamma text']]);
  });

  test('focus landing on the same element again is reported again, with a new registration', async () => {
    const { alpha } = twoApplications(desktop);
    const r = await startRecording(ostwick);
    desktop.clearCalls();
    desktop.setFocused(7, alpha);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['focus', ''], ['value', 'alpha text']]);
    const registrations = desktop.calls().filter((call) => call.includes(`7/${alpha} AXValueChanged`));
    assert.deepEqual(registrations, [
      `AXObserverRemoveNotification 7/${alpha} AXValueChanged`,
      `AXObserverAddNotification 7/${alpha} AXValueChanged`,
    ]);
  });

  // The system gives a quit application's pid to a later process: an application launched with
  // it is another application, whose observer is built anew, and the old one's is let go.
  test('an application relaunched with the pid of the one it replaced is followed as a new one', async () => {
    const { alpha } = twoApplications(desktop);
    const r = await startRecording(ostwick);
    desktop.removeApplication(7);
    desktop.addApplication({ pid: 7, name: 'Alpha again', bundleId: 'com.example.alpha' });
    const again = desktop.addElement(7, { value: 'new launch' });
    desktop.setFocused(7, again, { notify: false });
    desktop.activate(7);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['app', 'Alpha again'], ['value', 'new launch']]);
    desktop.setValue(again, 'typed');
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['value', 'typed']]);
    assert.equal(desktop.observers().length, 1);
    assert.ok(!desktop.observers()[0].registrations.some((reg) => reg.element === alpha));
  });

  // WebKit posts the edits of a web editor on the page's web area; Chrome shows its tree only
  // after "AXEnhancedUserInterface", which is set back at stop.
  test('typing into a web editor and into Chrome gives one "value" a change', async () => {
    desktop.addApplication({ pid: 7, name: 'Mail', bundleId: 'com.apple.mail' });
    const webArea = desktop.addElement(7);
    const editor = desktop.addElement(7, { value: '', parent: webArea, valueChangesPostedOn: webArea });
    desktop.setFocused(7, editor, { notify: false });
    desktop.addApplication({ pid: 9, name: 'Chrome', bundleId: 'com.google.Chrome', enhancedUserInterface: true });
    const field = desktop.addElement(9, { value: '' });
    desktop.setFocused(9, field, { notify: false });
    desktop.setFrontmost(7);
    const r = await startRecording(ostwick);
    assert.equal(ostwick.typeText('hi'), true);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['value', 'hi']]);
    assert.equal(desktop.enhancedUserInterface(7), null);

    desktop.activate(9);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['app', 'Chrome'], ['value', '']]);
    assert.equal(desktop.enhancedUserInterface(9), true);
    assert.equal(ostwick.typeText('ok'), true);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['value', 'ok']]);
    ostwick.stop();
    assert.equal(desktop.enhancedUserInterface(9), false);
  });

  test('a burst of value changes is read once a pass and gives the latest text', async () => {
    const { alpha } = twoApplications(desktop);
    const r = await startRecording(ostwick);
    desktop.clearCalls();
    desktop.setValue(alpha, 'a');
    await pumpAndSettle(desktop);
    assert.equal(valueReads(alpha), 1);
    for (const text of ['ab', 'abc', 'abcd']) desktop.setValue(alpha, text);
    await pumpAndSettle(desktop);
    assert.equal(valueReads(alpha), 2);
    assert.deepEqual(r.take(), [['value', 'a'], ['value', 'abcd']]);
    await pumpAndSettle(desktop);
    assert.equal(valueReads(alpha), 2, 'a pass without a change reads nothing');
    assert.deepEqual(r.take(), []);
  });

  test('a value notification is answered with the text of the element it names', async () => {
    const { alpha } = twoApplications(desktop);
    const inner = desktop.addElement(7, { value: 'inner text' });
    const r = await startRecording(ostwick);
    // Registered on the focused element, reported with another one, as for a change inside it.
    desktop.notify(7, inner, 'AXValueChanged', { registeredOn: alpha });
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['value', 'inner text']]);
  });

  test('nothing is reported for activations naming no application, or before start and after stop', async () => {
    twoApplications(desktop);
    const r = recorder();
    desktop.activate(9);
    desktop.pump();
    ostwick.start(r.callback);
    await settle();
    assert.deepEqual(r.take(), [['value', 'beta text']], 'only the text of the now frontmost 9');

    desktop.postActivationWithoutApplication();
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), []);

    ostwick.stop();
    desktop.activate(7);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), []);
  });

  test('with no frontmost application at start the observer waits for the first activation', async () => {
    twoApplications(desktop);
    desktop.setFrontmost(0);
    const r = recorder();
    ostwick.start(r.callback);
    await settle();
    assert.deepEqual(r.take(), []);
    assert.deepEqual(desktop.observers(), []);
    desktop.activate(9);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['app', 'Beta'], ['value', 'beta text']]);
  });
});

// A "value" still queued, that JavaScript has not taken yet because it is busy, is replaced by a
// newer one of the same element when nothing was queued after it: the host gets the latest text
// once, never a stale one just before it.
describe('a "value" still queued', () => {
  test('is replaced by the next one of the same element', async () => {
    const { alpha } = twoApplications(desktop);
    const r = await startRecording(ostwick);
    for (const text of ['a', 'ab', 'abc']) {
      desktop.setValue(alpha, text);
      desktop.pump();
    }
    await settle();
    assert.deepEqual(r.take(), [['value', 'abc']]);
  });

  test('stays, with its place, when another event or another element\'s "value" came after it', async () => {
    const { alpha } = twoApplications(desktop);
    const second = desktop.addElement(7, { value: 'second field' });
    const inner = desktop.addElement(7, { value: 'inner text' });
    const r = await startRecording(ostwick);
    // A change and a focus change in one pass: the change is read before "focus".
    desktop.setValue(alpha, 'a');
    desktop.setFocused(7, second);
    desktop.pump();
    // The new element's own value, queued last, is replaced by its next one.
    desktop.setValue(second, 'second typed');
    desktop.pump();
    // Named with an element inside the focused one: another element's text.
    desktop.notify(7, inner, 'AXValueChanged', { registeredOn: second });
    desktop.pump();
    desktop.setValue(second, 'second again');
    desktop.pump();
    // A change and an activation in one pass: the change, replacing the one queued before it, is
    // read before "app"; the application left is heard no more.
    desktop.setValue(second, 'second last');
    desktop.activate(9);
    desktop.pump();
    desktop.setValue(second, 'after the switch');
    desktop.pump();
    await settle();
    assert.deepEqual(r.take(), [
      ['value', 'a'], ['focus', ''], ['value', 'second typed'], ['value', 'inner text'],
      ['value', 'second last'], ['app', 'Beta'], ['value', 'beta text'],
    ]);
  });

  test('of a stopped channel is delivered to its own callback, not replaced by the next start\'s', async () => {
    const { alpha } = twoApplications(desktop);
    const first = await startRecording(ostwick);
    desktop.setValue(alpha, 'typed');
    desktop.pump();
    ostwick.stop();
    const second = recorder();
    ostwick.start(second.callback);
    desktop.setValue(alpha, 'typed more');
    desktop.pump();
    await settle();
    assert.deepEqual(first.take(), [['value', 'typed']]);
    assert.deepEqual(second.take(), [['value', 'typed more']]);
  });

  test('nothing is read or reported after stop, and a start reads afresh', async () => {
    const { alpha } = twoApplications(desktop);
    const r = await startRecording(ostwick);
    desktop.setValue(alpha, 'before stop');
    ostwick.stop();
    desktop.clearCalls();
    desktop.pump();
    await settle();
    assert.equal(valueReads(alpha), 0);
    assert.deepEqual(r.take(), []);
    ostwick.start(r.callback);
    desktop.setValue(alpha, 'after start');
    desktop.pump();
    await settle();
    assert.deepEqual(r.take(), [['value', 'after start']]);
    assert.equal(valueReads(alpha), 2, 'the start\'s own read and the pass\'s');
  });
});

describe('payloads', () => {
  const values = [
    ['non-ASCII text', 'Café ñandú — 日本語 🎉', 'Café ñandú — 日本語 🎉'],
    ['empty text', '', ''],
    ['text holding a NUL, cut there', 'before\u0000after', 'before'],
    ['a number', 42, ''],
    ['a boolean', true, ''],
    ['a range', { range: { location: 1, length: 2 } }, ''],
    ['no value', null, ''],
  ];
  for (const [description, value, payload] of values) {
    test(`"value" for ${description}`, async () => {
      desktop.addApplication({ pid: 7, name: 'Alpha' });
      desktop.setFocused(7, desktop.addElement(7, { value }), { notify: false });
      desktop.setFrontmost(7);
      const r = recorder();
      ostwick.start(r.callback);
      await settle();
      assert.deepEqual(r.take(), [['value', payload]]);
    });
  }

  const names = [
    ['a non-ASCII name', 'Überapp ✓ 写作', 'Überapp ✓ 写作'],
    ['a nil name', null, ''],
    ['a name holding a NUL, cut there', 'Al\u0000pha', 'Al'],
    ['a name without a UTF-8 form', 'bad \uD800 name', ''],
  ];
  for (const [description, name, payload] of names) {
    test(`"app" for ${description}`, async () => {
      twoApplications(desktop);
      desktop.addApplication({ pid: 11, name });
      const r = recorder();
      ostwick.start(r.callback);
      await settle();
      r.take();
      desktop.activate(11);
      await pumpAndSettle(desktop);
      assert.deepEqual(r.take(), [['app', payload]]);
    });
  }

  test('the callback gets exactly two strings, undefined as this, and its result is ignored', async () => {
    const { alpha } = twoApplications(desktop);
    const r = recorder();
    ostwick.start(function callback(...args) {
      r.callback.apply(this, args);
      return { ignored: true };
    });
    await settle();
    desktop.setFocused(7, alpha);
    await pumpAndSettle(desktop);
    assert.equal(r.calls.length, 3);
    for (const { receiver, args } of r.calls) {
      assert.equal(receiver, undefined);
      assert.equal(args.length, 2);
      assert.ok(args.every((arg) => typeof arg === 'string'));
    }
  });
});

describe('a callback that throws', () => {
  // The host's handling of the exception decides how the process goes on, so it runs apart.
  test('its exception reaches the host and later events still arrive', () => {
    const fixture = path.join(__dirname, 'fixtures', 'ostwick_throwing_callback.js');
    const output = execFileSync(process.execPath,
      ['--force-node-api-uncaught-exceptions-policy=true', fixture], { encoding: 'utf8' });
    const result = JSON.parse(output);
    assert.deepEqual(result.caught, ['thrown for "value" first']);
    assert.deepEqual(result.received, [
      ['value', 'first'], ['value', 'second'], ['value', 'third'],
    ]);
    assert.deepEqual(result.liveObjects, []);
    assert.deepEqual(result.faults, []);
  });
});

// Chromium and Electron applications expose their tree to other processes only once
// "AXManualAccessibility" is set on their application element.
describe('an application built on Chromium', () => {
  function chromium() {
    twoApplications(desktop);
    desktop.addApplication({ pid: 11, name: 'Chat', manualAccessibility: true });
    const message = desktop.addElement(11, {
      value: 'draft', selectedRange: { range: { location: 5, length: 0 } },
    });
    desktop.setFocused(11, message, { notify: false });
    return message;
  }

  test('followed: its focused element\'s "value" after the switch, and its changes', async () => {
    const message = chromium();
    const r = await startRecording(ostwick);
    desktop.activate(11);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['app', 'Chat'], ['value', 'draft']]);
    desktop.setValue(message, 'draft sent');
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['value', 'draft sent']]);
  });

  test('looked up while stopped: its text and selection', () => {
    chromium();
    desktop.setFrontmost(11);
    assert.equal(ostwick.getFocusedValue(), 'draft');
    assert.deepEqual(ostwick.getFocusedRange(), { location: 5, length: 0 });
  });
});

// Without the permission there are no "focus" or "value" events: a read that fails because the
// interface is disabled is not an empty field.
describe('the permission revoked while started', () => {
  test('value and focus notifications give nothing; once granted again they give events', async () => {
    const { alpha } = twoApplications(desktop);
    const second = desktop.addElement(7, { value: 'second' });
    const r = await startRecording(ostwick);
    desktop.setTrusted(false);
    desktop.setValue(alpha, 'changed');
    desktop.setFocused(7, second);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), []);

    desktop.setTrusted(true);
    desktop.setValue(alpha, 'changed again');
    desktop.setFocused(7, second);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['value', 'changed again'], ['focus', ''], ['value', 'second']]);
  });
});
