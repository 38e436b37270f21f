'use strict';
// Who turns the main run loop. A host that runs a shared application (an Electron main process)
// turns it itself, here when the test pumps; in a plain host (a Node.js process) nothing does,
// and the add-on turns it from a timer of the host's event loop while started, and once before
// an answer that AppKit keeps only as fresh as the loop's last turn. No test here in a plain host
// calls pump(), and the simulated main run loop never runs by itself.
const { describe, test, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { once } = require('node:events');
const { setTimeout: sleep } = require('node:timers/promises');
const { Worker } = require('node:worker_threads');
const {
  supportPath, recorder, settle, twoApplications, freshDesktop,
} = require('./fixtures/ostwick_support');
const { watchIntervals, replaceIntervals } = require('./fixtures/host_timers');

const { ostwick, desktop } = require(supportPath);
const fresh = freshDesktop({ ostwick, desktop });

// Waits, a bounded while, until the recorder has heard `count` events in all.
async function heard(r, count) {
  for (let waited = 0; r.calls.length < count; waited += 5) {
    if (waited > 5000) assert.fail(`waited for ${count} events, heard ${JSON.stringify(r.calls.map((c) => c.args))}`);
    await sleep(5);
  }
  return r.take();
}

// Long enough for several ticks of the add-on's timer.
const severalTicks = () => sleep(100);

let timers;
function watchTimers() {
  timers = watchIntervals();
}
afterEach(() => {
  timers?.restore();
  timers = null;
});

// Each test of the suite on a fresh desktop whose host runs no application, so that nothing but
// the add-on turns the main run loop.
function asAPlainHost() {
  beforeEach(() => {
    fresh.before();
    desktop.setApplicationRunning(false);
  });
  afterEach(async () => {
    await fresh.after();
    desktop.setApplicationRunning(true);
  });
}

describe('in a plain host', () => {
  asAPlainHost();

  test('start, a switch, a focus change and a value change each reach the callback', async () => {
    twoApplications(desktop);
    const other = desktop.addElement(9, { value: 'other text' });
    const r = recorder();
    ostwick.start(r.callback);
    assert.deepEqual(await heard(r, 1), [['value', 'alpha text']]);
    desktop.activate(9);
    assert.deepEqual(await heard(r, 2), [['app', 'Beta'], ['value', 'beta text']]);
    desktop.setFocused(9, other);
    assert.deepEqual(await heard(r, 2), [['focus', ''], ['value', 'other text']]);
    desktop.setValue(other, 'other typed');
    assert.deepEqual(await heard(r, 1), [['value', 'other typed']]);
    assert.equal(ostwick.frontmostBundleId(), 'com.example.beta');
  });

  // Each of a turn's short runs of the main run loop ends; the turn is the pass, read once at its
  // end. (A turn may stop early at its time bound, so the burst is allowed more than one turn.)
  test('a burst of value changes is read once a turn, with the latest text', async () => {
    const { alpha } = twoApplications(desktop);
    const r = recorder();
    ostwick.start(r.callback);
    assert.deepEqual(await heard(r, 1), [['value', 'alpha text']]);
    desktop.clearCalls();
    const texts = ['a', 'ab', 'abc', 'abcd', 'abcde', 'abcdef'];
    for (const text of texts) desktop.setValue(alpha, text);
    const events = [];
    while (events.at(-1)?.[1] !== 'abcdef') events.push(...await heard(r, 1));
    await severalTicks();
    events.push(...r.take());
    assert.ok(events.length < texts.length, JSON.stringify(events));
    assert.ok(events.every(([kind]) => kind === 'value'));
    assert.equal(events.at(-1)[1], 'abcdef');
    const reads = desktop.calls().filter((call) => call === `AXUIElementCopyAttributeValue 7/${alpha} AXValue`);
    assert.equal(reads.length, events.length, 'one read per turn that heard a change');
  });

  // The tries of a setup that failed run on the main run loop, which only the add-on turns here.
  test('a setup that failed is completed on its own, and nothing is tried after stop', async () => {
    twoApplications(desktop);
    desktop.inject('AXObserverCreate');
    const r = recorder();
    ostwick.start(r.callback);
    await severalTicks();
    assert.deepEqual(r.take(), []);
    desktop.advanceClock(0.25);
    assert.deepEqual(await heard(r, 1), [['value', 'alpha text']]);
    ostwick.stop();

    desktop.inject('AXObserverCreate');
    desktop.activate(9);
    ostwick.start(r.callback);
    ostwick.stop();
    desktop.clearCalls();
    desktop.advanceClock(1);
    await severalTicks();
    assert.deepEqual(r.take(), []);
    assert.ok(!desktop.calls().some((call) => call.startsWith('AXObserver')), 'no try after stop');
  });

  test('while stopped, the answers read the application brought to the front last', () => {
    const { beta } = twoApplications(desktop);
    desktop.setSelectedRange(beta, { range: { location: 4, length: 5 } });
    desktop.activate(9);
    assert.equal(ostwick.frontmostBundleId(), 'com.example.beta');
    desktop.activate(7);
    assert.equal(ostwick.getFocusedValue(), 'alpha text');
    desktop.activate(9);
    assert.deepEqual(ostwick.getFocusedRange(), { location: 4, length: 5 });
    assert.equal(ostwick.activateApp('com.example.alpha'), true);
    assert.equal(ostwick.frontmostBundleId(), 'com.example.alpha');
  });

  test('start right after a switch follows the application brought to the front', async () => {
    twoApplications(desktop);
    desktop.activate(9);
    const r = recorder();
    ostwick.start(r.callback);
    assert.deepEqual(await heard(r, 1), [['value', 'beta text']]);
    assert.deepEqual(desktop.observers().map((o) => o.pid), [9]);
  });

  test('the turn an answer makes queues its events: they arrive later, never inside the call', async () => {
    twoApplications(desktop);
    const r = recorder();
    ostwick.start(r.callback);
    await heard(r, 1);
    desktop.activate(9);
    assert.equal(ostwick.frontmostBundleId(), 'com.example.beta');
    assert.deepEqual(r.take(), []);
    assert.deepEqual(await heard(r, 2), [['app', 'Beta'], ['value', 'beta text']]);
  });

  test('the timer: made at start, unreferenced, a turn at each tick, gone at stop', async () => {
    twoApplications(desktop);
    watchTimers();
    const r = recorder();
    for (let round = 1; round <= 2; round += 1) {
      ostwick.start(r.callback);
      ostwick.start(r.callback);  // already started: no second timer
      assert.equal(timers.made.length, round);
      const timer = timers.made[round - 1];
      assert.ok(timer.delay > 0 && timer.delay <= 16, `interval ${timer.delay} ms`);
      assert.equal(timer.timeout.hasRef(), false, 'the timer never keeps the host alive');
      await severalTicks();
      assert.ok(timer.ticks > 1);
      ostwick.stop();
      assert.equal(timer.cleared, true);
      ostwick.stop();
    }
    await settle();
    r.take();
    desktop.activate(9);
    await severalTicks();
    assert.deepEqual(r.take(), [], 'stopped: nothing turns the main run loop');
    assert.equal(timers.made.length, 2);
  });

  test('a host that starts running its application (Electron at ready): the timer goes', async () => {
    twoApplications(desktop);
    watchTimers();
    const r = recorder();
    ostwick.start(r.callback);
    await heard(r, 1);
    assert.equal(timers.made.length, 1);

    desktop.setApplicationRunning(true);
    await severalTicks();
    const [timer] = timers.made;
    assert.equal(timer.cleared, true, 'gone at its first tick after the host runs the loop');
    const ticks = timer.ticks;
    desktop.activate(9);
    await severalTicks();
    assert.deepEqual(r.take(), [], 'the add-on no longer turns the main run loop');
    assert.equal(timer.ticks, ticks);
    desktop.pump();
    assert.deepEqual(await heard(r, 2), [['app', 'Beta'], ['value', 'beta text']]);
  });
});

describe('a plain host whose timers are not Node.js\'s', () => {
  asAPlainHost();
  let replaced = null;
  afterEach(() => {
    replaced?.restore();
    replaced = null;
  });

  // Whether something turned the main run loop since the switch: then AppKit's refresh has run,
  // and a pump finds nothing left.
  const turnedSince = () => desktop.pump() === 0;

  test('a setInterval that returns a number: the same turning, cleared with that number', async () => {
    twoApplications(desktop);
    const timers = new Map();
    const cleared = [];
    let ticks = 0;
    replaced = replaceIntervals({
      make(real, callback, delay) {
        const timeout = real.setInterval(() => { ticks += 1; callback(); }, delay);
        timeout.unref();
        timers.set(timers.size + 1, timeout);
        return timers.size;
      },
      clear(real, id) {
        cleared.push(id);
        real.clearInterval(timers.get(id));
      },
    });
    const r = recorder();
    assert.equal(ostwick.start(r.callback), true);
    assert.deepEqual(await heard(r, 1), [['value', 'alpha text']]);
    desktop.activate(9);
    assert.deepEqual(await heard(r, 2), [['app', 'Beta'], ['value', 'beta text']]);
    ostwick.stop();
    assert.deepEqual(cleared, [1]);
    const before = ticks;
    desktop.activate(7);
    await severalTicks();
    assert.equal(ticks, before, 'the interval was cleared');
    assert.equal(turnedSince(), false);
  });

  test('a setInterval that throws: start throws it and leaves the add-on stopped', async () => {
    twoApplications(desktop);
    const failure = new Error('no timers here');
    replaced = replaceIntervals({ make() { throw failure; } });
    const failed = recorder();
    assert.throws(() => ostwick.start(failed.callback), (error) => error === failure);
    assert.deepEqual(desktop.observers(), []);
    assert.equal(desktop.activationObserverCount(), 0);
    replaced.restore();
    // Nothing of the failed start reaches its callback, later either.
    desktop.pump();
    await severalTicks();
    assert.deepEqual(failed.take(), []);
    // Stopped indeed: a new start starts afresh, and hears the application in front.
    const r = recorder();
    assert.equal(ostwick.start(r.callback), true);
    assert.deepEqual(await heard(r, 1), [['value', 'alpha text']]);
  });

  test('a timer that stop cannot clear: stop ends the turning, and its ticks do nothing', async () => {
    const cases = [
      ['clearInterval throws', (made) => ({ clear() { made.tried += 1; throw new Error('no'); } })],
      // Fake timers installed while started know nothing of the real timer.
      ['fake timers installed while started', (made) => ({
        make: () => 1, clear() { made.tried += 1; },
      })],
    ];
    for (const [what, fakes] of cases) {
      desktop.reset();
      twoApplications(desktop);
      const made = { tried: 0 };
      timers = watchIntervals();
      const r = recorder();
      ostwick.start(r.callback);
      await heard(r, 1);
      const [stale] = timers.made;
      replaced = replaceIntervals(fakes(made));
      assert.equal(ostwick.stop(), undefined, what);
      assert.equal(made.tried, 1, what);
      replaced.restore();
      desktop.activate(9);
      const ticks = stale.ticks;
      await severalTicks();
      assert.ok(stale.ticks > ticks, `${what}: the stale timer still fires`);
      assert.equal(turnedSince(), false, `${what}: but turns nothing`);
      assert.deepEqual(r.take(), [], what);

      // Started again: one new timer, which turns; the stale one stays idle after the next stop.
      ostwick.start(r.callback);
      assert.equal(timers.made.length, 2, what);
      assert.deepEqual(await heard(r, 1), [['value', 'beta text']], what);
      ostwick.stop();
      assert.equal(timers.made[1].cleared, true, what);
      desktop.activate(7);
      await severalTicks();
      assert.equal(turnedSince(), false, `${what}: nothing turns once stopped`);
      timers.restore();
      timers = null;
      // The stale timer fires until the process ends, unreferenced; here it goes.
      clearInterval(stale.timeout);
    }
  });
});

describe('a plain host\'s process', () => {
  const run = (name) => execFileSync(process.execPath,
    [path.join(__dirname, 'fixtures', name), 'plain'], { encoding: 'utf8', timeout: 20000 });
  test('stays alive while started, and ends by itself once stopped', () => {
    assert.equal(run('ostwick_keeps_alive.js'), 'alive while started\n');
  });
  test('exits while started with work waiting on the main run loop: no crash, nothing said', () => {
    assert.equal(run('ostwick_exit_while_started.js'), '');
  });
});

describe('in a host that runs its application (Electron-like)', () => {
  beforeEach(fresh.before);
  afterEach(fresh.after);

  test('the add-on makes no timer and never turns the main run loop: the host does', async () => {
    twoApplications(desktop);
    watchTimers();
    const r = recorder();
    ostwick.start(r.callback);
    await settle();
    assert.deepEqual(r.take(), [['value', 'alpha text']]);
    desktop.activate(9);
    await severalTicks();
    assert.deepEqual(r.take(), []);
    // AppKit's answer is as fresh as the host's last turn.
    assert.equal(ostwick.frontmostBundleId(), 'com.example.alpha');
    desktop.pump();
    await settle();
    assert.deepEqual(r.take(), [['app', 'Beta'], ['value', 'beta text']]);
    assert.equal(ostwick.frontmostBundleId(), 'com.example.beta');
    ostwick.stop();
    assert.equal(timers.made.length, 0);
  });

  test('stopped, a switch shows in the answers once the host has turned the main run loop', () => {
    twoApplications(desktop);
    desktop.activate(9);
    assert.equal(ostwick.frontmostBundleId(), 'com.example.alpha');
    assert.equal(ostwick.getFocusedValue(), 'alpha text');
    assert.equal(desktop.pump(), 1, 'AppKit\'s refresh, and no activation handler');
    assert.equal(ostwick.frontmostBundleId(), 'com.example.beta');
    assert.equal(ostwick.getFocusedValue(), 'beta text');
  });
});

describe('a worker in a plain host', () => {
  asAPlainHost();

  test('starts the add-on without a crash and makes no timer; nothing turns the loop for it', async () => {
    twoApplications(desktop);
    watchTimers();
    const script = path.join(__dirname, 'fixtures', 'ostwick_worker_plain_host.js');
    const worker = new Worker(script);
    const messages = [];
    worker.on('message', (message) => messages.push(message));
    const exited = once(worker, 'exit');
    while (messages.length < 2) await once(worker, 'message');
    assert.deepEqual(messages.splice(0), [
      ['started', { timers: 0, frontmost: 'com.example.alpha' }],
      ['value', 'alpha text'],
    ]);

    desktop.activate(9);
    await severalTicks();
    assert.deepEqual(messages, [], 'no event from the platform reaches the worker');
    assert.equal(timers.made.length, 0, 'nor is a timer made on the main thread');

    desktop.pump();  // what an Electron-like host would have done
    while (messages.length < 2) await once(worker, 'message');
    assert.deepEqual(messages.splice(0), [['app', 'Beta'], ['value', 'beta text']]);
    worker.postMessage('stop');
    assert.deepEqual(await exited, [0]);
  });

  test('stops the add-on that the main thread started: the main thread\'s timer goes', async () => {
    twoApplications(desktop);
    watchTimers();
    ostwick.start(() => {});
    const [timer] = timers.made;
    const script = path.join(__dirname, 'fixtures', 'ostwick_worker_plain_host.js');
    const worker = new Worker(script, { workerData: { stopOnly: true } });
    await once(worker, 'exit');
    await severalTicks();
    assert.equal(timer.cleared, true, 'it went at a tick, on the main thread');
  });
});
