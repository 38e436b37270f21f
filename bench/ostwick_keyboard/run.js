'use strict';
// Keyboard synthesis through the add-on's JavaScript call, beside a baseline that makes the same
// call from JavaScript into a plain Node-API function posting the same events with the least
// work, and beside the same events made and posted by C++ alone (the platform's part: the
// stand-in's create, flags or text, and post), all in one process and one simulated desktop,
// which counts but keeps nothing. Ratios are time per event or per call, add-on over baseline,
// one per run; the median is printed. The add-on is the build npm install makes, the baselines'
// module the test build's, sharing its simulated desktop (bench/support/builds.js).
//
//   node bench/ostwick_keyboard/run.js   (after npm install and a test build, e.g. npm run bench)
const { isDeepStrictEqual } = require('node:util');
const builds = require('../support/builds');

const desktop = require(builds.deliverable('simdesktop_control.node'));
const ostwick = require(builds.deliverable('ostwick.node'));
// After the control module: the dynamic loader gives it the simulated desktop already loaded.
const baselinePath = builds.testModule('ostwick_keyboard_baseline.node');
const baseline = require(baselinePath);

const kUnits = 100_000;
const kRuns = 15;
const kChords = 200_000;
const kChordRuns = 5;
const kCommand = 0x100000; // kCGEventFlagMaskCommand, what modifier bit 1 becomes

// Dictated prose with an emoji now and then, cut to exactly kUnits UTF-16 units (never inside a
// pair), and the same length of plain ASCII. The sentence is 67 units long, prime to 20, so its
// emoji falls on every position of a chunk in turn, the position the mend moves among them.
function prose() {
  const sentence = 'Dictated text arrives as one long string, punctuation and all: \u{1F600}! ';
  let text = '';
  while (text.length < kUnits) text += sentence;
  text = text.slice(0, kUnits);
  return /[\uD800-\uDBFF]$/.test(text) ? text.slice(0, -1) + 'x' : text;
}
const texts = [['ASCII', 'x'.repeat(kUnits)], ['prose with emoji', prose()]];

const { amount, ratio, share } = require('../support/figures');

function seconds(run) {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start) / 1e9;
}

// The events a call posts, as recorded; the baseline must post exactly the add-on's.
function recorded(post) {
  desktop.setRecording(true);
  desktop.clearKeyboardEvents();
  post();
  const events = desktop.keyboardEvents();
  desktop.setRecording(false);
  desktop.clearKeyboardEvents();
  return events;
}

// Runs every side of one run, each first in turn; `sides` map a name to seconds taken.
function sideBySide(runs, sides) {
  const names = Object.keys(sides);
  const results = [];
  for (let run = 0; run < runs; ++run) {
    const result = {};
    for (let k = 0; k < names.length; ++k) {
      const name = names[(run + k) % names.length];
      result[name] = sides[name]();
    }
    results.push(result);
  }
  return results;
}

// Figures to the digit their spread allows (bench/support/figures.js); a platform share above
// 100% says that the run cannot resolve that side's own cost.
function report(results, count, unit) {
  const ns = (side) => amount(results.map((r) => r[side] / count * 1e9), 'ns');
  const platformShare = (side) => share(results.map((r) => r.platform / r[side])) ??
    'over 100%: this run cannot resolve its own cost';
  console.log(`    per ${unit}: add-on ${ns('addon')}, baseline ${ns('baseline')}, ` +
    `platform alone ${ns('platform')}`);
  console.log(`    ratio add-on / baseline ${ratio(results.map((r) => r.addon / r.baseline))}, ` +
    `platform share: add-on ${platformShare('addon')}, baseline ${platformShare('baseline')}`);
}

desktop.reset();
desktop.setRecording(false);

console.log(builds.describe([['ostwick', builds.deliverable('ostwick.node')],
  ['baselines', baselinePath]]));
console.log(`typeText of ${kUnits} UTF-16 units (median of ${kRuns} runs)`);
for (const [name, text] of texts) {
  const sample = text.slice(0, 1000);
  if (!isDeepStrictEqual(recorded(() => baseline.typeText(sample)),
                         recorded(() => ostwick.typeText(sample)))) {
    throw new Error('the baseline posts other events than typeText');
  }
  desktop.clearKeyboardEvents();
  if (!ostwick.typeText(text)) throw new Error('typeText failed');
  const events = desktop.postedEventCount();
  const minimum = 2 * Math.ceil(text.length / 20);

  const results = sideBySide(kRuns, {
    addon: () => seconds(() => ostwick.typeText(text)),
    baseline: () => seconds(() => baseline.typeText(text)),
    platform: () => baseline.postText(text, 1),
  });
  console.log(`  ${name}: ${events} events posted (20-unit minimum ${minimum}, ` +
    `surrogate mend adds ${events - minimum})`);
  report(results, events, 'event');
}

if (!isDeepStrictEqual(recorded(() => baseline.postChord(9, 1)),
                       recorded(() => ostwick.postKeyChord(9, 1)))) {
  throw new Error('the baseline posts other events than postKeyChord');
}
const chords = sideBySide(kChordRuns, {
  addon: () => seconds(() => { for (let i = 0; i < kChords; ++i) ostwick.postKeyChord(9, 1); }),
  baseline: () => seconds(() => { for (let i = 0; i < kChords; ++i) baseline.postChord(9, 1); }),
  platform: () => baseline.postChords(9, kCommand, kChords),
});
console.log(`postKeyChord(9, 1), ${kChords} calls (median of ${kChordRuns} runs)`);
report(chords, kChords, 'call');

const leftovers = desktop.liveObjects().length + desktop.faults().length;
if (leftovers !== 0) throw new Error(`the stand-in holds ${leftovers} objects or faults`);
desktop.reset();
