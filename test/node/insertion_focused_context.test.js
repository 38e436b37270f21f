'use strict';
// getFocusedContext() as an app calls it, through the public entry points loaded by name: the
// window of text around the selection at the start and end of a text, across surrogate pairs and
// with a selection, read through the range attributes or, for a field without them, as a slice of
// its value; the caret's bounds; a password field; null where nothing can be read; its
// arguments; and a large field of which only the window is read.
const test = require('node:test');
const assert = require('node:assert');
const { createRequire } = require('node:module');
const path = require('node:path');
const { installPackage } = require('./support/installed_package');

const installed = installPackage();
const load = createRequire(path.join(installed.app, 'index.js'));
const desktop = load('dictation-native/simulated');
const { getFocusedContext, ostwick } = load('dictation-native');

test.after(installed.remove);

const smile = '\u{1F600}';
const pile = '\u{1F4A9}';
// The stand-in's glyph layout: 8 points a character (a pair is one), 16 a line.
const kGlyph = 8;
const kLine = 16;
const at = { x: 300, y: 120 };

// A focused text field of a frontmost editor.
function field(options) {
  desktop.reset();
  const editor = desktop.addApplication({ name: 'Editor', bundleId: 'com.example.editor' });
  const element = editor.addTextField({ position: at, ...options });
  editor.focus(element, { notify: false });
  desktop.setFrontmost(editor);
  return { editor, element };
}

test('the window around the selection, read by range or as a slice of the value', () => {
  // D0 e1 a2 r3 _4 (5 6)A7 n8 n9 ,10 _11 t12 h13 a14 n15 k16 s17 (18 19).20 _21 S22 e23 e24 _25
  // y26 o27 u28: the pairs at 5 and 18.
  const text = `Dear ${smile}Ann, thanks${pile}. See you`;
  const cases = [
    { what: 'a caret mid-text', selection: { location: 12, length: 0 }, before: 4, after: 3,
      expected: ['nn, ', '', 'tha'] },
    { what: 'a selection', selection: { location: 12, length: 6 }, before: 3, after: 4,
      expected: ['n, ', 'thanks', `${pile}. `] },
    { what: 'a caret at the start', selection: { location: 0, length: 0 }, before: 10, after: 4,
      expected: ['', '', 'Dear'] },
    { what: 'a caret at the end', selection: { location: 29, length: 0 }, before: 3, after: 10,
      expected: ['you', '', ''] },
    { what: 'a window that would start inside a pair leaves the pair out',
      selection: { location: 8, length: 0 }, before: 2, after: 0, expected: ['A', '', ''] },
    { what: 'a window before it one unit longer takes the pair whole',
      selection: { location: 8, length: 0 }, before: 3, after: 0, expected: [`${smile}A`, '', ''] },
    { what: 'a window that would end inside a pair leaves the pair out',
      selection: { location: 17, length: 0 }, before: 0, after: 2, expected: ['', '', 's'] },
    { what: 'a window after it one unit longer takes the pair whole',
      selection: { location: 17, length: 0 }, before: 0, after: 3, expected: ['', '', `s${pile}`] },
    { what: 'a selection of the whole text', selection: { location: 0, length: 29 }, before: 5,
      after: 5, expected: ['', text, ''] },
    { what: 'before and after of 0', selection: { location: 4, length: 3 }, before: 0, after: 0,
      expected: ['', ` ${smile}`, ''] },
  ];
  assert.strictEqual(text.length, 29);
  for (const parameterizedAttributes of [true, false]) {
    for (const { what, selection, before, after, expected } of cases) {
      const label = `${what} (${parameterizedAttributes ? 'by range' : 'a slice of the value'})`;
      field({ value: text, selection, parameterizedAttributes });
      const context = getFocusedContext({ before, after });
      assert.deepStrictEqual([context.before, context.selection, context.after], expected, label);
      assert.deepStrictEqual(context.range, selection, label);
      assert.strictEqual(context.role, 'AXTextField', label);
      assert.strictEqual(context.subrole, '', label);
      assert.strictEqual(context.password, false, label);
      if (!parameterizedAttributes) assert.strictEqual(context.bounds, null, `${label}: no bounds`);
    }
  }
  assert.deepStrictEqual(desktop.faults(), []);
});

