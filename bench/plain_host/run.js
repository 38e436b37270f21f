'use strict';
// ostwick in a plain host (a Node.js process: nothing runs the main run loop but the add-on's own
// timer), beside an Electron-like host whose main run loop runs as soon as work is queued:
//  1. the delay from a posted notification (a value change of the focused field) to the "value"
//     event's callback, median and max over many, each posted at a random moment of the timer's
//     period;
//  2. idle: the processor time, in clock ticks (10 ms), that a started host uses while it waits,
//     beside the same wait in a bare Node.js, and in one that only runs an empty interval of the
//     timer's period: the share of the host's own wakes.
// The add-on and the control module are those of the build npm install makes
// (bench/support/builds.js).
// Usage: node bench/plain_host/run.js [samples, default 400]
const { spawnSync } = require('node:child_process');
const builds = require('../support/builds');

const kSamples = Number(process.argv[2] ?? 400);
const kIdleSeconds = 3;

// Runs a host in a child of its own and returns what it printed as JSON.
function runHost(source) {
  const result = spawnSync(process.execPath, ['-e', source], { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`the host failed: ${result.stderr}`);
  return JSON.parse(result.stdout);
}

// plain: the add-on's timer turns the main run loop; otherwise the simulated desktop pumps it
// from the host's event loop whenever work is queued, as Electron runs the real one.
const scene = (plain) => `
const desktop = require(${JSON.stringify(builds.deliverable('simdesktop_control.node'))});
const ostwick = require(${JSON.stringify(builds.deliverable('ostwick.node'))});
desktop.reset();
desktop.setRecording(false);
desktop.setApplicationRunning(${!plain});
desktop.setAutoRun(${!plain});
desktop.addApplication({ pid: 7, name: 'Notes', bundleId: 'com.example.notes' });
const field = desktop.addElement(7, { value: '' });
desktop.setFocused(7, field, { notify: false });
desktop.setFrontmost(7);
`;

const delaySource = (plain) => `${scene(plain)}
const { setTimeout: sleep } = require('node:timers/promises');
let heard = null;
ostwick.start((kind) => { if (kind === 'value' && heard) heard(performance.now()); });
(async () => {
  await sleep(50);
  const delays = [];
  for (let i = 0; i < ${kSamples}; i += 1) {
    await sleep(Math.random() * 30);  // a phase uniform over two periods
    const arrived = new Promise((resolve) => { heard = resolve; });
    const posted = performance.now();
    desktop.setValue(field, 'text ' + i);
    delays.push((await arrived) - posted);
    heard = null;
  }
  ostwick.stop();
  console.log(JSON.stringify(delays));
})();
`;

const idleSource = (host) => `
const ticks = () => { const u = process.cpuUsage(); return (u.user + u.system) / 10000; };
${{
    bare: '',
    // What the timer's wakes cost by themselves: an empty interval of the same period.
    interval: 'setInterval(() => {}, 15);',
  }[host] ?? `${scene(host === 'plain')}\nostwick.start(() => {});`}
setTimeout(() => {
  const before = ticks();
  setTimeout(() => {
    const used = ticks() - before;
    console.log(JSON.stringify({ ticks: used }));
    process.exit(0);
  }, ${kIdleSeconds * 1000});
}, 200);
`;

const summary = (delays) => {
  const sorted = [...delays].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(2)} ms, 99th percentile ${at(0.99).toFixed(2)} ms, ` +
         `max ${sorted[sorted.length - 1].toFixed(2)} ms`;
};

console.log(builds.describe([['ostwick', builds.deliverable('ostwick.node')]]));
console.log(`posted value change to its "value" callback, over ${kSamples} changes each:`);
console.log(`  plain host (the add-on's timer):     ${summary(runHost(delaySource(true)))}`);
console.log(`  Electron-like host (woken at once):  ${summary(runHost(delaySource(false)))}`);

const idle = (host) => runHost(idleSource(host)).ticks.toFixed(1);
console.log(`idle for ${kIdleSeconds} s, started, in clock ticks: plain host ${idle('plain')}, ` +
            `Electron-like host ${idle('electron')}; a bare Node.js waiting as long ` +
            `${idle('bare')}, and with an empty 15 ms interval ${idle('interval')}`);
