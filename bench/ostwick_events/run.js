'use strict';
// Event and getFocusedValue benchmark of the add-on, against the simulated desktop. For each hot
// path it prints, measured side by side in the same run on the same element:
//  - our time;
//  - our platform calls alone: the same notifications, the messaging timeout each notification's
//    element gets, and the reads of the value, nothing queued;
//  - the physical floor: for events, a bare thread-safe function round trip with the kind
//    string, the payload's string in its form and one copy of the payload; for getFocusedValue,
//    the string made in its form from the same bytes;
//  - the headline "our own part ÷ floor", (ours - our platform calls) / floor;
//  - fair baselines beside it, which make the same platform calls and copy what we copy: an
//    observer of its own queuing each value in its form to a bare thread-safe function, and the
//    plain read of the value into a string of its form;
//  - the C heap held per queued 1 KiB event while JavaScript is busy (the heap walk is kept out
//    of the timed window);
//  - the cost per byte of a string made by copy and of an external string, by size: the step
//    that decides from which size the add-on hands texts over as external strings.
// Each figure is the median of the rounds with its spread (bench/support/figures.js), printed with no
// more digits than that spread allows. OSTWICK_BENCH_AGAINST=<another ostwick.node> (for
// example main's build) adds that build's figures beside ours, loaded into the same process.
// Run after a test build: node bench/ostwick_events/run.js (DICTATION_BUILD_OUT picks the build's
// out folder; build/out by default).
const path = require('node:path');
const { setImmediate: nextTurn } = require('node:timers/promises');
const { median, ratio, amount, share, ownOverFloor, sideBySide } = require('../support/figures');

const out = process.env.DICTATION_BUILD_OUT || path.join(__dirname, '..', '..', 'build', 'out');
const desktop = require(path.join(out, 'simdesktop_control.node'));
const ostwick = require(path.join(out, 'ostwick.node'));
const baseline = require(path.join(out, 'ostwick_events_baseline.node'));
// Loaded after the control module, so that it links the same simulated desktop.
const against = process.env.OSTWICK_BENCH_AGAINST ? require(path.resolve(process.env.OSTWICK_BENCH_AGAINST)) : null;

const kPid = 7;
const kRounds = 5;
const KiB = 1024;
const MiB = 1024 * KiB;

const now = () => Number(process.hrtime.bigint()) / 1e6; // milliseconds

// Text of exactly `units` UTF-16 units made of `piece`, never ending inside a surrogate pair.
function textOf(piece, units) {
  let text = piece.repeat(Math.ceil(units / piece.length)).slice(0, units);
  if (/[\uD800-\uDBFF]$/.test(text)) text = text.slice(0, -1) + 'x';
  return text;
}
const kAscii = 'The quick brown fox jumps over the lazy dog. ';
// Latin-1 beyond ASCII, which the platform keeps in UTF-16 (only ASCII text is kept in eight
// bits), so that the add-on narrows it to Latin-1 itself.
const kLatin1 = 'Déçu, l\'âme plutôt naïve, Louÿs rêva d\'un canoë au delà des îles. ';
const kBeyondLatin1 = 'Быстрая лиса прыгает через ленивую собаку. 敏捷的狐狸跳过了懒狗。 😀 ';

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

// The heap held while the events wait, and how long the walk took, to take out of the time.
function heapWalk() {
  const start = now();
  const bytes = baseline.heapInUse();
  return { bytes, ms: now() - start };
}

// The driver's part, before the clock starts: the notifications wait in the stand-in until the
// pump, each reading the element's value as it is then.
function changeValue(element, text, count) {
  for (let i = 0; i < count; i += 1) desktop.setValue(element, text);
}

// An add-on: one pump of the main run loop turns each notification into a "value" event while
// JavaScript is busy in that pump; then the events are delivered.
async function addonSide(addon, element, text, count) {
  const events = counter(count + 1); // start's own "value" comes first
  addon.start(events.callback);
  const before = heapWalk();
  changeValue(element, text, count);
  const start = now();
  desktop.pump();
  const queued = heapWalk();
  const end = await events.done;
  addon.stop();
  await nextTurn();
  return { ms: end - start - queued.ms, heap: (queued.bytes - before.bytes) / count };
}

// The fair baseline: an observer of its own, the same reads and one copy, a bare channel.
async function baselineSide(element, text, count) {
  const events = counter(count);
  baseline.open(events.callback);
  if (!baseline.watch(true)) throw new Error('the baseline observer could not be set up');
  const before = heapWalk();
  changeValue(element, text, count);
  const start = now();
  desktop.pump();
  const queued = heapWalk();
  const end = await events.done;
  baseline.unwatch();
  baseline.close();
  await nextTurn();
  return { ms: end - start - queued.ms, heap: (queued.bytes - before.bytes) / count };
}

