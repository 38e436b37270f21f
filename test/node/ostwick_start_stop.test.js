'use strict';
// start and stop: their results, the TypeError, what a second call does, and which callback
// receives the events of each started period.
const { describe, test, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const {
  supportPath, recorder, settle, pumpAndSettle, twoApplications, freshDesktop,
} = require('./fixtures/ostwick_support');

const { ostwick, desktop } = require(supportPath);
const fresh = freshDesktop({ ostwick, desktop });
beforeEach(fresh.before);
afterEach(fresh.after);

const kCallbackRequired = 'start(callback) \u2014 callback is required';

// What a started add-on has registered with the desktop.
function registered() {
  return { handlers: desktop.activationObserverCount(), observed: desktop.observers().map((o) => o.pid) };
}

describe('start without a callback', () => {
  const badArguments = [
    ['no argument', []],
    ['undefined', [undefined]],
    ['null', [null]],
    ['a number', [42]],
    ['a string', ['function']],
    ['a plain object', [{ call() {} }]],
    ['a string object', [new String('f')]], // eslint-disable-line no-new-wrappers
  ];
  for (const [description, args] of badArguments) {
    test(`${description}: TypeError, and the add-on stays stopped`, async () => {
      twoApplications(desktop);
      desktop.clearCalls();
      assert.throws(() => ostwick.start(...args), (error) => {
        assert.ok(error instanceof TypeError);
        assert.equal(error.message, kCallbackRequired);
        return true;
      });
      assert.deepEqual(desktop.calls(), []);
      assert.deepEqual(registered(), { handlers: 0, observed: [] });

      const r = recorder();
      assert.equal(ostwick.start(r.callback), true, 'a following start works');
      await settle();
      assert.deepEqual(r.take(), [['value', 'alpha text']]);
    });
  }
});

describe('start while started', () => {
  test('returns true for any argument and keeps the first callback; one stop stops all', async () => {
    twoApplications(desktop);
    const f = recorder();
    const g = recorder();
    assert.equal(ostwick.start(f.callback), true);
    desktop.clearCalls();
    assert.equal(ostwick.start(g.callback), true);
    assert.equal(ostwick.start(42), true);
    assert.equal(ostwick.start(), true);
    assert.deepEqual(desktop.calls(), [], 'nothing is set up again');

    desktop.activate(9);
    await pumpAndSettle(desktop);
    assert.deepEqual(f.take(), [['value', 'alpha text'], ['app', 'Beta'], ['value', 'beta text']]);
    assert.deepEqual(g.take(), []);

    assert.equal(ostwick.stop(), undefined);
    assert.deepEqual(registered(), { handlers: 0, observed: [] });
  });
});

describe('stop', () => {
  test('returns undefined started or not, with any arguments, and makes no call when stopped', () => {
    twoApplications(desktop);
    desktop.clearCalls();
    assert.equal(ostwick.stop(), undefined);
    assert.equal(ostwick.stop('ignored', 1), undefined);
    assert.deepEqual(desktop.calls(), []);

    ostwick.start(() => {});
    assert.equal(ostwick.stop(), undefined);
    assert.equal(ostwick.stop(), undefined);
    assert.deepEqual(registered(), { handlers: 0, observed: [] });
  });

  test('undoes start in reverse order: handler, then observer, and nothing more to release', () => {
    twoApplications(desktop);
    ostwick.start(() => {});
    desktop.clearCalls();
    ostwick.stop();
    const calls = desktop.calls();
    const removeHandler = calls.indexOf('removeObserver');
    const releaseObserver = calls.indexOf('CFRelease AXObserver 7');
    assert.ok(removeHandler >= 0 && releaseObserver > removeHandler, calls.join('\n'));
  });

  test('events queued before stop still arrive after it; later ones never do', async () => {
    const { alpha } = twoApplications(desktop);
    const f = recorder();
    ostwick.start(f.callback);
    ostwick.stop();
    await settle();
    assert.deepEqual(f.take(), [['value', 'alpha text']], 'queued by start itself');

    const g = recorder();
    ostwick.start(g.callback);
    await settle();
    g.take();
    desktop.activate(9);
    desktop.pump();
    ostwick.stop();
    assert.deepEqual(g.take(), [], 'not before stop has returned');
    desktop.activate(7);
    desktop.setValue(alpha, 'after stop');
    await pumpAndSettle(desktop);
    assert.deepEqual(g.take(), [['app', 'Beta'], ['value', 'beta text']]);
  });

  test('start(f), stop(), start(g): later events reach g alone, one "app" per activation', async () => {
    twoApplications(desktop);
    const f = recorder();
    const g = recorder();
    ostwick.start(f.callback);
    await settle();
    ostwick.stop();
    ostwick.start(g.callback);
    await settle();
    assert.deepEqual(registered(), { handlers: 1, observed: [7] });
    f.take();
    g.take();

    desktop.activate(9);
    await pumpAndSettle(desktop);
    assert.deepEqual(f.take(), []);
    assert.deepEqual(g.take(), [['app', 'Beta'], ['value', 'beta text']]);
  });
});

describe('events queued across a stop and the next start', () => {
  // Queues `count` value events numbered from `from`: the element's text is the number. Each
  // change is delivered at once, and none of the events reaches JavaScript before the test yields.
  // The changes alternate, starting with the inner one, between an element inside the followed
  // one (named by a notification registered on the followed element) and the followed element
  // itself, so that no "value" is queued right behind one of its own element, which it would
  // replace; the followed element's text is always the last number.
  function queueValues({ alpha, inner }, from, count) {
    for (let i = from; i < from + count; i += 1) {
      const text = String(i);
      desktop.setValue(inner, text, { notify: false });
      if ((i - from) % 2 === 0) {
        desktop.setValue(alpha, text, { notify: false });
        desktop.notify(7, inner, 'AXValueChanged', { registeredOn: alpha });
      } else {
        desktop.setValue(alpha, text);
      }
      desktop.pump();
    }
  }
  function followedWithInner() {
    const { alpha } = twoApplications(desktop);
    return { alpha, inner: desktop.addElement(7, { value: '' }) };
  }
  async function settleUntil(done) {
    while (!done()) await settle();
  }

  // More than the host dispatches of one thread-safe function in a turn of its event loop.
  const kQueued = 5000;

  test('start(sameFunction) after stop: every event once, in emission order', { timeout: 30000 }, async () => {
    const elements = followedWithInner();
    const r = recorder();
    ostwick.start(r.callback);
    queueValues(elements, 0, kQueued);
    ostwick.stop();
    ostwick.start(r.callback);  // emits the focused element's text again, as every start does
    queueValues(elements, kQueued, kQueued);
    await settleUntil(() => r.calls.length >= 2 * kQueued + 2);
    await settle();

    const expected = [['value', 'alpha text']];
    for (let i = 0; i < kQueued; i += 1) expected.push(['value', String(i)]);
    expected.push(['value', String(kQueued - 1)]);
    for (let i = kQueued; i < 2 * kQueued; i += 1) expected.push(['value', String(i)]);
    assert.deepEqual(r.take(), expected);
  });

  test('a short channel between two long ones loses nothing', { timeout: 30000 }, async () => {
    const elements = followedWithInner();
    const sizes = [10, 2000, 10];
    const recorders = sizes.map(() => recorder());
    let from = 0;
    sizes.forEach((size, i) => {
      ostwick.start(recorders[i].callback);
      queueValues(elements, from, size);
      from += size;
      ostwick.stop();
    });
    await settleUntil(() => recorders.every((r, i) => r.calls.length >= sizes[i] + 1));
    await settle();
    from = 0;
    sizes.forEach((size, i) => {
      const seen = recorders[i].take().map(([, payload]) => payload);
      assert.deepEqual(seen.slice(1), Array.from({ length: size }, (_, k) => String(from + k)));
      from += size;
    });
  });

  test('each event goes to the callback current when it was emitted, none after stop', { timeout: 30000 }, async () => {
    const elements = followedWithInner();
    const f = recorder();
    const g = recorder();
    ostwick.start(f.callback);
    queueValues(elements, 0, kQueued);
    ostwick.stop();
    queueValues(elements, 100000, 10);  // emitted while stopped: nobody hears them
    ostwick.start(g.callback);
    queueValues(elements, kQueued, 10);
    await settleUntil(() => f.calls.length >= kQueued + 1 && g.calls.length >= 11);
    await settle();

    const numbers = (calls) => calls.map((call) => call.args[1]);
    const fSeen = numbers(f.calls);
    assert.equal(fSeen.length, kQueued + 1);
    assert.deepEqual(fSeen.slice(1), Array.from({ length: kQueued }, (_, i) => String(i)));
    assert.deepEqual(numbers(g.calls),
                     ['100009', ...Array.from({ length: 10 }, (_, i) => String(kQueued + i))]);
  });
});

describe('what start does not depend on', () => {
  test('without the accessibility permission start still returns true and registers', async () => {
    twoApplications(desktop);
    desktop.setTrusted(false);
    desktop.clearCalls();
    const r = recorder();
    assert.equal(ostwick.start(r.callback), true);
    assert.ok(!desktop.calls().includes('AXIsProcessTrusted'));
    assert.equal(desktop.activationObserverCount(), 1);
    desktop.activate(9);
    await pumpAndSettle(desktop);
    assert.deepEqual(r.take(), [['app', 'Beta']], 'no observer can be made without the permission');
  });
});

describe('the host event loop', () => {
  test('stays alive while started, and may end once stopped', () => {
    const fixture = path.join(__dirname, 'fixtures', 'ostwick_keeps_alive.js');
    const output = execFileSync(process.execPath, [fixture], { encoding: 'utf8', timeout: 20000 });
    assert.equal(output, 'alive while started\n');
  });
});
