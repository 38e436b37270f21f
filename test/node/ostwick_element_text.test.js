'use strict';
// The focused element's text as JavaScript gets it, through both ways out (a "value" event and
// getFocusedValue) and every way the platform may hand a string's text out: its eight-bit
// storage, its UTF-16 storage, or neither.
const { test, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { supportPath, recorder, settle, freshDesktop } = require('./fixtures/ostwick_support');

const { ostwick, desktop } = require(supportPath);
const fresh = freshDesktop({ ostwick, desktop });
beforeEach(fresh.before);
afterEach(fresh.after);

const kCases = [
  ['ASCII', 'hello', 'hello'],
  ['Latin-1', 'Caf\u00e9 \u00ff', 'Caf\u00e9 \u00ff'],
  ['beyond Latin-1', '\u20ac \u65e5\u672c', '\u20ac \u65e5\u672c'],
  ['an emoji', 'ok \u{1F389}', 'ok \u{1F389}'],
  ['a NUL inside', 'ab\0cd', 'ab'],
  ['Latin-1, then a NUL, then more', '\u00e9\0\u20ac', '\u00e9'],
  ['an unpaired surrogate', 'a\uD800b', ''],
  ['empty', '', ''],
  ['1 KiB, three UTF-8 bytes a unit', '\u65e5'.repeat(1024), '\u65e5'.repeat(1024)],
];
const kStorage = [
  ['as handed out', []],
  ['no eight-bit storage', ['CFStringGetCStringPtr']],
  ['no storage at all', ['CFStringGetCStringPtr', 'CFStringGetCharactersPtr']],
];

function focusedText(value) {
  desktop.addApplication({ pid: 7, name: 'Notes' });
  const element = desktop.addElement(7, { value });
  desktop.setFocused(7, element, { notify: false });
  desktop.setFrontmost(7);
}

test('text reaches JavaScript the same by every path', async (t) => {
  for (const [storage, withheld] of kStorage) {
    for (const [name, value, expected] of kCases) {
      await t.test(`${name}, ${storage}`, async () => {
        desktop.reset();
        focusedText(value);
        for (const operation of withheld) desktop.inject(operation);
        assert.equal(ostwick.getFocusedValue(), expected);

        for (const operation of withheld) desktop.inject(operation);
        const r = recorder();
        ostwick.start(r.callback);
        await settle();
        assert.deepEqual(r.take(), [['value', expected]]);
        ostwick.stop();
      });
    }
  }
});
