'use strict';
// A worker terminated in the middle of a call of the add-on, one function at a time, while the
// main thread delivers notifications: the process goes on, and nothing is left alive
// (fixtures/terminated_calls.js, each batch in a child process of its own).
const { test, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { scaled } = require('./support/scale');
const { seedOf } = require('./support/random');
const { reportFigures } = require('./support/figures');
const { runBatches, childCount, underThreadSanitizer } = require('./support/child_batches');

const script = path.join(__dirname, 'fixtures', 'terminated_calls.js');
const seed = seedOf(process.env.STRESS_SEED);
const rounds = scaled(underThreadSanitizer ? 6 : 24);
const children = Math.min(childCount(rounds), 4);
const totals = { rounds: 0, workers: 0, values: 0, faults: 0, seed: String(seed) };

const functions = ['start', 'stop', 'getFocusedValue', 'getFocusedRange', 'isAxTrusted',
  'postKeyChord', 'typeText', 'activateApp', 'frontmostBundleId'];

functions.forEach((name, index) => {
  test(`a worker terminated while it calls ${name}: the process goes on, nothing left`, async () => {
    const share = Math.ceil(rounds / children);
    const argsList = Array.from({ length: children }, (_, child) => (
      { rounds: share, seed: (seed + index * 1000 + child) >>> 0, name }));
    const failures = await runBatches(script, argsList, totals);
    if (failures.length > 0) assert.fail(failures.join('\n\n'));
  });
});

after(() => reportFigures('terminated mid-call', totals));
