'use strict';
// Event benchmark of the add-on, against the simulated desktop. Every baseline does the same
// platform work as the add-on, side by side in the same run on the same element, so that a
// ratio is the add-on's own cost; the platform's share is measured in the same run too.
//  1. "value" events from the stand-in's notifications to the JavaScript callback, for 100,000
//     changes of 1 KiB text, pumped. The baseline is an observer of its own that copies each
//     value, takes its UTF-16 units and queues them to a bare thread-safe function, whose
//     delivery makes one JavaScript string and calls back ("value", text). The platform's part
//     is that observer reading each value and queuing nothing.
//  2. the C heap held per queued event while JavaScript is busy, for both (goal: at most
//     1.5 KiB for 1 KiB of ASCII).
//  3. getFocusedValue on 1 MiB of ASCII and of non-Latin-1 text, beside the same copy of the
//     value made into one JavaScript string from UTF-8 and from UTF-16; the platform's part is
//     the copy alone.
// Ratios are time per event or per call, add-on over baseline, one per round, and the median is
// printed. Run after a test build: node bench/ostwick_events/run.js (DICTATION_BUILD_OUT picks
// the build's out folder; build/out by default).
const path = require('node:path');
const { setImmediate: nextTurn } = require('node:timers/promises');

const out = process.env.DICTATION_BUILD_OUT || path.join(__dirname, '..', '..', 'build', 'out');
const desktop = require(path.join(out, 'simdesktop_control.node'));
const ostwick = require(path.join(out, 'ostwick.node'));
const baseline = require(path.join(out, 'ostwick_events_baseline.node'));

const kPid = 7;
const kEvents = 100000;
const kRounds = 5;
const kText = 'abcdefghijklmnopqrstuvwxyz012345'.repeat(32); // 1 KiB
const kLargeUnits = 1 << 20;
const kValueCalls = 20;

const now = () => Number(process.hrtime.bigint()) / 1e6; // milliseconds
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percent = (fraction) => `${(fraction * 100).toFixed(0)}%`;

// Text of exactly `units` UTF-16 units made of `piece`, never ending inside a surrogate pair.
function textOf(piece, units) {
  let text = piece.repeat(Math.ceil(units / piece.length)).slice(0, units);
  if (/[\uD800-\uDBFF]$/.test(text)) text = text.slice(0, -1) + 'x';
  return text;
}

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

// The driver's part, before the clock starts: the notifications wait in the stand-in until the
// pump, and their memory is given back during it.
function changeValue(element) {
  for (let i = 0; i < kEvents; i += 1) desktop.setValue(element, kText);
}

// The add-on: one pump of the main run loop turns each notification into a "value" event while
// JavaScript is busy in that pump; then the events are delivered.
async function addonSide(element) {
  const events = counter(kEvents + 1); // start's own "value" comes first
  ostwick.start(events.callback);
  const heapBefore = baseline.heapInUse();
  changeValue(element);
  const start = now();
  desktop.pump();
  const heapQueued = baseline.heapInUse();
  const end = await events.done;
  ostwick.stop();
  await nextTurn();
  return { ms: end - start, bytesPerEvent: (heapQueued - heapBefore) / kEvents };
}

// The least any implementation does: the same notifications, values and delivery.
async function baselineSide(element) {
  const events = counter(kEvents);
  baseline.open(events.callback);
  if (!baseline.watch(true)) throw new Error('the baseline observer could not be set up');
  const heapBefore = baseline.heapInUse();
  changeValue(element);
  const start = now();
  desktop.pump();
  const heapQueued = baseline.heapInUse();
  const end = await events.done;
  baseline.unwatch();
  baseline.close();
  await nextTurn();
  return { ms: end - start, bytesPerEvent: (heapQueued - heapBefore) / kEvents };
}

// The platform's part: the notifications delivered and each value read, nothing queued.
async function platformSide(element) {
  if (!baseline.watch(false)) throw new Error('the reading observer could not be set up');
  changeValue(element);
  const start = now();
  desktop.pump();
  const ms = now() - start;
  if (baseline.unwatch() !== kEvents) throw new Error('the reading observer missed notifications');
  await nextTurn();
  return { ms };
}

