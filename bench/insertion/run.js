'use strict';
// What one insertText costs, method by method, beside the floor: the platform calls that any
// implementation must make for the same insertion, made by C++ alone with no decisions and timed
// in C++ (baseline.cpp). The floor is, for every method, the focused-element lookup (the
// system-wide element's focused application, asked to expose its tree, and its focused element)
// with what the result must be able to refuse (trust, the password-field subrole, secure input),
// the selection and text read before and read back after; and then
//  - accessibility: AXUIElementIsAttributeSettable and the AXSelectedText write;
//  - paste: the permission to post, the pasteboard's snapshot, the marked item written, the
//    current layout asked once, Command-V, the change count and the restore;
//  - keys: the permission to post and the keyboard events (with keyCodes, the layout asked once;
//    the keys themselves are the add-on's, taken from its recorded events before the clock);
//  - auto: the input method asked about, then the accessibility write; for an application that
//    takes the write and ignores it, the write, the read-back that shows nothing changed, and the
//    paste.
// The add-on's side is the JavaScript face's insertText(text, options) awaited, Promise and all.
// It waits with the host's timers only when it must; the waits are counted and printed apart.
// Ratios are add-on over floor per insertion, one per round, printed as their median with the
// rounds' spread (bench/support/figures.js). The calls the add-on makes beyond the floor are
// listed from the simulated desktop's trace.
//
// Which build: the add-on of the build `npm install` makes, beside the floor's module of the test
// build, sharing its simulated desktop (bench/support/builds.js; the run checks it).
//
//   node bench/insertion/run.js        (after npm install and a test build, e.g. npm run bench)
const builds = require('../support/builds');
const { insertText: insertWith } = require('../../lib/insert_text');
const { amount, ratio, sideBySide } = require('../support/figures');
const { collectGarbage } = require('../../test/node/support/collect_garbage');

const control = require(builds.deliverable('simdesktop_control.node'));
const addonPath = builds.deliverable('insertion.node');
const addon = require(addonPath);
// After the control module: the dynamic loader gives it the simulated desktop already loaded.
const baselinePath = builds.testModule('insertion_baseline.node');
const baseline = require(baselinePath);
const insertText = (text, options) => insertWith(() => addon, text, options);

// The insertions' waits on the host's timers: how many and how long, from the call to the turn.
const waits = { count: 0, ms: 0 };
const hostSetTimeout = globalThis.setTimeout;
globalThis.setTimeout = (callback, ms, ...args) => {
  const asked = process.hrtime.bigint();
  waits.count += 1;
  return hostSetTimeout(() => {
    waits.ms += Number(process.hrtime.bigint() - asked) / 1e6;
    callback(...args);
  }, ms);
};

const kPid = 4242;
const kRounds = 7;
// 60 UTF-16 units of dictated prose, one emoji among them.
const kTranscript = 'Send the draft to Maria by Friday and tell her thanks \u{1F44D} ok.';
// What the user copied last: text with its rich form, and an image.
const kUserCopy = [
  { 'public.utf8-plain-text': 'the user\'s copy', 'public.html': '<b>the user\'s copy</b>' },
  { 'public.png': Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]) },
];

function prose(units) {
  const sentence = 'Notes from the meeting, typed and dictated over the week. ';
  return sentence.repeat(Math.ceil(units / sentence.length)).slice(0, units);
}
// Insertions per round, fewer where each waits or reads a large field.
const kFields = [
  { name: 'a field of 4 KiB', text: prose(4 * 1024), insertions: 200, waiting: 3 },
  { name: 'a field of 1 MiB', text: prose(1024 * 1024), insertions: 20, waiting: 3 },
];
const kCases = [
  { name: 'accessibility', options: { method: 'accessibility' }, kind: 'accessibility' },
  { name: 'paste', options: { method: 'paste' }, kind: 'paste' },
  { name: 'keys', options: { method: 'keys' }, kind: 'keys' },
  { name: 'keys, keyCodes: true', options: { method: 'keys', keyCodes: true }, kind: 'keys' },
  { name: 'auto, AppKit-like field', options: {}, kind: 'auto', method: 'accessibility' },
  { name: 'auto, app ignores AX writes', options: {}, kind: 'auto-ignored', method: 'paste',
    app: { ignoresAccessibilityWrites: true } },
];

