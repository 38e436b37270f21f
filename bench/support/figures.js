'use strict';
// Figures measured in rounds side by side, printed as their median with no more digits than the
// rounds' spread allows (spread below): a ratio of 1.23 with a spread of 0.2 prints as
// "1.2 (±0.2)". A share of our time above 100% means that figure cannot resolve our own cost, and
// says so.

const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
// Half the range of the rounds once the highest and the lowest are set aside (with five or
// more): what the next run could give as easily as this one, one outlier either way aside.
function spread(values) {
  const inner = values.length >= 5 ? sorted(values).slice(1, -1) : values;
  return (Math.max(...inner) - Math.min(...inner)) / 2;
}

// Decimals down to the place of the spread's first significant digit, at most `most`: 1.23 with a
// spread of 0.04, 1.2 with one of 0.2.
function decimals(noise, most = 3) {
  if (!(noise > 0)) return most;
  return Math.max(0, Math.min(most, -Math.floor(Math.log10(noise))));
}

// A ratio, one value per round: "1.23 (±0.004)".
function ratio(values) {
  const m = median(values);
  const noise = spread(values);
  return `${m.toFixed(decimals(noise))} (±${Number(noise.toPrecision(1))})`;
}

// An amount, one value per round, with its unit: "3.9 ms (±0.2)".
function amount(values, unit) {
  const m = median(values);
  const noise = spread(values);
  return `${m.toFixed(decimals(noise))} ${unit} (±${Number(noise.toPrecision(1))})`;
}

// Our platform calls' share of our time, one fraction per round; null when above 100% in the
// median, where the figure cannot tell our own cost from the platform's.
function share(fractions) {
  const m = median(fractions);
  if (m >= 1) return null;
  return `${(m * 100).toFixed(decimals(spread(fractions) * 100, 0))}%`;
}

// "our own part ÷ floor": (ours - platform) / floor per round; a sentence instead when the
// platform's part is all of ours or more.
function ownOverFloor(rounds, ours, platform, floor) {
  const fractions = rounds.map((r) => r[platform] / r[ours]);
  if (share(fractions) === null) {
    return `not resolved: our platform calls alone took ${(median(fractions) * 100).toFixed(0)}% ` +
      'of our time, so this run cannot tell our own part';
  }
  return ratio(rounds.map((r) => (r[ours] - r[platform]) / r[floor]));
}

// Runs every side once per round, each side first in turn, so that none always runs on a warmer
// process; `sides` map a name to an (async) function giving that side's figures.
async function sideBySide(rounds, sides) {
  const names = Object.keys(sides);
  const results = [];
  for (let round = 0; round < rounds; round += 1) {
    const result = {};
    for (let k = 0; k < names.length; k += 1) {
      const name = names[(round + k) % names.length];
      result[name] = await sides[name]();
    }
    results.push(result);
  }
  return results;
}

module.exports = { median, spread, ratio, amount, share, ownOverFloor, sideBySide };
