'use strict';
// The add-on started in an environment that then ends: it stops itself as that environment goes,
// so that activity on the main thread afterwards reaches no finalized channel.
const { describe, test, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { once } = require('node:events');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const {
  supportPath, recorder, settle, pumpAndSettle, twoApplications, assertNothingLeft, freshDesktop,
} = require('./fixtures/ostwick_support');

const { ostwick, desktop } = require(supportPath);
const fresh = freshDesktop({ ostwick, desktop });
beforeEach(fresh.before);
afterEach(fresh.after);

const workerScript = path.join(__dirname, 'fixtures', 'ostwick_worker_starts.js');

// A worker that has started the add-on in its environment and received the first "value".
async function startedWorker(end) {
  const worker = new Worker(workerScript, { workerData: { end } });
  const messages = [];
  worker.on('message', (message) => messages.push(message));
  const exited = once(worker, 'exit');
  while (!messages.some(([kind]) => kind === 'value')) {
    await once(worker, 'message');
  }
  return { worker, messages, exited };
}

// Activations and value changes delivered on the main thread, each step pumped on its own.
async function activityOnTheMainThread({ alpha, beta }) {
  const steps = [
    () => desktop.activate(9),
    () => desktop.setValue(beta, 'beta typed'),
    () => desktop.activate(7),
    () => desktop.setValue(alpha, 'alpha typed'),
  ];
  for (const step of steps) {
    step();
    await pumpAndSettle(desktop);
  }
}

describe('a worker that started the add-on ends', () => {
  const endings = [
    ['the worker exits by itself', 'exit', () => {}],
    ['the parent terminates it', 'wait', (worker) => worker.terminate()],
  ];
  for (const [description, end, finish] of endings) {
    test(`${description}: the add-on is stopped, and the main thread carries on`, async () => {
      const elements = twoApplications(desktop);
      const { worker, messages, exited } = await startedWorker(end);
      assert.deepEqual(messages, [['started'], ['value', 'alpha text']]);
      if (end === 'wait') assert.equal(desktop.activationObserverCount(), 1);
      finish(worker);
      await exited;

      assert.equal(desktop.activationObserverCount(), 0);
      assert.deepEqual(desktop.observers(), []);
      assertNothingLeft(desktop);
      await activityOnTheMainThread(elements);
      assertNothingLeft(desktop);

      const r = recorder();
      assert.equal(ostwick.start(r.callback), true, 'the main thread can start it afresh');
      await settle();
      assert.deepEqual(r.take(), [['value', 'alpha typed']]);
    });
  }

  test('after a restart, with calls of its first channel still queued: nothing is left', async () => {
    const { alpha } = twoApplications(desktop);
    const emitted = new SharedArrayBuffer(4);
    const worker = new Worker(path.join(__dirname, 'fixtures', 'ostwick_worker_restarts.js'),
      { workerData: { emitted } });
    const exited = once(worker, 'exit');
    await once(worker, 'message');
    // A value change delivered on the main thread: a second event on the worker's first channel.
    desktop.setValue(alpha, 'alpha typed');
    desktop.pump();
    Atomics.store(new Int32Array(emitted), 0, 1);
    Atomics.notify(new Int32Array(emitted), 0);
    const [code] = await exited;
    assert.equal(code, 0);
    assert.equal(desktop.activationObserverCount(), 0);
    assertNothingLeft(desktop);
  });

  test('stopped from the main thread first, its ending leaves a later start alone', async () => {
    const elements = twoApplications(desktop);
    const { worker, exited } = await startedWorker('wait');
    ostwick.stop();
    const r = recorder();
    ostwick.start(r.callback);
    await settle();
    await worker.terminate();
    await exited;

    assert.equal(desktop.activationObserverCount(), 1, 'the main thread\'s start is still in place');
    r.take();
    await activityOnTheMainThread(elements);
    assert.deepEqual(r.take(), [
      ['app', 'Beta'], ['value', 'beta text'], ['value', 'beta typed'],
      ['app', 'Alpha'], ['value', 'alpha text'], ['value', 'alpha typed'],
    ]);
  });
});

test('loaded by workers alone, the add-on stays loaded after each has ended while started', () => {
  // Unloaded with the worker's environment, the image would go while the main thread can still
  // be in its code, delivering a notification into the observer or the activation handler.
  const fixture = path.join(__dirname, 'fixtures', 'ostwick_worker_only.js');
  const output = execFileSync(process.execPath, [fixture], { encoding: 'utf8', stdio: 'pipe' });
  const result = JSON.parse(output);
  assert.equal(result.loadedBefore, false, 'the main thread does not load it');
  assert.deepEqual(result.loadedAfter, [true, true, true, true]);
  assert.deepEqual(result.handlers, [0, 0, 0, 0], 'each worker\'s start stopped with it');
  assert.deepEqual(result.live, []);
  assert.deepEqual(result.faults, []);
  assert.ok(result.values > 0);
});

test('the process exits while started: no crash and nothing reported', () => {
  const fixture = path.join(__dirname, 'fixtures', 'ostwick_exit_while_started.js');
  const output = execFileSync(process.execPath, [fixture], { encoding: 'utf8', stdio: 'pipe' });
  assert.equal(output, '');
});
