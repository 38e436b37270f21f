'use strict';
// One case of the typing benchmark (run.js), in a plain Node.js host of its own so that its peak
// resident set is its own: nothing runs the main run loop but ostwick's own timer. Sets up a
// focused text field of 1 MiB of ASCII with the caret at its end, starts ostwick (or, for the
// typing alone, only loads it), types 8,000 characters with typeText, lets the events drain and
// prints what it counted as JSON:
//  - the "value" events delivered and their text's length in all;
//  - the reads of the field's value, counted in the simulated desktop's call trace, which is
//    taken and cleared at every tick of the add-on's timer so that it stays small;
//  - the passes of the main run loop that had changes to take: the ticks of the add-on's timer
//    (found by wrapping the host's setInterval, which it calls), each one turn of the main run
//    loop, with typing posted since the tick before. Nothing else changes the field, so an
//    implementation needs one read and one event for each, and no more;
//  - the passes that read the value, and the most reads that one pass made;
//  - the rise of the peak resident set (VmHWM, reset through /proc/self/clear_refs once set up)
//    over the resident set at that moment; without /proc, of the peak of the resource usage.
// The floor is measured too (`floor`): ostwick loaded, not started, and a timer of the same
// interval that, in each pass with typing posted since the one before, reads the field once with
// getFocusedValue and drops the string, as a host drops each event's text: what one read and one
// event per pass cost in memory, the JavaScript garbage that waits for V8 included.
// Usage: node host.js <build out folder> started|floor|alone burst|paced
const fs = require('node:fs');
const path = require('node:path');
const v8 = require('node:v8');
const vm = require('node:vm');
const { setTimeout: sleep } = require('node:timers/promises');

const [out, mode, pacing] = process.argv.slice(2);
const kPid = 7;
const kFieldUnits = 1024 * 1024;
const kTypedUnits = 8000;
const kChunkUnits = 20;  // what typeText puts in one key event
const kQuietMs = 300;    // no event for this long after the typing: drained
const kMostMs = 60000;

v8.setFlagsFromString('--expose-gc');
const gc = vm.runInNewContext('gc');

const fresh = () => ({
  events: 0, units: 0, otherEvents: 0, reads: 0, passes: 0, ticks: 0, readingPasses: 0,
  mostReadsInAPass: 0,
});
let counts = fresh();
let lastValue = 0;
let lastEventAt = 0;
let changedSinceTick = false;

const desktop = require(path.join(out, 'simdesktop_control.node'));
const ostwick = require(path.join(out, 'ostwick.node'));

function takeTrace() {
  for (const call of desktop.calls()) {
    if (/^AXUIElementCopyAttributeValue \S+ AXValue$/.test(call)) counts.reads += 1;
  }
  desktop.clearCalls();
  desktop.clearKeyboardEvents();
}

// The add-on's timer, wrapped to count its ticks; the calls it makes are counted after it.
const hostSetInterval = globalThis.setInterval;
globalThis.setInterval = function setInterval(callback, ms, ...rest) {
  return hostSetInterval(function tick(...args) {
    counts.ticks += 1;
    if (changedSinceTick) counts.passes += 1;
    changedSinceTick = false;
    takeTrace();
    const readsBefore = counts.reads;
    const result = callback.apply(this, args);
    takeTrace();
    const reads = counts.reads - readsBefore;
    if (reads > 0) counts.readingPasses += 1;
    counts.mostReadsInAPass = Math.max(counts.mostReadsInAPass, reads);
    return result;
  }, ms, ...rest);
};

// The resident set and its peak, in bytes, from /proc; where there is none, the peak of the
// resource usage for both, which cannot be reset.
function residentSet() {
  try {
    const text = fs.readFileSync('/proc/self/status', 'utf8');
    const field = (name) => Number(text.match(new RegExp(`${name}:\\s+(\\d+)`))[1]) * 1024;
    return { now: field('VmRSS'), peak: field('VmHWM') };
  } catch {
    const peak = process.resourceUsage().maxRSS * 1024;
    return { now: peak, peak };
  }
}

function prose(units) {
  const sentence = 'Dictated words arrive in the field, one chunk of keys after another. ';
  return sentence.repeat(Math.ceil(units / sentence.length)).slice(0, units);
}

async function main() {
  desktop.reset();
  desktop.setApplicationRunning(false);
  desktop.setAutoRun(false);
  desktop.addApplication({ pid: kPid, name: 'Notes', bundleId: 'com.example.notes' });
  const field = desktop.addElement(kPid, {
    value: prose(kFieldUnits), selectedRange: { range: { location: kFieldUnits, length: 0 } },
  });
  desktop.setRole(field, 'AXTextField');
  desktop.setFocused(kPid, field, { notify: false });
  desktop.setFrontmost(kPid);
  desktop.setRecording(true);
  const typed = prose(kTypedUnits);

  if (mode === 'started') {
    ostwick.start((kind, payload) => {
      lastEventAt = performance.now();
      if (kind !== 'value') {
        counts.otherEvents += 1;
        return;
      }
      counts.events += 1;
      counts.units += payload.length;
      lastValue = payload.length;
    });
  }
  let floorTimer = null;
  let floorPending = false;
  if (mode === 'floor') {
    floorTimer = setInterval(() => {
      if (!floorPending) return;
      floorPending = false;
      const text = ostwick.getFocusedValue();
      lastEventAt = performance.now();
      counts.events += 1;
      counts.units += text.length;
      lastValue = text.length;
    }, 15);
  }
  // Start's own read and event, and whatever setting up left, are not counted.
  await sleep(100);
  takeTrace();
  counts = fresh();
  gc();
  await sleep(50);
  gc();

  let peakReset = true;
  try {
    fs.writeFileSync('/proc/self/clear_refs', '5');
  } catch {
    peakReset = false;  // the peak then covers the setting up too
  }
  const rssBefore = residentSet().now;
  const started = performance.now();
  if (pacing === 'burst') {
    if (!ostwick.typeText(typed)) throw new Error('typeText failed');
    changedSinceTick = true;
    floorPending = true;
  } else {
    for (let at = 0; at < typed.length; at += kChunkUnits) {
      if (!ostwick.typeText(typed.slice(at, at + kChunkUnits))) throw new Error('typeText failed');
      changedSinceTick = true;
      floorPending = true;
      await sleep(1);
    }
  }
  const typedMs = performance.now() - started;
  const finalLength = kFieldUnits + kTypedUnits;
  if (desktop.elementValue(field).length !== finalLength) throw new Error('the typing did not land');
  lastEventAt = performance.now();
  for (;;) {
    await sleep(50);
    const quiet = performance.now() - lastEventAt >= kQuietMs;
    if (quiet && (mode === 'alone' || lastValue === finalLength)) break;
    if (performance.now() - started > kMostMs) break;
  }
  const drainedMs = performance.now() - started;
  const { peak } = residentSet();
  if (mode === 'started') ostwick.stop();
  if (floorTimer !== null) clearInterval(floorTimer);
  takeTrace();
  console.log(JSON.stringify({
    ...counts, typedMs, drainedMs, peakRise: peak - rssBefore, peakReset,
    fieldBytes: finalLength, latest: lastValue === finalLength,
  }));
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
