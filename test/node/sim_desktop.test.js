'use strict';
// The control module and the add-on share one simulated world in one process.
const test = require('node:test');
const assert = require('node:assert');
const { ostwick, desktop } = require('./support/desktop');

test('the control module drives the world the add-on sees', () => {
  desktop.reset();
  desktop.addApplication({ pid: 7, name: 'Notes', bundleId: 'com.example.notes' });
  desktop.setFrontmost(7);
  desktop.setTrusted(false);
  desktop.clearCalls();
  assert.deepStrictEqual(desktop.calls(), []);
  desktop.setTrusted(true);
  assert.deepStrictEqual(desktop.liveObjects(), []);
  assert.deepStrictEqual(desktop.faults(), []);
  assert.strictEqual(typeof ostwick.typeText, 'function');
});

test('control misuse throws instead of doing nothing', () => {
  desktop.reset();
  assert.throws(() => desktop.setFrontmost(99), /no such application/);
  assert.throws(() => desktop.addApplication({ pid: '7' }), TypeError);
  assert.throws(() => desktop.inject('CGEventPost'), /unknown operation/);
  assert.throws(() => desktop.addElement(1), /no such application/);
});
