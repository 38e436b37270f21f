'use strict';
// A host on the simulated desktop, through the public entry points only (dictation-native and
// dictation-native/simulated), as an app's tests run it:
//  1. idle: the host loads the simulated entry point, starts ostwick and waits; the processor
//     time it uses meanwhile, in clock ticks (10 ms), beside the same wait in a bare Node.js;
//  2. a minute at full event rate: the focused field's value changes as fast as the host takes
//     the "value" events; the events per second, and how much the process grows per minute
//     once warm (resident set and V8 heap), which stays flat when nothing keeps a record.
// The package is installed with the build npm install makes (bench/support/builds.js).
// Usage: node bench/simulated_host/run.js [seconds for the long run, default 60]
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { installPackage } = require('../../test/node/support/installed_package');
const builds = require('../support/builds');

const kIdleSeconds = 3;
const kRunSeconds = Number(process.argv[2] ?? 60);
const kWarmSeconds = Math.min(10, kRunSeconds / 6);

const installed = installPackage({ out: builds.measuredOut });
console.log(builds.describe([['the package\'s build', builds.measuredOut]]));
process.on('exit', installed.remove);

// Runs a script in the app's folder and returns what it printed as JSON.
function runHost(name, source) {
  const file = path.join(installed.app, name);
  fs.writeFileSync(file, source);
  const result = spawnSync(process.execPath, ['--expose-gc', file], {
    cwd: installed.app, encoding: 'utf8',
  });
  if (result.status !== 0) throw new Error(`${name} failed: ${result.stderr}`);
  return JSON.parse(result.stdout);
}

const idleSource = (withLayer) => `
const ticks = () => { const u = process.cpuUsage(); return (u.user + u.system) / 10000; };
${withLayer ? `
const desktop = require('dictation-native/simulated');
const { ostwick } = require('dictation-native');
desktop.reset();
const notes = desktop.addApplication({ name: 'Notes' });
notes.focus(notes.addTextField({ value: 'Shopping list:' }), { notify: false });
desktop.setFrontmost(notes);
ostwick.start(() => {});` : ''}
setTimeout(() => {
  const before = ticks();
  setTimeout(() => {
    const used = ticks() - before;
    ${withLayer ? 'ostwick.stop();' : ''}
    console.log(JSON.stringify({ ticks: used }));
  }, ${kIdleSeconds * 1000});
}, 200);
`;

const idle = runHost('idle.js', idleSource(true));
const bare = runHost('bare.js', idleSource(false));
console.log(`idle for ${kIdleSeconds} s with ostwick started: ${idle.ticks.toFixed(1)} ticks ` +
            `(a bare Node.js waiting as long: ${bare.ticks.toFixed(1)})`);

const loadSource = `
const desktop = require('dictation-native/simulated');
const { ostwick } = require('dictation-native');
desktop.reset();
const notes = desktop.addApplication({ name: 'Notes', bundleId: 'com.example.notes' });
const field = notes.addTextField({ value: '' });
notes.focus(field, { notify: false });
desktop.setFrontmost(notes);
const text = 'The quick brown fox jumps over the lazy dog. '.repeat(4);
let events = 0;
let changes = 0;
// One change per event delivered: the host takes events as fast as they come.
ostwick.start(() => {
  events += 1;
  field.value = text + (changes++ % 1000);
});
const sample = () => { global.gc(); const m = process.memoryUsage(); return { rss: m.rss, heap: m.heapUsed }; };
let warm;
let warmEvents;
const started = Date.now();
setTimeout(() => { warm = sample(); warmEvents = events; }, ${kWarmSeconds * 1000});
setTimeout(() => {
  ostwick.stop();
  const end = sample();
  const seconds = (Date.now() - started) / 1000 - ${kWarmSeconds};
  console.log(JSON.stringify({
    seconds, events: events - warmEvents,
    rss: end.rss - warm.rss, heap: end.heap - warm.heap,
  }));
}, ${kRunSeconds * 1000});
`;

const load = runHost('load.js', loadSource);
const perMinute = (bytes) => bytes / load.seconds * 60;
const kib = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;
console.log(`${kRunSeconds} s at full event rate: ${Math.round(load.events / load.seconds)} ` +
            `"value" events/s after ${kWarmSeconds} s of warm-up`);
console.log(`growth per minute once warm: resident ${kib(perMinute(load.rss))}, V8 heap ` +
            `${kib(perMinute(load.heap))} (${(perMinute(load.rss) / (load.events / load.seconds * 60)).toFixed(2)} B per event)`);
