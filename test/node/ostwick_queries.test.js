'use strict';
// getFocusedValue and getFocusedRange: the cached element while started, the fresh look-up in
// the frontmost application otherwise, and the shape of their answers.
const { describe, test, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const {
  supportPath, recorder, settle, pumpAndSettle, twoApplications, assertNothingLeft, freshDesktop,
} = require('./fixtures/ostwick_support');

const { ostwick, desktop } = require(supportPath);
const fresh = freshDesktop({ ostwick, desktop });
beforeEach(fresh.before);
afterEach(fresh.after);

const lookedUpAfresh = () => desktop.calls().some((call) => call.startsWith('AXUIElementCreateApplication'));

function query() {
  desktop.clearCalls();
  return { value: ostwick.getFocusedValue(), range: ostwick.getFocusedRange(), fresh: lookedUpAfresh() };
}

describe('which element is asked', () => {
  test('while stopped, the frontmost application\'s focused element, looked up on every call', () => {
    const { alpha } = twoApplications(desktop);
    desktop.setSelectedRange(alpha, { range: { location: 2, length: 3 } });
    assert.deepEqual(query(), { value: 'alpha text', range: { location: 2, length: 3 }, fresh: true });
    desktop.setFrontmost(9);
    assert.deepEqual(query(), { value: 'beta text', range: null, fresh: true });
    assertNothingLeft(desktop);
  });

  test('while started, the cached element, even when another application came to the front', async () => {
    twoApplications(desktop);
    ostwick.start(() => {});
    await settle();
    desktop.setFrontmost(9);
    assert.deepEqual(query(), { value: 'alpha text', range: null, fresh: false });
  });

  test('a cached element whose value is a number gives "" without asking the frontmost application', async () => {
    const { alpha } = twoApplications(desktop);
    desktop.setValue(alpha, 7, { notify: false });
    ostwick.start(() => {});
    await settle();
    assert.deepEqual(query(), { value: '', range: null, fresh: false });
  });

  test('while started without a focused element, the fresh look-up', async () => {
    twoApplications(desktop);
    ostwick.start(() => {});
    await settle();
    desktop.setFocused(7, 0);
    await pumpAndSettle(desktop);
    desktop.setFrontmost(9);
    assert.deepEqual(query(), { value: 'beta text', range: null, fresh: true });
  });

  test('the looked-up element is released right after its one use', () => {
    const { alpha } = twoApplications(desktop);
    desktop.setSelectedRange(alpha, { range: { location: 1, length: 1 } });
    for (const ask of [() => ostwick.getFocusedValue(), () => ostwick.getFocusedRange()]) {
      desktop.clearCalls();
      ask();
      const calls = desktop.calls();
      const use = calls.findIndex((call) => call.startsWith(`AXUIElementCopyAttributeValue 7/${alpha} `));
      assert.ok(calls.indexOf('CFRelease AXUIElement 7/app') < use, calls.join('\n'));
      assert.ok(calls.indexOf(`CFRelease AXUIElement 7/${alpha}`) > use, calls.join('\n'));
      assertNothingLeft(desktop);
    }
  });
});

// Gone: a read of the followed element fails because the element is invalid. It is dropped, and
// the focused element is looked up again; when its application is gone too, the frontmost
// application is followed from scratch.
describe('a followed element that is gone', () => {
  async function startOnAlpha() {
    const elements = twoApplications(desktop);
    const r = recorder();
    ostwick.start(r.callback);
    await settle();
    assert.deepEqual(r.take(), [['value', 'alpha text']]);
    return { ...elements, r };
  }

  test('a field removed without a focus notification: its application\'s new focus is followed', async () => {
    const { alpha, r } = await startOnAlpha();
    const second = desktop.addElement(7, {
      value: 'second field', selectedRange: { range: { location: 3, length: 0 } },
    });
    desktop.setFocused(7, second, { notify: false });
    desktop.removeElement(alpha);
    assert.deepEqual(query(), { value: 'second field', range: { location: 3, length: 0 }, fresh: false });
    desktop.setValue(second, 'edited');
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['value', 'edited']], 'its value changes arrive from now on');
  });

  test('a field removed, and nothing focused: the look-up in the frontmost application', async () => {
    const { alpha } = await startOnAlpha();
    desktop.removeElement(alpha);
    desktop.setFocused(7, 0, { notify: false });
    desktop.setFrontmost(9);
    assert.deepEqual(query(), { value: 'beta text', range: null, fresh: true });
  });

  test('the application quit and another one got its pid: the new one\'s focus is followed', async () => {
    await startOnAlpha();
    desktop.removeApplication(7);
    desktop.addApplication({ pid: 7, name: 'Gamma' });
    const gamma = desktop.addElement(7, { value: 'gamma text' });
    desktop.setFocused(7, gamma, { notify: false });
    desktop.setFrontmost(7);
    assert.equal(ostwick.getFocusedValue(), 'gamma text');
  });

  test('the application itself is gone: the frontmost application is followed again', async () => {
    const { beta, r } = await startOnAlpha();
    desktop.removeApplication(7);
    // As in a host whose main run loop has not turned since: no activation was heard.
    desktop.setFrontmost(9);
    assert.equal(ostwick.getFocusedValue(), 'beta text');
    assert.deepEqual(desktop.observers().map((o) => o.pid), [9]);
    await settle();
    assert.deepEqual(r.take(), [['value', 'beta text']]);
    desktop.setValue(beta, 'beta edited');
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['value', 'beta edited']]);
    assert.equal(ostwick.getFocusedValue(), 'beta edited');
  });
});