async function events(element) {
  const sides = { addon: addonSide, baseline: baselineSide, platform: platformSide };
  const names = Object.keys(sides);
  const rounds = [];
  for (let round = 0; round < kRounds; round += 1) {
    const result = {};
    // Each side goes first in turn, so that none always runs on a warmer process.
    for (let k = 0; k < names.length; k += 1) {
      const name = names[(round + k) % names.length];
      result[name] = await sides[name](element);
    }
    rounds.push(result);
  }
  const pick = (read) => median(rounds.map(read));
  const rate = (side) => pick((r) => kEvents / r[side].ms * 1000);
  console.log(`"value" events, ${kEvents} changes of ${kText.length} bytes, pumped, ` +
    `median of ${kRounds} rounds`);
  console.log(`  add-on:                    ${Math.round(rate('addon'))} events/s`);
  console.log(`  baseline (own observer):   ${Math.round(rate('baseline'))} events/s`);
  console.log(`  platform alone:            ${Math.round(rate('platform'))} events/s` +
    ' (notification and value read)');
  console.log(`  ratio add-on / baseline:   ${pick((r) => r.addon.ms / r.baseline.ms).toFixed(2)}` +
    ' (time per event)');
  console.log(`  platform share: add-on ${percent(pick((r) => r.platform.ms / r.addon.ms))}, ` +
    `baseline ${percent(pick((r) => r.platform.ms / r.baseline.ms))}`);
  console.log('C heap held per queued event while JavaScript is busy ' +
    `(payload ${kText.length} bytes of ASCII; goal at most 1536 bytes for the add-on)`);
  console.log(`  add-on:   ${Math.round(pick((r) => r.addon.bytesPerEvent))} bytes`);
  console.log(`  baseline: ${Math.round(pick((r) => r.baseline.bytesPerEvent))} bytes`);
}

// Milliseconds per call of `read`, over kValueCalls calls.
function perCall(read) {
  const start = now();
  for (let i = 0; i < kValueCalls; i += 1) read();
  return (now() - start) / kValueCalls;
}

function focusedValue(element, name, text) {
  desktop.setValue(element, text, { notify: false });
  const sides = {
    value: () => ostwick.getFocusedValue(),
    utf8: () => baseline.valueUtf8(),
    utf16: () => baseline.valueUtf16(),
  };
  for (const [side, read] of Object.entries(sides)) {
    if (read() !== text) throw new Error(`${side} read the wrong text`);
  }
  const names = Object.keys(sides);
  const rounds = [];
  for (let round = 0; round < kRounds; round += 1) {
    const result = {};
    for (let k = 0; k < names.length; k += 1) {
      const side = names[(round + k) % names.length];
      result[side] = perCall(sides[side]);
    }
    result.copy = baseline.copyNanoseconds(kValueCalls) / 1e6;
    rounds.push(result);
  }
  const pick = (read) => median(rounds.map(read));
  const bytes = Buffer.byteLength(text);
  console.log(`getFocusedValue, ${name}: ${text.length} UTF-16 units (${bytes} bytes of UTF-8), ` +
    `median of ${kRounds} rounds of ${kValueCalls} calls`);
  console.log(`  getFocusedValue:             ${pick((r) => r.value).toFixed(3)} ms`);
  console.log(`  baseline from UTF-8:         ${pick((r) => r.utf8).toFixed(3)} ms, ` +
    `ratio getFocusedValue / it ${pick((r) => r.value / r.utf8).toFixed(2)}`);
  console.log(`  baseline from UTF-16:        ${pick((r) => r.utf16).toFixed(3)} ms, ` +
    `ratio getFocusedValue / it ${pick((r) => r.value / r.utf16).toFixed(2)}`);
  console.log(`  platform alone (the copy):   ${pick((r) => r.copy).toFixed(3)} ms, ` +
    `share: getFocusedValue ${percent(pick((r) => r.copy / r.value))}, ` +
    `UTF-8 ${percent(pick((r) => r.copy / r.utf8))}, UTF-16 ${percent(pick((r) => r.copy / r.utf16))}`);
}

async function main() {
  desktop.reset();
  desktop.setRecording(false);
  desktop.addApplication({ pid: kPid, name: 'Bench' });
  const element = desktop.addElement(kPid, { value: kText });
  desktop.setFocused(kPid, element, { notify: false });
  desktop.setFrontmost(kPid);
  if (!baseline.attach(kPid)) throw new Error('the baseline found no focused element');

  await events(element);

  // While started, getFocusedValue reads the element the add-on follows, as the baselines do.
  ostwick.start(() => {});
  focusedValue(element, 'ASCII', textOf('The quick brown fox jumps over the lazy dog. ', kLargeUnits));
  focusedValue(element, 'non-Latin-1',
    textOf('Быстрая лиса прыгает через ленивую собаку. 敏捷的狐狸跳过了懒狗。 😀 ', kLargeUnits));
  ostwick.stop();
  await nextTurn();

  baseline.detach();
  const leftovers = desktop.liveObjects().length + desktop.faults().length;
  if (leftovers !== 0) throw new Error(`the stand-in holds ${leftovers} objects or faults`);
  desktop.reset();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
