'use strict';
// A seeded generator, so that a failing stress run can be made again: each run prints its seed,
// and STRESS_SEED repeats it.
function seedOf(text) {
  if (text !== undefined && text !== '') return Number(text) >>> 0;
  return (Date.now() ^ (process.pid << 16)) >>> 0;
}

// mulberry32: small, fast and good enough to pick cases.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    below: (n) => Math.floor(next() * n),
    pick: (list) => list[Math.floor(next() * list.length)],
    chance: (p) => next() < p,
  };
}

module.exports = { seedOf, generator };