const asRead = (items) => items.map((item) => Object.fromEntries(
  Object.entries(item).map(([type, data]) => [type, Buffer.from(data)])));

// One application in front, its text field focused with the caret at the end, the user's copy on
// the pasteboard. Recording is off: events are counted, not kept, and calls are not traced. The
// runs of the case before are collected first: each holds its element until then.
async function scene(field, app = {}) {
  await collectGarbage();
  checkNothingLeft();
  control.reset();
  control.setRecording(false);
  control.addApplication({ pid: kPid, name: 'Editor', bundleId: 'com.example.editor', ...app });
  const id = control.addElement(kPid, {
    value: field.text, selectedRange: { range: { location: field.text.length, length: 0 } },
  });
  control.setRole(id, 'AXTextField');
  control.setFocused(kPid, id, { notify: false });
  control.setFrontmost(kPid);
  control.setPasteboard(kUserCopy);
  return id;
}

// The field as it was before the insertion, outside the clock.
function refill(id, field) {
  control.setValue(id, field.text, { notify: false });
  control.setSelectedRange(id, { range: { location: field.text.length, length: 0 } });
}

// What one insertion did: the field, the pasteboard and the manager's history afterwards.
function assertLanded(id, field, history, what) {
  if (control.elementValue(id) !== field.text + kTranscript) {
    throw new Error(`${what}: the transcript did not land once`);
  }
  if (JSON.stringify(control.pasteboard()) !== JSON.stringify(asRead(kUserCopy)) ||
      control.clipboardHistory().length !== history) {
    throw new Error(`${what}: the user's pasteboard is not back as it was`);
  }
}

