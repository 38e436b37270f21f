'use strict';
// Keyboard synthesis through the whole JavaScript call, beside the same events made and posted
// from C++ in the same process and the same simulated desktop, which counts but keeps nothing.
//
//   node bench/ostwick_keyboard/run.js      (after a build with tests on, e.g. npm test)
//   DICTATION_BUILD_OUT=<build>/out node bench/ostwick_keyboard/run.js
const path = require('node:path');
const { ostwick, desktop } = require('../../test/node/support/desktop');

const out = process.env.DICTATION_BUILD_OUT || path.join(__dirname, '..', '..', 'build', 'out');
const baseline = require(path.join(out, 'ostwick_keyboard_baseline.node'));

const kUnits = 100_000;
const kRuns = 15;
const kChords = 200_000;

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

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

function seconds(run) {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start) / 1e9;
}

desktop.reset();
desktop.setRecording(false);

console.log(`typeText of ${kUnits} UTF-16 units (median of ${kRuns} runs)`);
for (const [name, text] of texts) {
  desktop.clearKeyboardEvents();
  if (!ostwick.typeText(text)) throw new Error('typeText failed');
  const events = desktop.postedEventCount();
  const minimum = 2 * Math.ceil(text.length / 20);

  const viaJs = [];
  const viaCpp = [];
  for (let run = 0; run < kRuns; ++run) {
    viaJs.push(seconds(() => ostwick.typeText(text)));
    viaCpp.push(baseline.postText(text, 1));
  }
  const js = median(viaJs) / events * 1e9;
  const cpp = median(viaCpp) / events * 1e9;
  console.log(`  ${name}: ${events} events posted (20-unit minimum ${minimum}, ` +
    `surrogate mend adds ${events - minimum})`);
  console.log(`    per event: typeText ${js.toFixed(1)} ns, C++ baseline ${cpp.toFixed(1)} ns, ` +
    `ratio ${(js / cpp).toFixed(2)}`);
}

const chordsJs = [];
const chordsCpp = [];
for (let run = 0; run < 5; ++run) {
  chordsJs.push(seconds(() => { for (let i = 0; i < kChords; ++i) ostwick.postKeyChord(9, 1); }));
  chordsCpp.push(baseline.postChords(9, 0x100000, kChords));
}
const perSecondJs = kChords / median(chordsJs);
const perSecondCpp = kChords / median(chordsCpp);
console.log(`postKeyChord(9, 1), ${kChords} calls (median of 5 runs)`);
console.log(`  ${Math.round(perSecondJs)} calls/s, C++ baseline ${Math.round(perSecondCpp)} chords/s, ` +
  `ratio ${(perSecondCpp / perSecondJs).toFixed(2)} (time per call, JavaScript over C++)`);

const leftovers = desktop.liveObjects().length + desktop.faults().length;
if (leftovers !== 0) throw new Error(`the stand-in holds ${leftovers} objects or faults`);
desktop.reset();
