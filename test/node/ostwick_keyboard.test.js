'use strict';
// postKeyChord and typeText against the simulated keyboard event stream.
const test = require('node:test');
const assert = require('node:assert');
const { ostwick, desktop } = require('./support/desktop');

const kCommand = 0x100000;
const kShift = 0x20000;
const kOption = 0x80000;
const kControl = 0x40000;
const kHidTap = 0;

test.beforeEach(() => desktop.reset());

test.afterEach(() => {
  assert.deepStrictEqual(desktop.liveObjects(), []);
  assert.deepStrictEqual(desktop.faults(), []);
});

const chord = () => desktop.keyboardEvents().map(({ keyCode, keyDown, flags, tap }) =>
  ({ keyCode, keyDown, flags, tap }));

test('the modifier mask bits map to Command, Shift, Option, Control', () => {
  const all = kCommand | kShift | kOption | kControl;
  const cases = [[0, 0], [1, kCommand], [2, kShift], [4, kOption], [8, kControl], [15, all],
    [16, 0], [0xfff0, 0], [0xffffffff, all], [5, kCommand | kOption]];
  for (const [mask, flags] of cases) {
    desktop.clearKeyboardEvents();
    assert.strictEqual(ostwick.postKeyChord(9, mask), true, `mask ${mask}`);
    assert.deepStrictEqual(chord(), [
      { keyCode: 9, keyDown: true, flags, tap: kHidTap },
      { keyCode: 9, keyDown: false, flags, tap: kHidTap },
    ], `mask ${mask}`);
  }
});

test('the key code is the low 16 bits of the host\'s uint32 conversion', () => {
  const cases = [[0, 0], [9, 9], [65536 + 9, 9], [65535, 65535], [-1, 65535], [9.9, 9],
    [-0, 0], [-9.9, 65536 - 9], [2 ** 32 + 9, 9], [1e10, 1e10 % 65536], [Number.MAX_VALUE, 0],
    [Number.MIN_VALUE, 0]];
  for (const [argument, keyCode] of cases) {
    desktop.clearKeyboardEvents();
    assert.strictEqual(ostwick.postKeyChord(argument), true);
    assert.deepStrictEqual(desktop.keyboardEvents().map((e) => e.keyCode), [keyCode, keyCode],
      `key ${argument}`);
  }
});

test('a key code that is not a finite number names no key: false, nothing posted', () => {
  // The host's uint32 conversion gives 0 for each, which would press A.
  for (const argument of [NaN, Infinity, -Infinity]) {
    desktop.clearCalls();
    assert.strictEqual(ostwick.postKeyChord(argument), false, `key ${argument}`);
    assert.strictEqual(ostwick.postKeyChord(argument, 15), false, `key ${argument} with a mask`);
    assert.deepStrictEqual(desktop.calls(), [], `key ${argument}`);
    assert.strictEqual(desktop.createdEventCount(), 0, `key ${argument}`);
  }
});

test('a second argument that is not a number gives the mask 0 and the chord is still posted', () => {
  for (const modifiers of ['1', null, undefined, true, {}, [1], 1n, () => 1]) {
    desktop.clearKeyboardEvents();
    assert.strictEqual(ostwick.postKeyChord(9, modifiers), true, String(modifiers));
    assert.deepStrictEqual(desktop.keyboardEvents().map((e) => e.flags), [0, 0], String(modifiers));
  }
});

test('a chord creates both events, sets flags, posts, then releases in that order', () => {
  desktop.clearCalls();
  ostwick.postKeyChord(3, 2);
  assert.deepStrictEqual(desktop.calls(), [
    'CGPreflightPostEventAccess',
    'CGEventCreateKeyboardEvent 3 down', 'CGEventCreateKeyboardEvent 3 up',
    'CGEventSetFlags #1 3 down 0x20000', 'CGEventSetFlags #2 3 up 0x20000',
    'CGEventPost 0 #1 3 down', 'CGEventPost 0 #2 3 up',
    'CFRelease CGEvent #1 3 down', 'CFRelease CGEvent #2 3 up',
  ]);
});

