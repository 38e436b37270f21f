'use strict';
// The nine functions called with every kind of argument, started and stopped at random, while
// the simulated desktop changes under them and its operations fail now and then. No call may
// crash or throw, except start's documented TypeError and the errors of an injected Node-API
// failure; every result has its documented type; events arrive as two strings with `this`
// undefined, never from inside a call; and after each stretch, once stopped and pumped and what
// JavaScript no longer holds collected, nothing is left alive and no fault is recorded.
const { test, after } = require('node:test');
const assert = require('node:assert/strict');
const { setImmediate: nextTurn } = require('node:timers/promises');
const { scaled } = require('./support/scale');
const { seedOf, generator } = require('./support/random');
const { reportFigures } = require('./support/figures');
const { argumentPool } = require('./support/fuzz_arguments');
const { FuzzDesktop } = require('./support/fuzz_desktop');
const { leftAlive } = require('./support/left_alive');

const { ostwick, desktop } = require('../node/support/desktop');

// A class given to start as the callback throws at each event, as the README allows a callback
// to; the host warns of each with a deprecation warning, which would only bury the results.
process.noDeprecation = true;

const seed = seedOf(process.env.STRESS_SEED);
const kCallbackRequired = 'start(callback) \u2014 callback is required';
const stretches = scaled(100, 4);
const stepsPerStretch = 500;

const isRange = (value) => value === null || (typeof value === 'object' &&
  Object.keys(value).join() === 'location,length' &&
  typeof value.location === 'number' && typeof value.length === 'number');

// What each function must give, for the arguments it was called with and the desktop as it is.
const expectations = {
  start: (result) => result === true,
  stop: (result) => result === undefined,
  getFocusedValue: (result) => typeof result === 'string',
  getFocusedRange: isRange,
  isAxTrusted: (result, args, fuzz) => result === fuzz.trusted,
  postKeyChord: (result, args) => typeof result === 'boolean' &&
    (Number.isFinite(args[0]) || result === false),
  typeText: (result, args) => typeof result === 'boolean' &&
    (typeof args[0] === 'string' || result === false) && (args[0] !== '' || result === true),
  // An identifier with a NUL or a lone surrogate names no application.
  activateApp: (result, args) => typeof result === 'boolean' &&
    ((typeof args[0] === 'string' && !/\0|\p{Cs}/u.test(args[0])) || result === false),
  frontmostBundleId: (result, args, fuzz) => result === fuzz.frontmostBundleId(),
};
const functions = Object.keys(expectations);

const totals = { calls: 0, changes: 0, injected: 0, events: 0, stretches: 0, faults: 0, seed: String(seed) };

test('fuzzed calls of the nine functions while the desktop changes and fails', async () => {
  const random = generator(seed);
  const fuzz = new FuzzDesktop(desktop, random);
  const problems = [];
  let inside = false;
  let started = false;
  const callback = function callback(kind, payload) {
    totals.events += 1;
    if (inside) problems.push('an event arrived from inside an add-on call');
    if (this !== undefined || typeof kind !== 'string' || typeof payload !== 'string' ||
        !['app', 'focus', 'value'].includes(kind) || (kind === 'focus' && payload !== '')) {
      problems.push(`event ${JSON.stringify([kind, payload])}, this ${typeof this}`);
    }
  };
  const describeArgs = (args) => args.map((a) => {
    if (typeof a === 'string') return JSON.stringify(a.length > 40 ? `${a.slice(0, 40)}...` : a);
    if (typeof a === 'function') return 'a function';
    if (typeof a === 'bigint') return `${a}n`;
    try { return String(a); } catch { return typeof a; }
  }).join(', ');

  // One stretch of calls and changes. Its own function, so that nothing it read or received is
  // still held (in a variable or a frame of its own) when the stretch is checked.
  const stretchOfCalls = async (stretch) => {
    for (let step = 0; step < stepsPerStretch; step += 1) {
      if (random.chance(0.4)) {
        fuzz.change();
        continue;
      }
      const name = random.pick(functions);
      const args = Array.from({ length: random.below(5) }, () => random.pick(argumentPool));
      if (name === 'start' && random.chance(0.6)) args[0] = callback;
      inside = true;
      let result;
      let thrown = null;
      try {
        result = ostwick[name](...args);
      } catch (error) {
        thrown = error;
      } finally {
        inside = false;
      }
      totals.calls += 1;
      const where = `${name}(${describeArgs(args)}) at stretch ${stretch}, step ${step}`;
      if (thrown !== null) {
        const typeError = name === 'start' && !started && typeof args[0] !== 'function' &&
          thrown instanceof TypeError && thrown.message === kCallbackRequired;
        if (!typeError && !(thrown instanceof Error && fuzz.explainsException(name))) {
          problems.push(`${where} threw ${thrown && thrown.stack}`);
        }
      } else if (name === 'start' && !started && typeof args[0] !== 'function') {
        problems.push(`${where} gave ${String(result)} instead of the TypeError`);
      } else if (!expectations[name](result, args, fuzz)) {
        problems.push(`${where} gave ${JSON.stringify(result)}`);
      }
      if (name === 'start') started ||= typeof args[0] === 'function';
      if (name === 'stop') started = false;
      // Now and then the host gets a turn, so that queued events arrive.
      if (random.chance(0.02)) await nextTurn();
    }
  };

  for (let stretch = 0; stretch < stretches && problems.length < 20; stretch += 1) {
    fuzz.scene({ plainHost: stretch % 2 === 1 });
    await stretchOfCalls(stretch);
    // The end of a stretch: stopped, everything delivered, nothing left alive.
    started = false;
    const { live, faults } = await leftAlive({ ostwick, desktop });
    if (live.length > 0 || faults.length > 0) {
      problems.push(`after stretch ${stretch}: alive ${JSON.stringify(live)}, faults ${JSON.stringify(faults)}`);
    }
    totals.stretches += 1;
  }
  totals.changes += fuzz.changes;
  totals.injected += fuzz.injected;
  totals.faults += problems.length;
  desktop.reset();
  desktop.setApplicationRunning(true);
  if (problems.length > 0) assert.fail(`seed ${seed}:\n${problems.slice(0, 20).join('\n')}`);
});

after(() => reportFigures('fuzzed calls', totals));
