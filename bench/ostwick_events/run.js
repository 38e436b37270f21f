'use strict';
// Event and getFocusedValue benchmark of the add-on, against the simulated desktop. For each hot
// path it prints, measured side by side in the same run on the same element:
//  - our time;
//  - our platform calls alone: the same notifications, the messaging timeout each notification's
//    element gets, and the reads of the value, nothing queued; what the add-on keeps of a large
//    text (its immutable copy) is kept as long and its pages read, so that the faults of that
//    fresh storage are paid in this figure and not counted as ours;
//  - the floor, what an ideal implementation pays beyond those calls: for events, a bare
//    thread-safe function round trip with the kind string and the payload's string made from the
//    platform string's own storage (from 128 KiB an external string over it, which keeps the
//    platform string; below, V8's one copy); for getFocusedValue, that string alone;
//  - the headline "our own part ÷ floor", (ours - our platform calls) / floor;
//  - fair baselines beside it, which make the same platform calls and deliver as the floor does:
//    an observer of its own, and the plain read of the value;
//  - the C heap held per queued 1 KiB event while JavaScript is busy (the heap walk is kept out
//    of the timed window);
//  - the cost per byte of a string made by copy and of an external string, by size: the step
//    that decides from which size the add-on hands texts over as external strings.
// Each figure is the median of the rounds with its spread (bench/support/figures.js), printed
// with no more digits than that spread allows. Ours is the add-on of the build npm install makes;
// the baselines' module is the test build's, sharing its simulated desktop
// (bench/support/builds.js). With `npm run bench -- --against <commit>` that commit's add-on is
// measured beside ours in the same process, named by its short hash.
//   node bench/ostwick_events/run.js   (after npm install and a test build, e.g. npm run bench)
const { setImmediate: nextTurn } = require('node:timers/promises');
const { median, ratio, amount, share, ownOverFloor, sideBySide } = require('../support/figures');
const builds = require('../support/builds');
const { collectGarbage } = require('../../test/node/support/collect_garbage');

const ostwickPath = builds.deliverable('ostwick.node');
const desktop = require(builds.deliverable('simdesktop_control.node'));
const ostwick = require(ostwickPath);
// Loaded after the control module, so that they link the same simulated desktop.
const baselinePath = builds.testModule('ostwick_events_baseline.node');
const baseline = require(baselinePath);
const againstPath = builds.against && builds.deliverable('ostwick.node', builds.against.out);
const against = againstPath ? require(againstPath) : null;
const before = builds.against ? `before (${builds.against.commit})` : null;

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
const isAscii = (text) => !/[^\x00-\x7f]/.test(text);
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

// The floor: the same payloads, each a reference to the prepared platform string taken before
// the clock (what a read hands over), delivered through a bare round trip.
async function floorSide(count) {
  baseline.reference(count);
  const events = counter(count);
  baseline.open(events.callback);
  const start = now();
  baseline.floor();
  const end = await events.done;
  baseline.close();
  await nextTurn();
  return { ms: end - start };
}

// The commit measured against, beside ours in this run: its time, ours over it, and our own part
// over its own part.
function printAgainst(rounds, time) {
  console.log(`  ${`${before}:`.padEnd(27)}${time('before')}, ours ÷ ${before} ` +
    `${ratio(rounds.map((r) => r.ours / r.before))}, its own part ÷ floor ` +
    `${ownOverFloor(rounds, 'before', 'platform', 'floor')}, our own part ÷ its own part ` +
    `${ownOverFloor(rounds.map((r) => ({ ...r, own: r.before - r.platform })), 'ours', 'platform', 'own')}`);
}

