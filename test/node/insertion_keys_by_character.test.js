'use strict';
// keyboardLayout() and postChord() as an app calls them, through the public entry points loaded
// by name: the key that types a character on the current layout, with the modifiers held, and
// the layout the text input sources report.
const test = require('node:test');
const assert = require('node:assert');
const { createRequire } = require('node:module');
const path = require('node:path');
const { installPackage } = require('./support/installed_package');

const installed = installPackage();
const load = createRequire(path.join(installed.app, 'index.js'));
const desktop = load('dictation-native/simulated');
const { keyboardLayout, postChord, modifiers } = load('dictation-native');

test.after(installed.remove);

const kCommand = 0x100000;
const kShift = 0x20000;
const kOption = 0x80000;

// An editor in front, its note focused, every posted event recorded.
function scene(layout = 'us') {
  desktop.reset();
  desktop.setRecording(true);
  desktop.setKeyboardLayout(layout);
  const editor = desktop.addApplication({ name: 'Notes', bundleId: 'com.example.notes' });
  const note = editor.addTextField({ value: 'list: ' });
  editor.focus(note, { notify: false });
  desktop.setFrontmost(editor);
  return { editor, note };
}

const posted = () => desktop.keyboardEvents().map(({ keyCode, keyDown, flags, text }) =>
  ({ keyCode, keyDown, flags, text }));
const press = (keyCode, flags) => [
  { keyCode, keyDown: true, flags, text: '' }, { keyCode, keyDown: false, flags, text: '' },
];

test('postChord posts the key that types the character on the current layout', () => {
  const cases = [
    ['Command-V on U.S.', 'us', 'v', modifiers.command, press(9, kCommand)],
    ['Command-V on Dvorak, where V is key 47', 'dvorak', 'v', modifiers.command, press(47, kCommand)],
    ['Command-V on "Dvorak - QWERTY ⌘", QWERTY while Command is held', 'dvorak-qwerty', 'v',
      modifiers.command, press(9, kCommand)],
    ['V without Command on "Dvorak - QWERTY ⌘"', 'dvorak-qwerty', 'v', 0, press(47, 0)],
    ['Command-Shift-Z on German, where Z is key 16', 'german', 'z',
      modifiers.command | modifiers.shift, press(16, kCommand | kShift)],
    ['a capital needs Shift', 'us', 'A', undefined, press(0, kShift)],
    ['@ on German is Option-L', 'german', '@', 0, press(37, kOption)],
    ['no modifiers given', 'french', 'a', undefined, press(12, 0)],
  ];
  for (const [what, layout, character, mask, expected] of cases) {
    scene(layout);
    assert.strictEqual(postChord(character, mask), true, what);
    assert.deepStrictEqual(posted(), expected, what);
  }
});

test('a key posted by character types it into the focused field, as the layout has it', () => {
  const cases = [['french', 'a'], ['german', 'z'], ['russian', 'я'], ['us', 'A'], ['french', 'é']];
  for (const [layout, character] of cases) {
    const { note } = scene(layout);
    assert.strictEqual(postChord(character), true, `${layout} ${character}`);
    assert.strictEqual(note.value, `list: ${character}`, `${layout} ${character}`);
  }
  // Command-A selects all, wherever the layout has its a.
  const { note } = scene('french');
  assert.strictEqual(postChord('a', modifiers.command), true);
  assert.strictEqual(postChord('b'), true);
  assert.strictEqual(note.value, 'b');
});

test('postChord is false, posting nothing, for what no key types or is not one character', () => {
  const cases = [
    ['é on U.S. (only through the dead Option-E)', 'us', 'é'],
    ['a Latin letter on Russian', 'russian', 'v'],
    ['an emoji', 'us', '\u{1F600}'],
    ['half a pair', 'us', '\uD83D'],
    ['two characters', 'us', 'va'],
    ['a long text', 'us', 'v'.repeat(100000)],
    ['the empty string', 'us', ''],
  ];
  for (const [what, layout, character] of cases) {
    const { note } = scene(layout);
    assert.strictEqual(postChord(character, modifiers.command), false, what);
    assert.deepStrictEqual(posted(), [], what);
    assert.strictEqual(note.value, 'list: ', what);
  }
  for (const argument of [undefined, null, 118, new String('v'), ['v'], { toString: () => 'v' }]) {
    scene();
    assert.strictEqual(postChord(argument), false, String(argument));
    assert.deepStrictEqual(posted(), [], String(argument));
  }
  scene();
  assert.strictEqual(postChord(), false, 'no argument');
  assert.deepStrictEqual(posted(), []);
});

test('a modifier mask that is not a number is no modifiers, as postKeyChord takes it', () => {
  for (const mask of ['1', null, true, {}, [1], 1n]) {
    scene();
    assert.strictEqual(postChord('v', mask), true, String(mask));
    assert.deepStrictEqual(posted(), press(9, 0), String(mask));
  }
  scene();
  assert.strictEqual(postChord('v', 16), true, 'bits above Control mean nothing');
  assert.deepStrictEqual(posted(), press(9, 0));
});

test('without the permission to post events: false, nothing posted, the field unchanged', () => {
  const cases = [
    ['the Accessibility permission is missing', () => desktop.setTrusted(false)],
    ['only the permission to post is missing', () => desktop.setPostEventAccess(false)],
  ];
  for (const [what, revoke] of cases) {
    const { note } = scene();
    revoke();
    assert.strictEqual(postChord('v', modifiers.command), false, what);
    assert.strictEqual(postChord('a'), false, what);
    assert.deepStrictEqual(posted(), [], what);
    assert.strictEqual(desktop.postedEventCount(), 0, what);
    assert.strictEqual(note.value, 'list: ', what);
  }
});

test('keyboardLayout names the current layout as the text input sources do', () => {
  const cases = [
    ['us', { id: 'com.apple.keylayout.US', name: 'U.S.' }],
    ['german', { id: 'com.apple.keylayout.German', name: 'German' }],
    ['dvorak-qwerty', { id: 'com.apple.keylayout.DVORAK-QWERTYCMD', name: 'Dvorak - QWERTY ⌘' }],
  ];
  for (const [layout, expected] of cases) {
    desktop.reset();
    desktop.setKeyboardLayout(layout);
    assert.deepStrictEqual(keyboardLayout(), expected, layout);
  }
  // Asked anew at every call: what the user selected last.
  desktop.setKeyboardLayout('french');
  assert.strictEqual(keyboardLayout().name, 'French');
});

test('with no current keyboard layout, keyboardLayout is null and postChord posts nothing', () => {
  scene();
  desktop.inject('TISCopyCurrentKeyboardLayoutInputSource', { count: 2 });
  assert.strictEqual(keyboardLayout(), null);
  assert.strictEqual(postChord('v', modifiers.command), false);
  assert.deepStrictEqual(posted(), []);
  // The layout back, the keys are found again.
  assert.strictEqual(postChord('v', modifiers.command), true);
  assert.deepStrictEqual(posted(), press(9, kCommand));
});
