'use strict';
// The add-on's JavaScript face: the export table, and the argument rules of postKeyChord,
// typeText, activateApp, isAxTrusted and frontmostBundleId.
const test = require('node:test');
const assert = require('node:assert');
const { ostwick, desktop } = require('./support/desktop');

test.beforeEach(() => {
  desktop.reset();
  desktop.addApplication({ pid: 7, name: 'Notes', bundleId: 'com.example.notes' });
  desktop.setFrontmost(0);
});

test.afterEach(() => {
  assert.deepStrictEqual(desktop.liveObjects(), []);
  assert.deepStrictEqual(desktop.faults(), []);
});

test('exports exactly the nine functions, in order', () => {
  assert.deepStrictEqual(Object.getOwnPropertyNames(ostwick), [
    'start', 'stop', 'getFocusedValue', 'getFocusedRange', 'isAxTrusted',
    'postKeyChord', 'typeText', 'activateApp', 'frontmostBundleId',
  ]);
  for (const name of Object.keys(ostwick)) assert.strictEqual(typeof ostwick[name], 'function', name);
});

// Values that are not of the one accepted type, none coerced.
const notNumbers = [['a numeric string', '9'], ['null', null], ['undefined', undefined],
  ['a boolean', true], ['a Number object', new Number(9)], ['a bigint', 9n], ['an object', {}]];
const notStrings = [['a number', 7], ['null', null], ['undefined', undefined],
  ['a String object', new String('com.example.notes')], ['an array', ['com.example.notes']],
  ['a symbol', Symbol('com.example.notes')]];

test('a bad or absent required argument gives false with nothing done', () => {
  const cases = [
    ...notNumbers.map(([what, value]) => ['postKeyChord', what, () => ostwick.postKeyChord(value, 1)]),
    ['postKeyChord', 'no argument', () => ostwick.postKeyChord()],
    ...notStrings.map(([what, value]) => ['typeText', what, () => ostwick.typeText(value)]),
    ['typeText', 'no argument', () => ostwick.typeText()],
    ...notStrings.map(([what, value]) => ['activateApp', what, () => ostwick.activateApp(value)]),
    ['activateApp', 'no argument', () => ostwick.activateApp()],
  ];
  for (const [name, what, call] of cases) {
    desktop.clearCalls();
    assert.strictEqual(call(), false, `${name} with ${what}`);
    assert.deepStrictEqual(desktop.calls(), [], `${name} with ${what} made platform calls`);
    assert.strictEqual(desktop.createdEventCount(), 0);
  }
  assert.deepStrictEqual(desktop.activationRequests(), []);
});

test('arguments beyond those read are ignored', () => {
  assert.strictEqual(ostwick.typeText('ab', 'cd', 5), true);
  assert.strictEqual(ostwick.postKeyChord(9, 1, 'extra', {}), true);
  assert.strictEqual(ostwick.activateApp('com.example.notes', 'com.other', 3), true);
  assert.deepStrictEqual(desktop.keyboardEvents().map((e) => e.text), ['ab', 'ab', '', '']);
  assert.deepStrictEqual(desktop.activationRequests(), [{ pid: 7, options: 2 }]);
});

test('isAxTrusted and frontmostBundleId take no arguments and ignore any given', () => {
  desktop.setFrontmost(7);
  for (const args of [[], [false], ['com.other', 1, null], [() => {}]]) {
    assert.strictEqual(ostwick.isAxTrusted(...args), true, `isAxTrusted(${args.length} args)`);
    assert.strictEqual(ostwick.frontmostBundleId(...args), 'com.example.notes');
  }
});
