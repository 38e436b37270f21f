'use strict';
// start/stop cycles with many events in flight: each event arrives once, in the order emitted,
// to the callback of the period that emitted it, also when the next start comes before the
// host has delivered the last period's events; nothing emitted after stop() reaches anyone.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setImmediate: nextTurn } = require('node:timers/promises');
const { scaled } = require('./support/scale');
const { seedOf, generator } = require('./support/random');
const { reportFigures } = require('./support/figures');
const { RestartModel } = require('./support/restart_model');
const { leftAlive } = require('./support/left_alive');

const { ostwick, desktop } = require('../node/support/desktop');

const seed = seedOf(process.env.STRESS_SEED);
const totals = { cycles: 0, events: 0, values: 0, misplaced: 0, lost: 0, faults: 0, seed: String(seed) };

// How each case picks the callback of the next period, and how much it queues.
const cases = [
  {
    name: '5,000 values queued at each stop, restarted with the same function',
    cycles: scaled(6, 3),
    callback: () => 'f',
    values: () => 5000,
  },
  {
    // The long period's calls are still queued when the short ones after it have run theirs.
    name: 'short periods around a long one: 10, 2,000 and 10 values, three functions',
    cycles: scaled(30, 3),
    callback: (cycle) => ['f', 'g', 'h'][cycle % 3],
    values: (random, cycle) => (cycle % 3 === 1 ? 2000 : 10),
    drainEvery: 3,
  },
  {
    name: 'two functions in turn, up to 3,000 values queued, sometimes a turn of the host between',
    cycles: scaled(120, 10),
    callback: (cycle) => (cycle % 2 === 0 ? 'f' : 'g'),
    values: (random) => random.below(3000),
    waitBetween: true,
  },
  {
    name: 'a new function each time, with application switches and values left unpumped at stop',
    cycles: scaled(120, 10),
    callback: (cycle) => `callback ${cycle}`,
    values: (random) => random.below(1500),
    switches: true,
    unpumped: true,
  },
];

describe('restarts with events in flight', () => {
  before(() => ostwick.stop());
  after(() => reportFigures('restarts', totals));

  cases.forEach((c, index) => {
    test(c.name, async () => {
      const random = generator(seed + index);
      const model = new RestartModel({ ostwick, desktop });
      model.scene();
      for (let cycle = 0; cycle < c.cycles; cycle += 1) {
        model.start(c.callback(cycle));
        const total = c.values(random, cycle);
        for (let done = 0; done < total;) {
          const batch = Math.min(total - done, 1 + random.below(1000));
          model.values(batch);
          done += batch;
          if (c.switches && random.chance(0.3)) model.switchApplication();
        }
        if (c.unpumped) model.values(random.below(50), { pumped: false });
        model.stop();
        // Emitted by no one: the add-on is stopped.
        model.values(1 + random.below(3));
        if (c.waitBetween && random.chance(0.3)) await nextTurn();
        if (c.drainEvery && cycle % c.drainEvery === c.drainEvery - 1) await model.drain();
      }
      await model.drain();

      const departure = model.firstDeparture();
      const misplaced = model.misplaced();
      const { missing, extra } = model.losses();
      totals.cycles += model.cycles;
      totals.values += model.sequence;
      totals.events += model.log.length;
      totals.misplaced += misplaced;
      totals.lost += missing;
      const { live, faults } = await leftAlive({ ostwick, desktop });
      totals.faults += live.length + faults.length + (departure === null ? 0 : 1) + model.reentered;

      assert.equal(model.reentered, 0, 'an event arrived from inside an add-on call');
      assert.equal(departure, null,
        `seed ${seed + index}: ${misplaced} of ${model.expected.length} events out of place, ` +
        `${missing} never arrived, ${extra} not due; first at ${JSON.stringify(departure)}`);
      assert.deepEqual(live, []);
      assert.deepEqual(faults, []);
    });
  });
});
