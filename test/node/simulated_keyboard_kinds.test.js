'use strict';
// Kinds of application that take posted keys their own way, through the public entry points as
// an app's own tests use them: a remote-desktop client that reads key codes, an application with
// a composing input method, and a busy one that handles each event late.
const test = require('node:test');
const assert = require('node:assert');
const { setTimeout: sleep } = require('node:timers/promises');
const { installForSuite } = require('./support/installed_package');

const { desktop, ostwick, keyCodes, modifiers } = installForSuite(test);
test.afterEach(() => {
  desktop.reset();
  assert.deepStrictEqual(desktop.faults(), []);
});

const kText = 'public.utf8-plain-text';
const kH = 0x04;  // kVK_ANSI_H

// An application of this kind, frontmost, whose focused field holds `value` with the caret at
// its end.
function focused(kind, value = '') {
  const app = desktop.addApplication({ name: 'Client', ...kind });
  const field = app.addTextField({ value });
  app.focus(field, { notify: false });
  desktop.setFrontmost(app);
  return { app, field };
}

// Waits, with a bound no busy application here comes near, until it has handled every event.
async function handled() {
  for (const bound = Date.now() + 30000; desktop.pendingEventCount() !== 0;) {
    assert.ok(Date.now() < bound, 'the busy application never handled its events');
    await sleep(5);
  }
}

const kTyped = [
  // typeText's chunks go on key code 0: an "a" each where the layout has "a" there.
  { layout: 'us', type: () => ostwick.typeText('hi there'), ordinary: 'hi there', remote: 'a' },
  { layout: 'dvorak', type: () => ostwick.typeText('hi there'), ordinary: 'hi there', remote: 'a' },
  { layout: 'french', type: () => ostwick.typeText('hi there'), ordinary: 'hi there', remote: 'q' },
  { layout: 'us', type: () => ostwick.typeText('x'.repeat(45)), ordinary: 'x'.repeat(45), remote: 'aaa' },
  // A key posted by its code types the layout's character in either kind.
  { layout: 'us', type: () => ostwick.postKeyChord(kH, modifiers.shift), ordinary: 'H', remote: 'H' },
  { layout: 'dvorak', type: () => ostwick.postKeyChord(kH), ordinary: 'd', remote: 'd' },
  { layout: 'french', type: () => ostwick.postKeyChord(keyCodes.a), ordinary: 'q', remote: 'q' },
];

test('a remote-desktop client types each event\'s key on the layout, not its Unicode string', async (t) => {
  for (const each of kTyped) {
    for (const readsKeyCodes of [false, true]) {
      await t.test(`${each.layout}: ${each.ordinary} ${readsKeyCodes ? 'remote' : 'ordinary'}`, () => {
        desktop.reset();
        desktop.setKeyboardLayout(each.layout);
        const { app, field } = focused({ readsKeyCodes });
        assert.strictEqual(app.readsKeyCodes, readsKeyCodes);
        assert.strictEqual(each.type(), true);
        assert.strictEqual(field.value, readsKeyCodes ? each.remote : each.ordinary);
      });
    }
  }
});

test('a remote-desktop client still pastes with Command and the layout\'s v', () => {
  desktop.setKeyboardLayout('dvorak');
  const { field } = focused({ readsKeyCodes: true }, 'to ');
  desktop.setPasteboard([{ [kText]: 'Ann' }]);
  ostwick.postKeyChord(keyCodes.v, modifiers.command);  // Command-K on Dvorak
  assert.strictEqual(field.value, 'to ');
  ostwick.postKeyChord(47, modifiers.command);
  assert.strictEqual(field.value, 'to Ann');
});

test('an input method composes typed text; Command chords and paste still reach the field', () => {
  for (const inputMethod of ['japanese', 'chinese', 'korean']) {
    desktop.reset();
    const { app, field } = focused({ inputMethod }, 'to ');
    assert.strictEqual(app.inputMethod, inputMethod);
    assert.strictEqual(ostwick.typeText('konnichiwa'), true);
    ostwick.postKeyChord(keyCodes.x);
    assert.strictEqual(field.value, 'to ', inputMethod);
    assert.strictEqual(app.composition(), 'konnichiwax', inputMethod);
    desktop.setPasteboard([{ [kText]: 'Ann' }]);
    ostwick.postKeyChord(keyCodes.v, modifiers.command);
    assert.strictEqual(field.value, 'to Ann', inputMethod);
    ostwick.postKeyChord(keyCodes.a, modifiers.command);
    assert.deepStrictEqual(field.selection, { location: 0, length: 6 }, inputMethod);
    assert.strictEqual(app.composition(), 'konnichiwax', inputMethod);
  }
  assert.throws(() => desktop.addApplication({ inputMethod: 'vietnamese' }), /inputMethod/);
  assert.strictEqual(desktop.addApplication().composition(), '');
});

test('a busy application handles events in order, pasting what the pasteboard holds by then', async () => {
  const { app, field } = focused({ eventDelay: 1000 }, 'Dear ');
  assert.strictEqual(app.eventDelay, 1000);
  desktop.setPasteboard([{ [kText]: 'the old copy' }]);
  ostwick.typeText('you, and ');
  ostwick.postKeyChord(keyCodes.v, modifiers.command);
  // Restored before the paste is handled, with the delay a second: this is what is pasted.
  desktop.setPasteboard([{ [kText]: 'Ann' }]);
  ostwick.typeText('!');
  await handled();
  assert.strictEqual(field.value, 'Dear you, and Ann!');
  assert.throws(() => desktop.addApplication({ eventDelay: -1 }), /eventDelay/);
});

test('reset() drops what a busy application has yet to handle', async () => {
  focused({ eventDelay: 60000 });
  ostwick.typeText('lost');
  assert.strictEqual(desktop.pendingEventCount(), 1);
  desktop.reset();
  assert.strictEqual(desktop.pendingEventCount(), 0);
});