test('a chord whose events cannot both be created posts nothing and releases what was made', () => {
  const cases = [
    ['press fails', { skip: 0 }, ['CFRelease CGEvent #1 9 up']],
    ['release fails', { skip: 1 }, ['CFRelease CGEvent #1 9 down']],
    ['both fail', { count: 2 }, []],
  ];
  for (const [what, injection, releases] of cases) {
    desktop.reset();
    desktop.inject('CGEventCreateKeyboardEvent', injection);
    assert.strictEqual(ostwick.postKeyChord(9, 15), false, what);
    assert.deepStrictEqual(desktop.keyboardEvents(), [], what);
    assert.deepStrictEqual(desktop.calls().filter((c) => !c.startsWith('CGEventCreate')),
      ['CGPreflightPostEventAccess', ...releases], what);
    assert.deepStrictEqual(desktop.liveObjects(), [], what);
  }
});

const letters = (count, from = 0) =>
  Array.from({ length: count }, (_, i) => String.fromCharCode(0x41 + ((from + i) % 26))).join('');

// The chunks as posted: checks each is a press and a release of key 0 with the same units and no
// modifier flags, and returns the chunk texts.
function postedChunks() {
  const events = desktop.keyboardEvents();
  assert.strictEqual(events.length % 2, 0);
  const chunks = [];
  for (let i = 0; i < events.length; i += 2) {
    const [down, up] = [events[i], events[i + 1]];
    assert.deepStrictEqual([down.keyDown, up.keyDown], [true, false]);
    assert.deepStrictEqual([down.keyCode, up.keyCode, down.tap, up.tap], [0, 0, kHidTap, kHidTap]);
    assert.deepStrictEqual([down.flags, up.flags], [0, 0]);
    assert.deepStrictEqual(up.units, down.units);
    chunks.push(down.text);
  }
  return chunks;
}

const pair = '\u{1F600}';  // two UTF-16 units

test('text is posted in chunks of at most 20 units, press then release each', () => {
  const cases = [
    ['45 units', letters(45), [letters(20), letters(20, 20), letters(5, 40)]],
    ['20 units', letters(20), [letters(20)]],
    ['21 units', letters(21), [letters(20), letters(1, 20)]],
    ['one unit', 'x', ['x']],
    ['control characters travel as text', 'a\nb\tc\r', ['a\nb\tc\r']],
    ['a pair at units 19 and 20 begins the next chunk', letters(19) + pair + 'zz',
      [letters(19), pair + 'zz']],
    ['a pair at units 18 and 19 stays in the first chunk', letters(18) + pair + 'z',
      [letters(18) + pair, 'z']],
    ['an unpaired high surrogate at unit 19 is cut as any unit', letters(19) + '\uD83Dzz',
      [letters(19) + '\uD83D', 'zz']],
    ['an unpaired low surrogate passes unchanged', letters(19) + '\uDE00\uD83D',
      [letters(19) + '\uDE00', '\uD83D']],
    ['reversed halves are no pair', '\uDE00\uD83D', ['\uDE00\uD83D']],
  ];
  for (const [what, text, expected] of cases) {
    desktop.clearKeyboardEvents();
    assert.strictEqual(ostwick.typeText(text), true, what);
    assert.deepStrictEqual(postedChunks(), expected, what);
    assert.strictEqual(desktop.createdEventCount(), 2 * expected.length, what);
  }
});

