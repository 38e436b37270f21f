'use strict';
// Event benchmark of the add-on, against the simulated desktop, with its baselines measured
// side by side in the same run:
//  1. "value" events per second from the stand-in's notifications to the JavaScript callback,
//     for 100,000 events of 1 KiB text, beside a bare thread-safe function queuing the same
//     records through the same calls;
//  2. the C heap held per queued event while JavaScript is busy, for both;
//  3. getFocusedValue on a focused element holding 1 MiB of text, beside one UTF-8 conversion
//     of that text in C++.
// Run after a test build: node bench/ostwick_events/run.js (DICTATION_BUILD_OUT picks the
// build's out folder; build/out by default).
const path = require('node:path');
const { setImmediate: nextTurn } = require('node:timers/promises');

const out = process.env.DICTATION_BUILD_OUT || path.join(__dirname, '..', '..', 'build', 'out');
const desktop = require(path.join(out, 'simdesktop_control.node'));
const ostwick = require(path.join(out, 'ostwick.node'));
const baseline = require(path.join(out, 'ostwick_events_baseline.node'));

const kEvents = 100000;
const kRounds = 3;
const kText = 'abcdefghijklmnopqrstuvwxyz012345'.repeat(32); // 1 KiB
const kLargeText = 'The quick brown fox jumps over the lazy dog. '.repeat(23302).slice(0, 1 << 20); // 1 MiB

const now = () => Number(process.hrtime.bigint()) / 1e6; // milliseconds
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// A counting callback and a promise for the moment it has seen `count` events.
function counter(count) {
  let seen = 0;
  let resolve;
  const done = new Promise((r) => { resolve = r; });
  return {
    callback() {
      seen += 1;
      if (seen === count) resolve(now());
    },
    done,
  };
}

function desktopWithText(text) {
  desktop.reset();
  desktop.setRecording(false);
  desktop.addApplication({ pid: 7, name: 'Bench' });
  const element = desktop.addElement(7, { value: text });
  desktop.setFocused(7, element, { notify: false });
  desktop.setFrontmost(7);
  return element;
}

// The figures of one round, from its moments (milliseconds) and heap readings (bytes).
function figures({ start, queued, end, heapBefore, heapQueued }) {
  return {
    perSecond: (kEvents / (end - start)) * 1000,
    queueMs: queued - start,
    deliverMs: end - queued,
    bytesPerEvent: (heapQueued - heapBefore) / kEvents,
  };
}

// The add-on: notifications queued in the stand-in beforehand, then one pump of the main run
// loop turns each into a "value" event while JavaScript is busy in that pump.
async function addonRound() {
  const element = desktopWithText(kText);
  // start's own "value" comes first, queued before the measured part.
  const events = counter(kEvents + 1);
  ostwick.start(events.callback);
  const heapBefore = baseline.heapInUse();
  for (let i = 0; i < kEvents; i += 1) desktop.setValue(element, kText);
  // The notifications are the driver's part: their memory is given back during the pump.
  const start = now();
  desktop.pump();
  const queued = now();
  const heapQueued = baseline.heapInUse();
  const end = await events.done;
  ostwick.stop();
  await nextTurn();
  return figures({ start, queued, end, heapBefore, heapQueued });
}

async function bareRound() {
  const events = counter(kEvents);
  baseline.open(events.callback);
  const heapBefore = baseline.heapInUse();
  const start = now();
  baseline.emit(kEvents, kText);
  const queued = now();
  const heapQueued = baseline.heapInUse();
  const end = await events.done;
  baseline.close();
  await nextTurn();
  return figures({ start, queued, end, heapBefore, heapQueued });
}

function focusedValueRound(iterations) {
  desktopWithText(kLargeText);
  ostwick.start(() => {});
  if (ostwick.getFocusedValue().length !== kLargeText.length) throw new Error('wrong text read');
  const start = now();
  for (let i = 0; i < iterations; i += 1) ostwick.getFocusedValue();
  const perCall = ((now() - start) / iterations) * 1e6; // nanoseconds
  ostwick.stop();
  return perCall;
}

async function main() {
  const addon = [];
  const bare = [];
  for (let round = 0; round < kRounds; round += 1) {
    addon.push(await addonRound());
    bare.push(await bareRound());
  }
  const pick = (rounds, key) => median(rounds.map((r) => r[key]));

  const addonRate = pick(addon, 'perSecond');
  const bareRate = pick(bare, 'perSecond');
  console.log(`"value" events, ${kEvents} of ${kText.length} bytes, median of ${kRounds} rounds`);
  const phases = (rounds) => `queuing ${pick(rounds, 'queueMs').toFixed(1)} ms,` +
    ` delivery ${pick(rounds, 'deliverMs').toFixed(1)} ms`;
  console.log(`  add-on (stand-in notification to callback): ${Math.round(addonRate)} events/s` +
    ` (${phases(addon)})`);
  console.log(`  bare thread-safe function, same calls:       ${Math.round(bareRate)} events/s` +
    ` (${phases(bare)})`);
  console.log(`  ratio add-on / bare: ${(addonRate / bareRate).toFixed(2)}`);

  console.log('C heap held per queued event while JavaScript is busy');
  console.log(`  add-on: ${Math.round(pick(addon, 'bytesPerEvent'))} bytes` +
    ` (payload ${kText.length} bytes)`);
  console.log(`  bare:   ${Math.round(pick(bare, 'bytesPerEvent'))} bytes`);

  const iterations = 50;
  focusedValueRound(5); // warm-up
  const valueNs = median([0, 1, 2].map(() => focusedValueRound(iterations)));
  const convertNs = median([0, 1, 2].map(() => baseline.convertNanoseconds(kLargeText, iterations)));
  console.log(`getFocusedValue on ${kLargeText.length} bytes of text, median of 3 x ${iterations} calls`);
  console.log(`  getFocusedValue:            ${(valueNs / 1e6).toFixed(3)} ms`);
  console.log(`  one UTF-8 conversion (C++): ${(convertNs / 1e6).toFixed(3)} ms`);
  console.log(`  ratio: ${(valueNs / convertNs).toFixed(2)}`);

  desktop.reset();
}

main();
