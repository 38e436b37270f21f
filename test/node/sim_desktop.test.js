'use strict';
// The control module refuses what would silently set up a different world than the test meant.
const test = require('node:test');
const assert = require('node:assert');
const { desktop } = require('./support/desktop');

test('control misuse throws instead of doing nothing', () => {
  desktop.reset();
  assert.throws(() => desktop.setFrontmost(99), /no such application/);
  assert.throws(() => desktop.addApplication({ pid: '7' }), TypeError);
  assert.throws(() => desktop.inject('CGEventPost'), /unknown operation/);
  assert.throws(() => desktop.addElement(1), /no such application/);
});