// Creation gives an event the modifier keys held at the moment; a chunk that kept them would be
// a chord (Command-A selects all, and the next chunk replaces the field).
test('text is typed as text whatever modifier keys are held meanwhile', () => {
  const held = [
    ['Command', 0x100000], ['Control', 0x40000], ['Command and Shift', 0x120000],
    ['Fn', 0x800000], ['Caps Lock', 0x10000],
  ];
  for (const [what, flags] of held) {
    desktop.reset();
    desktop.addApplication({ pid: 7, name: 'Alpha' });
    const field = desktop.addElement(7, { value: 'kept ' });
    desktop.setFocused(7, field, { notify: false });
    desktop.setFrontmost(7);
    desktop.setModifierFlags(flags);
    assert.strictEqual(ostwick.typeText(letters(25)), true, what);
    assert.deepStrictEqual(desktop.keyboardEvents().map((e) => e.flags), [0, 0, 0, 0], what);
    assert.strictEqual(desktop.elementValue(field), `kept ${letters(25)}`, what);
    // A chord still carries exactly its own modifiers.
    desktop.clearKeyboardEvents();
    ostwick.postKeyChord(9, 2);
    assert.deepStrictEqual(desktop.keyboardEvents().map((e) => e.flags), [0x20000, 0x20000], what);
  }
});

test('the empty text posts nothing and is true', () => {
  desktop.clearCalls();
  assert.strictEqual(ostwick.typeText(''), true);
  assert.deepStrictEqual(desktop.calls(), []);
  assert.strictEqual(desktop.createdEventCount(), 0);
});

test('an event that cannot be created at the third chunk stops after 40 units', () => {
  for (const [what, skip] of [['its press', 4], ['its release', 5]]) {
    desktop.reset();
    desktop.inject('CGEventCreateKeyboardEvent', { skip });
    assert.strictEqual(ostwick.typeText(letters(45)), false, what);
    assert.deepStrictEqual(postedChunks(), [letters(20), letters(20, 20)], what);
    assert.deepStrictEqual(desktop.liveObjects(), [], what);
    // Nothing is retried after the failure.
    assert.strictEqual(desktop.calls().filter((c) => c.startsWith('CGEventCreate')).length, 6, what);
  }
});

// Without the permission to post events macOS drops whatever the process posts, and CGEventPost
// cannot say so: the answer must come from asking first.
test('without the permission to post events: false, nothing made or posted, the field unchanged', () => {
  const cases = [
    ['the Accessibility permission is missing', () => desktop.setTrusted(false)],
    ['only the permission to post is missing', () => desktop.setPostEventAccess(false)],
  ];
  const calls = [
    ['typeText', () => ostwick.typeText('hello')],
    ['a long typeText', () => ostwick.typeText(letters(45))],
    ['postKeyChord', () => ostwick.postKeyChord(9, 1)],
    ['postKeyChord Delete', () => ostwick.postKeyChord(51)],
  ];
  for (const [why, revoke] of cases) {
    for (const [what, call] of calls) {
      desktop.reset();
      desktop.addApplication({ pid: 7, name: 'Alpha' });
      const field = desktop.addElement(7, { value: 'kept' });
      desktop.setFocused(7, field, { notify: false });
      desktop.setFrontmost(7);
      revoke();
      desktop.clearCalls();
      assert.strictEqual(call(), false, `${what}, ${why}`);
      assert.deepStrictEqual(desktop.calls(), ['CGPreflightPostEventAccess'], `${what}, ${why}`);
      assert.strictEqual(desktop.createdEventCount(), 0, `${what}, ${why}`);
      assert.strictEqual(desktop.elementValue(field), 'kept', `${what}, ${why}`);
      // The empty text has nothing to post, and asks nothing.
      desktop.clearCalls();
      assert.strictEqual(ostwick.typeText(''), true, why);
      assert.deepStrictEqual(desktop.calls(), [], why);
    }
  }
  // Granted again, typing goes through; the answer is asked anew at each call.
  desktop.setPostEventAccess(true);
  assert.strictEqual(ostwick.typeText('!'), true);
  assert.strictEqual(desktop.postedEventCount(), 2);
});