// The platform calls one side makes, traced, without the releases (the add-on releases the
// element when its run is collected, after the result) and the ids that tell one element or event
// from another.
function traced(insert) {
  control.setRecording(true);
  control.clearCalls();
  control.clearKeyboardEvents();
  const done = insert();
  const finish = () => {
    const calls = control.calls().filter((call) => !call.startsWith('CFRelease'))
      .map((call) => call.replace(/#\d+/g, '#').replace(/ \d+\/(app|\d+) /, ' '));
    const events = control.keyboardEvents();
    control.setRecording(false);
    control.clearKeyboardEvents();
    return { calls, events };
  };
  return done instanceof Promise ? done.then((result) => ({ result, ...finish() })) : finish();
}

// The calls of `more` that `less` does not make, counted: "AXRole ×2".
function beyond(more, less) {
  const counts = new Map();
  for (const call of more) counts.set(call, (counts.get(call) ?? 0) + 1);
  for (const call of less) counts.set(call, (counts.get(call) ?? 0) - 1);
  return [...counts].filter(([, n]) => n > 0).map(([call, n]) => (n > 1 ? `${call} ×${n}` : call));
}

// The setup of one case on one field: the add-on's insertion checked and traced, the floor's
// plan made from the events it posted, and the floor checked and traced on the same scene.
async function prepare(field, one) {
  const id = await scene(field, one.app);
  const history = control.clipboardHistory().length;
  await insertText(kTranscript, one.options);  // the layout's keys are found once, not timed
  refill(id, field);
  waits.count = 0;
  const ours = await traced(() => insertText(kTranscript, one.options));
  const expected = one.method ?? one.options.method;
  if (!ours.result.inserted || !ours.result.verified || ours.result.method !== expected) {
    throw new Error(`${one.name}: ${JSON.stringify(ours.result)}`);
  }
  assertLanded(id, field, history, one.name);
  const checkedWaits = waits.count;
  const strokes = ours.events.filter((event) => event.keyDown)
    .map(({ keyCode, flags, text }) => ({ keyCode, flags, units: text }));
  const plan = baseline.plan({ kind: one.kind, text: kTranscript, strokes });
  refill(id, field);
  const floor = traced(() => baseline.insert(plan));
  assertLanded(id, field, history, `${one.name}, floor`);
  if (JSON.stringify(floor.events) !== JSON.stringify(ours.events)) {
    throw new Error(`${one.name}: the floor posts other events than the add-on`);
  }
  const more = beyond(floor.calls, ours.calls);
  if (more.length > 0) {
    throw new Error(`${one.name}: the floor makes calls that the add-on does not: ${more.join(', ')}`);
  }
  return { id, plan, extra: beyond(ours.calls, floor.calls), checkedWaits };
}

async function addonSide(id, field, one, count) {
  let seconds = 0;
  waits.count = 0;
  waits.ms = 0;
  for (let i = 0; i < count; i += 1) {
    refill(id, field);
    const start = process.hrtime.bigint();
    const result = await insertText(kTranscript, one.options);
    seconds += Number(process.hrtime.bigint() - start) / 1e9;
    if (!result.verified) throw new Error(`${one.name}: ${JSON.stringify(result)}`);
  }
  return { us: seconds / count * 1e6, waits: waits.count / count, waitedUs: waits.ms * 1e3 / count };
}

function floorSide(id, field, plan, count) {
  let seconds = 0;
  for (let i = 0; i < count; i += 1) {
    refill(id, field);
    seconds += baseline.insert(plan);
  }
  return { us: seconds / count * 1e6 };
}

// Both sides release everything they were given, and the stand-in saw no fault. The add-on keeps
// the current layout's input source for the process, with the keys it found on it.
function checkNothingLeft() {
  const left = [...control.liveObjects().filter((object) => !object.startsWith('TISInputSource')),
    ...control.faults()];
  if (left.length !== 0) throw new Error(`the stand-in holds ${left.slice(0, 5).join(', ')}`);
}

async function main() {
  console.log(`insertText of ${kTranscript.length} UTF-16 units with an emoji, per insertion, ` +
    `median of ${kRounds} rounds`);
  console.log(`  ${builds.describe([['add-on', addonPath], ['floor', baselinePath]])}`);
  for (const line of [
    'floor: the platform calls alone, made by C++ with no decisions, what an ideal implementation',
    'must pay: the focused-element lookup with the trust, password-field and secure-input checks,',
    'the selection and text read before and read back after (its length, and the 60 units where',
    'the transcript should be), and for accessibility AXUIElementIsAttributeSettable and the',
    'AXSelectedText write; for paste the pasteboard snapshot, the marked item, the layout asked,',
    'Command-V, the change count and the restore; for keys the events (and the layout asked, with',
    'keyCodes); for auto the input method asked, then the write (ignored: the write, its unchanged',
    'read-back, then the paste). On the stand-in the application edits its text inside CGEventPost,',
    'so the floor of a paste and of keys holds that edit, once per key event; recording is off and',
    'the clipboard manager holds one entry, the user\'s copy, which the transcript never joins.',
  ]) console.log(`  ${line}`);
  const extras = new Map();
  for (const field of kFields) {
    console.log(`  into ${field.name} (${field.insertions} insertions a round, ${field.waiting} ` +
      'where they wait):');
    for (const one of kCases) {
      const { id, plan, extra, checkedWaits } = await prepare(field, one);
      if (!extras.has(one.name)) extras.set(one.name, extra);
      const count = checkedWaits > 0 ? field.waiting : field.insertions;
      const rounds = await sideBySide(kRounds, {
        addon: () => addonSide(id, field, one, count),
        floor: () => floorSide(id, field, plan, count),
      });
      const figures = (side, key) => rounds.map((round) => round[side][key]);
      let line = `    ${one.name.padEnd(28)} add-on ${amount(figures('addon', 'us'), 'µs')}, ` +
        `floor ${amount(figures('floor', 'us'), 'µs')}, ratio ` +
        `${ratio(rounds.map((round) => round.addon.us / round.floor.us))}`;
      const waited = figures('addon', 'waits');
      if (Math.max(...waited) === 0) {
        line += ', no timer waits';
      } else {
        // What is left is the steps' own work and the host's turn after each wait, on a colder
        // processor than a run that never sleeps.
        const working = rounds.map((round) => round.addon.us - round.addon.waitedUs);
        line += `\n${' '.repeat(33)}${Math.max(...waited)} timer waits of ${amount(
          figures('addon', 'waitedUs').map((us) => us / 1e3), 'ms')} in all; without them ` +
          `${amount(working, 'µs')}, ratio ` +
          `${ratio(rounds.map((round, k) => working[k] / round.floor.us))}`;
      }
      console.log(line);
    }
  }
  console.log('  platform calls the add-on makes beyond the floor, per insertion:');
  for (const [name, extra] of extras) {
    console.log(`    ${name.padEnd(28)} ${extra.length === 0 ? 'none' : extra.join(', ')}`);
  }
  await collectGarbage();
  checkNothingLeft();
  control.reset();
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