describe('empty answers', () => {
  const situations = [
    ['no frontmost application', () => desktop.setFrontmost(0)],
    ['no focused element', () => desktop.setFocused(7, 0, { notify: false })],
    ['no application element', () => desktop.inject('AXUIElementCreateApplication', { count: 2 })],
    ['the focused element look-up fails, handing a value back anyway',
      () => desktop.inject('AXUIElementCopyAttributeValue',
        { attribute: 'AXFocusedUIElement', withValue: true, count: 2 })],
    ['no accessibility permission', () => desktop.setTrusted(false)],
    ['the focused element attribute holds a value that is not an element',
      () => desktop.inject('AXUIElementCopyAttributeValue',
        { attribute: 'AXFocusedUIElement', result: 0, withValue: true, count: 2 })],
  ];
  for (const [description, arrange] of situations) {
    test(`${description}: "" and null`, () => {
      const { alpha } = twoApplications(desktop);
      desktop.setSelectedRange(alpha, { range: { location: 1, length: 1 } });
      arrange();
      assert.equal(ostwick.getFocusedValue(), '');
      assert.equal(ostwick.getFocusedRange(), null);
      assert.ok(!desktop.calls().includes('AXIsProcessTrusted'));
      assert.deepEqual(desktop.faults(), []);
    });
  }
});

describe('the selected range', () => {
  const ranges = [
    ['a range', { range: { location: 4, length: 2 } }, { location: 4, length: 2 }],
    ['an empty selection is still an object', { range: { location: 5, length: 0 } }, { location: 5, length: 0 }],
    ['a negative location passes through', { range: { location: -1, length: 0 } }, { location: -1, length: 0 }],
    ['a point', { point: { x: 1, y: 2 } }, null],
    ['text instead of an accessibility value', 'not a range', null],
    ['a number', 3, null],
    ['no such attribute', null, null],
  ];
  for (const [description, selectedRange, expected] of ranges) {
    test(`${description}`, () => {
      const { alpha } = twoApplications(desktop);
      desktop.setSelectedRange(alpha, selectedRange);
      assert.deepEqual(ostwick.getFocusedRange(), expected);
    });
  }

  test('copying it fails, handing a value back anyway: null', () => {
    const { alpha } = twoApplications(desktop);
    desktop.setSelectedRange(alpha, { range: { location: 1, length: 1 } });
    desktop.inject('AXUIElementCopyAttributeValue', { attribute: 'AXSelectedTextRange', withValue: true });
    assert.equal(ostwick.getFocusedRange(), null);
  });

  test('its keys are "location", then "length", and nothing else', () => {
    const { alpha } = twoApplications(desktop);
    desktop.setSelectedRange(alpha, { range: { location: 1, length: 2 } });
    const range = ostwick.getFocusedRange();
    assert.deepEqual(Object.keys(range), ['location', 'length']);
    assert.equal(Object.getPrototypeOf(range), Object.prototype);
  });
});

test('arguments are ignored', () => {
  const { alpha } = twoApplications(desktop);
  desktop.setSelectedRange(alpha, { range: { location: 1, length: 2 } });
  assert.equal(ostwick.getFocusedValue(1, 'x', null), 'alpha text');
  assert.deepEqual(ostwick.getFocusedRange(() => {}, 9), { location: 1, length: 2 });
});