// Our platform calls alone: the notifications delivered and each value read, nothing queued.
async function platformSide(element, text, count) {
  if (!baseline.watch(false)) throw new Error('the reading observer could not be set up');
  changeValue(element, text, count);
  const start = now();
  desktop.pump();
  const ms = now() - start;
  if (baseline.unwatch() !== count) throw new Error('the reading observer missed notifications');
  await nextTurn();
  return { ms };
}

// The floor: the same payloads, each copied once and sent through a bare round trip.
async function floorSide(text, count) {
  baseline.prepare(text);
  const events = counter(count);
  baseline.open(events.callback);
  const before = heapWalk();
  const start = now();
  baseline.floor(count);
  const queued = heapWalk();
  const end = await events.done;
  baseline.close();
  await nextTurn();
  return { ms: end - start - queued.ms, heap: (queued.bytes - before.bytes) / count };
}

// The other build beside ours: its time, ours over it, and our own part over its own part.
function printAgainst(rounds, time) {
  console.log(`  the other build:           ${time('today')}, ours ÷ it ` +
    `${ratio(rounds.map((r) => r.ours / r.today))}, its own part ÷ floor ` +
    `${ownOverFloor(rounds, 'today', 'platform', 'floor')}, our own part ÷ its own part ` +
    `${ownOverFloor(rounds.map((r) => ({ ...r, own: r.today - r.platform })), 'ours', 'platform', 'own')}`);
}

async function events(element, { name, text, count, heap, kind = 'ASCII' }) {
  const sides = {
    ours: () => addonSide(ostwick, element, text, count),
    platform: () => platformSide(element, text, count),
    floor: () => floorSide(text, count),
    baseline: () => baselineSide(element, text, count),
  };
  if (against) sides.today = () => addonSide(against, element, text, count);
  const rounds = await sideBySide(kRounds, sides);
  const ms = rounds.map((r) => Object.fromEntries(Object.entries(r).map(([k, v]) => [k, v.ms])));
  const large = text.length >= MiB;
  // Per event for small payloads, per byte for large ones.
  const unit = large ? 'ns per byte' : 'µs per event';
  const scale = large ? 1e6 / text.length / count : 1e3 / count;
  const time = (side) => amount(ms.map((r) => r[side] * scale), unit);
  console.log(`"value" events of ${name} of ${kind}, ${count} per round, pumped, ` +
    `median of ${kRounds} rounds (± their spread)`);
  console.log(`  ours:                      ${time('ours')}`);
  console.log(`  our platform calls alone:  ${time('platform')}, share of ours ` +
    `${share(ms.map((r) => r.platform / r.ours)) ?? 'over 100%: this run cannot resolve our cost'}`);
  console.log(`  floor:                     ${time('floor')} ` +
    '(bare round trip, kind and payload strings, one copy)');
  console.log(`  our own part ÷ floor:      ${ownOverFloor(ms, 'ours', 'platform', 'floor')}`);
  console.log(`  fair baseline:             ${time('baseline')} (own observer, same reads and ` +
    `copy), ours ÷ it ${ratio(ms.map((r) => r.ours / r.baseline))}, its own part ÷ floor ` +
    `${ownOverFloor(ms, 'baseline', 'platform', 'floor')}`);
  if (against) printAgainst(ms, time);
  if (!heap) return;
  const bytes = (side) => `${Math.round(median(rounds.map((r) => r[side].heap)))} B`;
  console.log(`  C heap held per queued event while JavaScript is busy: ours ${bytes('ours')}, ` +
    `floor ${bytes('floor')}, fair baseline ${bytes('baseline')}` +
    (against ? `, the other build ${bytes('today')}` : ''));
}

// Milliseconds per call of `read`, over `calls` calls.
function perCall(read, calls) {
  const start = now();
  for (let i = 0; i < calls; i += 1) read();
  return (now() - start) / calls;
}

function focusedValue(element, { name, text, calls }) {
  desktop.setValue(element, text, { notify: false });
  const latin1 = baseline.prepare(text);
  const bytes = latin1 ? text.length : text.length * 2;
  const reads = { ours: () => ostwick.getFocusedValue(), plain: () => baseline.valuePlain() };
  if (against) reads.today = () => against.getFocusedValue();
  for (const [side, read] of Object.entries(reads)) {
    if (read() !== text) throw new Error(`${side} read the wrong text`);
  }
  const sides = {};
  for (const [side, read] of Object.entries(reads)) sides[side] = () => perCall(read, calls);
  sides.platform = () => baseline.readNanoseconds(calls) / 1e6;
  sides.floor = () => baseline.stringNanoseconds(bytes, false, calls) / 1e6;
  return sideBySide(kRounds, sides).then((rounds) => {
    const time = (side) => amount(rounds.map((r) => r[side]), 'ms');
    const form = latin1 ? 'Latin-1' : 'UTF-16';
    console.log(`getFocusedValue, ${name}: ${text.length} UTF-16 units, kept as ${bytes} bytes of ` +
      `${form}, median of ${kRounds} rounds of ${calls} calls (± their spread)`);
    console.log(`  ours:                      ${time('ours')}`);
    console.log(`  our platform calls alone:  ${time('platform')}, share of ours ` +
      `${share(rounds.map((r) => r.platform / r.ours)) ?? 'over 100%: this run cannot resolve our cost'}`);
    console.log(`  floor:                     ${time('floor')} (the ${form} string made from the ` +
      'same bytes)');
    console.log(`  our own part ÷ floor:      ${ownOverFloor(rounds, 'ours', 'platform', 'floor')}`);
    console.log(`  plain ${form} path:${' '.repeat(latin1 ? 7 : 8)}${time('plain')} (same reads, ` +
      `no checks), ours ÷ it ${ratio(rounds.map((r) => r.ours / r.plain))}`);
    if (against) printAgainst(rounds, time);
  });
}

