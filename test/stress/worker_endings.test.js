'use strict';
// Worker threads that start the add-on and end in every way while the main thread delivers
// notifications, also where the workers alone have loaded it. Each batch of rounds runs in a child process of its own (support/child_batches),
// so that an abort is a failed exit here; after every round nothing may be left started or
// alive, and no fault recorded (fixtures/worker_rounds.js). With STRESS_SANITIZER=thread the
// children run under ThreadSanitizer, against a build made with DICTATION_SANITIZE_THREAD.
const { test, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { scaled } = require('./support/scale');
const { seedOf } = require('./support/random');
const { reportFigures } = require('./support/figures');
const { runBatches, childCount, underThreadSanitizer } = require('./support/child_batches');

const script = path.join(__dirname, 'fixtures', 'worker_rounds.js');
const seed = seedOf(process.env.STRESS_SEED);
// ThreadSanitizer sees a race the first time it happens, so far fewer rounds show as much.
const rounds = scaled(underThreadSanitizer ? 12 : 100);
const children = childCount(rounds);

const totals = { rounds: 0, workers: 0, calls: 0, events: 0, values: 0, pumps: 0, faults: 0, seed: String(seed) };

const endings = [
  ['exit', 'process.exit() inside its callback'],
  ['terminate', 'worker.terminate() from the main thread'],
  ['self-stop', 'its own stop(), then its natural end'],
  ['main-stop', 'stop() on the main thread, then its natural end'],
  ['throw', 'an uncaught exception, after its callback threw once'],
];

endings.forEach(([ending, description], index) => {
  test(`workers end by ${description} while the main thread pumps: no abort, nothing left`, async () => {
    const share = Math.ceil(rounds / children);
    const argsList = Array.from({ length: children }, (_, child) => (
      { rounds: share, seed: (seed + index * 1000 + child) >>> 0, endings: [ending] }));
    const failures = await runBatches(script, argsList, totals);
    if (failures.length > 0) assert.fail(failures.join('\n\n'));
  });
});

// The main thread never loads the add-on: a worker's environment is the only one that holds it
// when it ends, started, while the main thread delivers into the add-on's callbacks. Each child
// is pinned to one CPU, where that race is met in most rounds.
const workerOnlyRounds = scaled(underThreadSanitizer ? 16 : 64);
const workerOnlyChildren = childCount(workerOnlyRounds);
endings.filter(([ending]) => ending !== 'main-stop').forEach(([ending, description], index) => {
  test(`workers alone load the add-on and end by ${description}: no crash, nothing left`, async () => {
    const share = Math.ceil(workerOnlyRounds / workerOnlyChildren);
    const argsList = Array.from({ length: workerOnlyChildren }, (_, child) => ({
      rounds: share, seed: (seed + (index + 10) * 1000 + child) >>> 0, endings: [ending],
      workerOnly: true,
    }));
    const failures = await runBatches(script, argsList, totals, { pinned: true });
    if (failures.length > 0) assert.fail(failures.join('\n\n'));
  });
});

after(() => reportFigures('workers', totals));