test('the bounds of the selection or the caret, from its neighbours where an empty range measures nothing', () => {
  const text = 'ab\ncd';
  const glyph = (column, line, width) => ({
    x: at.x + column * kGlyph, y: at.y + line * kLine, width, height: kLine,
  });
  const cases = [
    { what: 'a selection', selection: { location: 3, length: 2 }, caretBounds: true, expected: glyph(0, 1, 16) },
    { what: 'a caret the application measures', selection: { location: 1, length: 0 }, caretBounds: true,
      expected: glyph(1, 0, 0) },
    { what: 'a caret: the trailing edge of the character before', selection: { location: 2, length: 0 },
      caretBounds: false, expected: glyph(2, 0, 0) },
    { what: 'a caret at the start: the leading edge of the character after', selection: { location: 0, length: 0 },
      caretBounds: false, expected: glyph(0, 0, 0) },
    { what: 'a caret at a line\'s start: the character after, not the line break', selection: { location: 3, length: 0 },
      caretBounds: false, expected: glyph(0, 1, 0) },
    { what: 'a caret on an empty last line: no bounds rather than the line above\'s end',
      selection: { location: 3, length: 0 }, caretBounds: false, value: 'ab\n', expected: null },
    { what: 'a caret in an empty field that measures nothing', selection: { location: 0, length: 0 },
      caretBounds: false, value: '', expected: null },
  ];
  for (const { what, selection, caretBounds, value = text, expected } of cases) {
    field({ value, selection, caretBounds });
    assert.deepStrictEqual(getFocusedContext().bounds, expected, what);
  }
});

test('a range read that does not fit the count falls back to the value; one unanswered gives null', () => {
  const kAXErrorNoValue = -25212;
  const text = 'One. Two three';
  const caret = { location: 5, length: 0 };
  const window = ['One. ', '', 'Two'];
  const cases = [
    { what: 'no count of characters: the value, and no bounds',
      inject: ['AXUIElementCopyAttributeValue', { attribute: 'AXNumberOfCharacters' }],
      expected: window, bounds: false },
    { what: 'no value for the range asked (a count that does not fit): the value, and bounds',
      inject: ['AXUIElementCopyParameterizedAttributeValue',
        { attribute: 'AXStringForRange', result: kAXErrorNoValue }],
      expected: window, bounds: true },
    { what: 'the application does not answer the range read: null',
      inject: ['AXUIElementCopyParameterizedAttributeValue',
        { attribute: 'AXStringForRange', withValue: true }],
      expected: null },
    { what: 'the bounds are not answered: the text, without them',
      inject: ['AXUIElementCopyParameterizedAttributeValue', { attribute: 'AXBoundsForRange' }],
      expected: window, bounds: false },
  ];
  for (const { what, inject, expected, bounds } of cases) {
    field({ value: text, selection: caret });
    desktop.inject(...inject);
    const context = getFocusedContext({ before: 5, after: 3 });
    if (expected === null) {
      assert.strictEqual(context, null, what);
      continue;
    }
    assert.deepStrictEqual([context.before, context.selection, context.after], expected, what);
    assert.strictEqual(context.bounds !== null, bounds, what);
  }
  assert.deepStrictEqual(desktop.liveObjects(), []);
  assert.deepStrictEqual(desktop.faults(), []);
});

test('a password field tells only that it is one', () => {
  field({ value: 'hunter2', secure: true });
  desktop.setRecording(true);
  desktop.clearRecords();
  assert.deepStrictEqual(getFocusedContext(), {
    before: '', selection: '', after: '', range: null, role: 'AXTextField',
    subrole: 'AXSecureTextField', password: true, bounds: null,
  });
  const read = desktop.calls().filter((call) => /AXValue$|AXStringForRange|AXBoundsForRange|AXNumberOfCharacters/.test(call));
  assert.deepStrictEqual(read, [], 'nothing of its text is asked for');
});

