'use strict';
// The simulated applications take typing: what ostwick posts edits the focused text element,
// which reports the change as a "value" event, and the control module reads the result back.
const { test, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const {
  supportPath, pumpAndSettle, startRecording, freshDesktop,
} = require('./fixtures/ostwick_support');

const { ostwick, desktop } = require(supportPath);
const fresh = freshDesktop({ ostwick, desktop });
beforeEach(fresh.before);
afterEach(fresh.after);

const { keyCodes, modifiers } = require('../../lib/keys');

const kCommand = modifiers.command;
const kKeyA = keyCodes.a;
const kDelete = keyCodes.delete;
const kLeftArrow = keyCodes.leftArrow;

// Application 7, frontmost, whose focused field holds `value` with the caret at `caret`.
function focusedField(value, caret) {
  desktop.addApplication({ pid: 7, name: 'Notes', bundleId: 'com.example.notes' });
  const field = desktop.addElement(7, { value, selectedRange: { range: { location: caret, length: 0 } } });
  desktop.setFocused(7, field, { notify: false });
  desktop.setFrontmost(7);
  return field;
}

test('typed text goes in at the caret and comes back as a "value" event', async () => {
  const field = focusedField('Shopping list', 8);
  const r = await startRecording(ostwick);
  assert.equal(ostwick.typeText(' \u{1F600}'), true);
  await pumpAndSettle(desktop);
  assert.deepEqual(r.take(), [['value', 'Shopping \u{1F600} list']]);
  assert.deepEqual(ostwick.getFocusedRange(), { location: 11, length: 0 });
  assert.equal(desktop.elementValue(field), 'Shopping \u{1F600} list');
});

test('chords select all, delete and move the caret; only text changes are events', async () => {
  const field = focusedField('draft', 5);
  const r = await startRecording(ostwick);

  assert.equal(ostwick.postKeyChord(kKeyA, kCommand), true);
  await pumpAndSettle(desktop);
  assert.deepEqual(r.take(), []);
  assert.deepEqual(ostwick.getFocusedRange(), { location: 0, length: 5 });

  ostwick.typeText('final');
  ostwick.postKeyChord(kLeftArrow);
  ostwick.postKeyChord(kDelete);
  await pumpAndSettle(desktop);
  // Two changes in one pass of the main run loop: one read, with the text after both.
  assert.deepEqual(r.take(), [['value', 'finl']]);
  assert.deepEqual(desktop.selectedRange(field), { location: 3, length: 0 });
});

test('Shift with the arrows extends the selection from its anchor, as a Mac text field does', async () => {
  const field = focusedField('milk, eggs', 10);
  const r = await startRecording(ostwick);
  const chord = (key, mask) => assert.equal(ostwick.postKeyChord(key, mask), true);
  chord(keyCodes.leftArrow, modifiers.shift);
  chord(keyCodes.leftArrow, modifiers.shift);
  chord(keyCodes.leftArrow, modifiers.shift);
  chord(keyCodes.rightArrow, modifiers.shift);
  await pumpAndSettle(desktop);
  assert.deepEqual(desktop.selectedRange(field), { location: 8, length: 2 });
  // Option moves by words on a Mac; that is not modelled, so nothing moves.
  chord(keyCodes.leftArrow, modifiers.option | modifiers.shift);
  await pumpAndSettle(desktop);
  assert.deepEqual(ostwick.getFocusedRange(), { location: 8, length: 2 });
  ostwick.typeText('gs!');
  await pumpAndSettle(desktop);
  assert.deepEqual(r.take(), [['value', 'milk, eggs!']]);
});

test('read-backs give each value in the form setValue takes, and the frontmost application', () => {
  assert.equal(desktop.frontmost(), 0);
  const field = focusedField('', 0);
  assert.equal(desktop.frontmost(), 7);
  const values = ['text', '\uD83D unpaired', 3.5, true, { range: { location: 1, length: 2 } },
    { point: { x: 4, y: 5 } }, null];
  for (const value of values) {
    desktop.setValue(field, value, { notify: false });
    assert.deepEqual(desktop.elementValue(field), value);
  }
  desktop.setSelectedRange(field, null);
  assert.equal(desktop.selectedRange(field), null);
  assert.throws(() => desktop.elementValue(99), /no such element/);
  assert.throws(() => desktop.selectedRange('1'), TypeError);
});

test('a key posted by its code types what the current layout gives it; a chord acts on and is recorded with its layout character', async () => {
  const field = focusedField('', 0);
  const r = await startRecording(ostwick);
  for (const [layout, typed] of [['us', 'v'], ['dvorak', 'k'], ['russian', 'м'], ['french', 'v']]) {
    desktop.setKeyboardLayout(layout);
    assert.equal(ostwick.postKeyChord(keyCodes.v), true);
  }
  await pumpAndSettle(desktop);
  assert.equal(desktop.elementValue(field), 'vkмv');
  r.take();

  desktop.setKeyboardLayout('dvorak-qwerty');
  ostwick.postKeyChord(keyCodes.v, kCommand);
  ostwick.postKeyChord(0x2F, kCommand);  // Dvorak's v, QWERTY's period
  desktop.setKeyboardLayout('french');
  ostwick.postKeyChord(kKeyA, kCommand);  // the key of q on AZERTY: no select all
  await pumpAndSettle(desktop);
  const downs = desktop.keyboardEvents().filter((event) => event.keyDown);
  assert.deepEqual(downs.slice(-3).map((event) => event.characters), ['v', '.', 'q']);
  assert.deepEqual(r.take(), []);
  assert.equal(desktop.elementValue(field), 'vkмv');
  assert.deepEqual(desktop.selectedRange(field), { location: 4, length: 0 });
});
