'use strict';
// A worker terminated in the middle of a call of the add-on, one function at a time, while the
// main thread delivers notifications: the process goes on, and nothing is left alive
// (fixtures/terminated_calls.js, each batch in a child process of its own). Two calls throw into
// the worker's environment as it ends, its loading and start without a callback: those run more
// rounds, each child pinned to one CPU, so that the termination often lands inside the add-on.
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
const throwingRounds = scaled(underThreadSanitizer ? 16 : 64);
const totals = { rounds: 0, workers: 0, values: 0, faults: 0, seed: String(seed) };

const calls = [
  ['start', 'calls start'], ['stop', 'calls stop'], ['getFocusedValue', 'calls getFocusedValue'],
  ['getFocusedRange', 'calls getFocusedRange'], ['isAxTrusted', 'calls isAxTrusted'],
  ['postKeyChord', 'calls postKeyChord'], ['typeText', 'calls typeText'],
  ['activateApp', 'calls activateApp'], ['frontmostBundleId', 'calls frontmostBundleId'],
  ['load', 'loads the add-on', { throws: true }],
  ['startWithoutCallback', 'calls start() without a callback', { throws: true }],
];

calls.forEach(([name, doing, { throws = false } = {}], index) => {
  test(`a worker terminated while it ${doing}: the process goes on, nothing left`, async () => {
    const total = throws ? throwingRounds : rounds;
    const children = Math.min(childCount(total), throws ? 8 : 4);
    const share = Math.ceil(total / children);
    const argsList = Array.from({ length: children }, (_, child) => (
      { rounds: share, seed: (seed + index * 1000 + child) >>> 0, name }));
    const failures = await runBatches(script, argsList, totals, { pinned: throws });
    if (failures.length > 0) assert.fail(failures.join('\n\n'));
  });
});

after(() => reportFigures('terminated mid-call', totals));