// Where external strings start to pay: ns per byte of a string made by copy and of one copy
// handed over as an external string, each let go at once, by size and form.
async function stringStep() {
  const sizes = [32, 64, 96, 112, 128, 192, 256, 1024, 4096, 16384].map((k) => k * KiB);
  const kBytesPerMeasure = 64 * MiB;
  for (const [form, piece] of [['Latin-1', kAscii], ['UTF-16', kBeyondLatin1]]) {
    const latin1 = baseline.prepare(textOf(piece, Math.max(...sizes)));
    if (latin1 !== (form === 'Latin-1')) throw new Error(`the ${form} text is not ${form}`);
    if (baseline.stringNanoseconds(sizes[0], true, 1) === undefined) {
      console.log(`strings in ${form}: the host makes no external strings`);
      continue;
    }
    const sides = {};
    for (const size of sizes) {
      const iterations = Math.max(4, Math.round(kBytesPerMeasure / size));
      sides[`copy ${size}`] = () => baseline.stringNanoseconds(size, false, iterations) / size;
      sides[`external ${size}`] = () => baseline.stringNanoseconds(size, true, iterations) / size;
    }
    const rounds = await sideBySide(kRounds, sides);
    console.log(`strings in ${form}, ns per byte, made by copy | one copy as an external string, ` +
      `median of ${kRounds} rounds`);
    let pays = null;
    for (const size of sizes) {
      const copy = rounds.map((r) => r[`copy ${size}`]);
      const external = rounds.map((r) => r[`external ${size}`]);
      const cheaper = median(external) < median(copy);
      if (!cheaper) pays = null;
      else if (pays === null) pays = size;
      console.log(`  ${String(size / KiB).padStart(5)} KiB: ${amount(copy, '|')} ` +
        `${amount(external, '')}`);
    }
    console.log(`  external strings pay from ${pays === null ? 'no size measured' : `${pays / KiB} KiB`}`);
  }
}

async function main() {
  desktop.reset();
  desktop.setRecording(false);
  desktop.addApplication({ pid: kPid, name: 'Bench' });
  const element = desktop.addElement(kPid, { value: 'x' });
  desktop.setFocused(kPid, element, { notify: false });
  desktop.setFrontmost(kPid);
  if (!baseline.attach(kPid)) throw new Error('the baseline found no focused element');

  await events(element, { name: '1 KiB', text: textOf(kAscii, KiB), count: 100000, heap: true });
  await events(element, { name: '1 MiB', text: textOf(kAscii, MiB), count: 64 });
  await events(element, { name: '16 MiB', text: textOf(kAscii, 16 * MiB), count: 6 });
  await events(element, {
    name: '1 MiB', text: textOf(kLatin1, MiB), count: 64, kind: 'Latin-1 beyond ASCII',
  });

  // While started, getFocusedValue reads the element the add-on follows, as the baselines do.
  ostwick.start(() => {});
  if (against) against.start(() => {});
  for (const [name, piece, units, calls] of [
    ['ASCII, 1 MiB', kAscii, MiB, 20],
    ['Latin-1 beyond ASCII, 1 MiB', kLatin1, MiB, 20],
    ['beyond Latin-1, 1 MiB', kBeyondLatin1, MiB, 20],
    ['ASCII, 16 MiB', kAscii, 16 * MiB, 4],
    ['Latin-1 beyond ASCII, 16 MiB', kLatin1, 16 * MiB, 4],
    ['beyond Latin-1, 16 MiB', kBeyondLatin1, 16 * MiB, 4],
  ]) {
    await focusedValue(element, { name, text: textOf(piece, units), calls });
  }
  ostwick.stop();
  if (against) against.stop();
  await nextTurn();

  await stringStep();

  baseline.detach();
  const leftovers = desktop.liveObjects().length + desktop.faults().length;
  if (leftovers !== 0) throw new Error(`the stand-in holds ${leftovers} objects or faults`);
  desktop.reset();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