async function events(element, { name, text, count, heap, kind = 'ASCII' }) {
  const sides = {
    ours: () => addonSide(ostwick, element, text, count),
    platform: () => platformSide(element, text, count),
    floor: () => floorSide(count),
    baseline: () => baselineSide(element, text, count),
  };
  if (against) sides.before = () => addonSide(against, element, text, count);
  baseline.prepare(text);
  const rounds = await sideBySide(kRounds, sides);
  baseline.unprepare();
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
  console.log(`  floor:                     ${time('floor')} (bare round trip, kind string, ` +
    `payload ${large ? 'as an external string over the platform string\'s storage'
      : 'copied once from the platform string\'s storage'})`);
  console.log(`  our own part ÷ floor:      ${ownOverFloor(ms, 'ours', 'platform', 'floor')}`);
  console.log(`  fair baseline:             ${time('baseline')} (own observer, same reads and ` +
    'keeps, delivered as the floor), ours ÷ it ' +
    `${ratio(ms.map((r) => r.ours / r.baseline))}, its own part ÷ floor ` +
    `${ownOverFloor(ms, 'baseline', 'platform', 'floor')}`);
  if (against) printAgainst(ms, time);
  if (!heap) return;
  const bytes = (side) => `${Math.round(median(rounds.map((r) => r[side].heap)))} B`;
  console.log(`  C heap held per queued event while JavaScript is busy: ours ${bytes('ours')}, ` +
    `fair baseline ${bytes('baseline')} (the platform string it holds)` +
    (against ? `, ${before} ${bytes('before')}` : ''));
}

// Milliseconds per call of `read`, over `calls` calls.
function perCall(read, calls) {
  const start = now();
  for (let i = 0; i < calls; i += 1) read();
  return (now() - start) / calls;
}

function focusedValue(element, { name, text, calls }) {
  desktop.setValue(element, text, { notify: false });
  baseline.prepare(text);
  // The platform keeps ASCII text in eight bits and any other in UTF-16 (CFString.c).
  const ascii = isAscii(text);
  const bytes = ascii ? text.length : text.length * 2;
  const reads = { ours: () => ostwick.getFocusedValue(), plain: () => baseline.valuePlain() };
  if (against) reads.before = () => against.getFocusedValue();
  for (const [side, read] of Object.entries(reads)) {
    if (read() !== text) throw new Error(`${side} read the wrong text`);
  }
  const sides = {};
  for (const [side, read] of Object.entries(reads)) sides[side] = () => perCall(read, calls);
  sides.platform = () => baseline.readNanoseconds(calls) / 1e6;
  sides.floor = () => {
    baseline.reference(calls);
    return baseline.valueNanoseconds() / 1e6;
  };
  return sideBySide(kRounds, sides).then((rounds) => {
    baseline.unprepare();
    const time = (side) => amount(rounds.map((r) => r[side]), 'ms');
    const form = ascii ? 'Latin-1' : 'UTF-16';
    console.log(`getFocusedValue, ${name}: ${text.length} UTF-16 units, kept by the platform as ` +
      `${bytes} bytes of ${form}, median of ${kRounds} rounds of ${calls} calls (± their spread)`);
    console.log(`  ours:                      ${time('ours')}`);
    console.log(`  our platform calls alone:  ${time('platform')}, share of ours ` +
      `${share(rounds.map((r) => r.platform / r.ours)) ?? 'over 100%: this run cannot resolve our cost'}`);
    console.log(`  floor:                     ${time('floor')} (an external ${form} string over ` +
      'the platform string\'s storage)');
    console.log(`  our own part ÷ floor:      ${ownOverFloor(rounds, 'ours', 'platform', 'floor')}`);
    console.log(`  plain path:                ${time('plain')} (same reads and keeps, made as the ` +
      `floor, no checks), ours ÷ it ${ratio(rounds.map((r) => r.ours / r.plain))}`);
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
  console.log(builds.describe([['ours', ostwickPath], ['control', builds.deliverable(
    'simdesktop_control.node')], ['floors and baselines', baselinePath],
  ...(against ? [[before, againstPath]] : [])]));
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
  baseline.unprepare();

  baseline.detach();
  // The external strings keep their platform strings until V8 collects them.
  await collectGarbage();
  const leftovers = desktop.liveObjects().length + desktop.faults().length;
  if (leftovers !== 0) throw new Error(`the stand-in holds ${leftovers} objects or faults`);
  desktop.reset();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