test('null where nothing has keyboard focus or it cannot be read; no range for an element without text', () => {
  const cases = [
    { what: 'no focused element', arrange: ({ editor }) => editor.focus(null, { notify: false }), expected: null },
    { what: 'no frontmost application', arrange: () => desktop.setFrontmost(null), expected: null },
    { what: 'no Accessibility permission', arrange: () => desktop.setTrusted(false), expected: null },
    { what: 'an application that does not answer', arrange: ({ editor }) => editor.setResponsive(false),
      expected: null },
    { what: 'a button', arrange: ({ editor }) => {
      editor.focus(editor.addElement({ role: 'AXButton' }), { notify: false });
    }, expected: {
      before: '', selection: '', after: '', range: null, role: 'AXButton', subrole: '', password: false,
      bounds: null,
    } },
    { what: 'a field whose value is no text', arrange: ({ editor }) => {
      editor.focus(editor.addElement({ value: 3, selectedRange: { range: { location: 0, length: 0 } } }),
        { notify: false });
    }, expected: null },
  ];
  for (const { what, arrange, expected } of cases) {
    const scene = field({ value: 'hello' });
    arrange(scene);
    assert.deepStrictEqual(getFocusedContext(), expected, what);
  }
  assert.deepStrictEqual(desktop.liveObjects(), []);
  assert.deepStrictEqual(desktop.faults(), []);
});

test('bad arguments throw before anything is asked, and the defaults take 500 and 100 units', () => {
  const cases = [
    [[42], TypeError], [['before'], TypeError], [[{ before: '10' }], TypeError],
    [[{ after: true }], TypeError], [[{ before: -1 }], RangeError], [[{ after: 1.5 }], RangeError],
    [[{ before: 16385 }], RangeError], [[{ after: Number.NaN }], RangeError],
    [[{ before: Infinity }], RangeError],
  ];
  field({ value: 'hello' });
  desktop.setRecording(true);
  for (const [args, type] of cases) {
    desktop.clearRecords();
    assert.throws(() => getFocusedContext(...args), type, JSON.stringify(args));
    assert.deepStrictEqual(desktop.calls(), [], `${JSON.stringify(args)}: nothing asked`);
  }
  const text = 'x'.repeat(1000);
  for (const options of [undefined, null, {}, { before: undefined }]) {
    field({ value: text, selection: { location: 600, length: 0 } });
    const context = getFocusedContext(options);
    assert.strictEqual(context.before.length, 500, `${JSON.stringify(options)}: before`);
    assert.strictEqual(context.after.length, 100, `${JSON.stringify(options)}: after`);
  }
  field({ value: text, selection: { location: 500, length: 0 } });
  const most = getFocusedContext({ before: 16384, after: 16384 });
  assert.deepStrictEqual([most.before.length, most.after.length], [500, 500], 'the most is allowed');
});

test('in a 1 MiB field only the window is read: by its range, or copied out of the value', () => {
  const large = 'lorem ipsum '.repeat(Math.ceil((1 << 20) / 12)).slice(0, 1 << 20);
  const location = 700000;
  for (const parameterizedAttributes of [true, false]) {
    const how = parameterizedAttributes ? 'by range' : 'a slice of the value';
    field({ value: large, selection: { location, length: 5 }, parameterizedAttributes });
    desktop.setRecording(true);
    desktop.clearRecords();
    const copiedBefore = desktop.copiedStringUnits();
    const context = getFocusedContext({ before: 200, after: 50 });
    const copied = desktop.copiedStringUnits() - copiedBefore;
    assert.strictEqual(context.before, large.slice(location - 200, location), how);
    assert.strictEqual(context.selection, large.slice(location, location + 5), how);
    assert.strictEqual(context.after, large.slice(location + 5, location + 55), how);
    const calls = desktop.calls();
    const wholeValue = calls.filter((call) => call.endsWith(' AXValue'));
    // The window and a guard unit at each end, and the role's few units.
    assert.ok(copied <= 200 + 5 + 50 + 2 + 'AXTextField'.length, `${how}: ${copied} units copied`);
    if (parameterizedAttributes) {
      assert.deepStrictEqual(wholeValue, [], `${how}: the value is never asked for`);
      const ranges = calls.filter((call) => call.includes('AXStringForRange'));
      assert.deepStrictEqual(ranges.map((call) => call.split(' ').at(-1)),
        [`${location - 201},${200 + 5 + 50 + 2}`], `${how}: one read, of the window`);
    } else {
      assert.strictEqual(wholeValue.length, 1, `${how}: the value is asked for once`);
    }
  }
});

test('getFocusedContext leaves ostwick as it was', () => {
  const { element } = field({ value: 'hello' });
  assert.ok(getFocusedContext());
  assert.strictEqual(ostwick.getFocusedValue(), 'hello');
  assert.strictEqual(element.value, 'hello');
});
