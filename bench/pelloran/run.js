'use strict';
// pelloran's benchmark. Prints:
//  1. the processor time (user + system ticks, from /proc/<pid>/stat) that a running, idle
//     watcher uses over 5 seconds, with and without the HID stand-in's channel; the goal is 0;
//  2. the cost per HID value through the whole process, for 1,000,000 values of which one in a
//     thousand is Fn's, beside a baseline linked as pelloran is against the same stand-in, whose
//     callback reads every value through the same getters and does nothing with it. That
//     baseline is the platform's part, so its time over pelloran's is the platform's share; the
//     ratio is pelloran's own cost. Both are measured side by side in this one run, each going
//     first in turn, one ratio per round; the medians are printed.
// pelloran is the program of the build npm install makes, the baseline the test build's
// (bench/support/builds.js); each a process of its own against the same HID stand-in.
// Usage: node bench/pelloran/run.js   (after npm install and a test build, e.g. npm run bench)
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const builds = require('../support/builds');

const pelloran = builds.deliverable('pelloran');
const reader = builds.testModule('pelloran_value_reader');
if (!fs.existsSync(pelloran)) {
  console.error(`missing ${pelloran}: npm install builds it`);
  process.exit(2);
}

const kValues = 1_000_000;
const kRounds = 5;
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
const header = 'hidsim 1\ndevice kb 1:6\nstart\n';

// User plus system ticks of every thread of the process so far.
function cpuTicks(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return Number(fields[11]) + Number(fields[12]);  // utime and stime, fields 14 and 15
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function start(program, channel) {
  const child = spawn(program, [], { stdio: ['pipe', 'pipe', 'inherit', channel ? 'pipe' : 'ignore'] });
  const state = { child, stdout: '', replies: '', waiting: [] };
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (text) => { state.stdout += text; });
  if (channel) {
    child.stdio[3].setEncoding('utf8');
    child.stdio[3].on('data', (text) => {
      state.replies += text;
      let end;
      while ((end = state.replies.indexOf('end\n')) !== -1) {
        state.replies = state.replies.slice(end + 4);
        state.waiting.shift()?.();
      }
    });
  }
  state.send = (text) => child.stdio[3].write(text);
  // Resolves once everything sent before has been handled.
  state.report = () => new Promise((resolve) => {
    state.waiting.push(resolve);
    state.send('report\n');
  });
  state.stop = () => new Promise((resolve) => {
    child.on('close', (code) => resolve(code));
    child.stdin.end();
  });
  return state;
}

async function idleTicks(channel) {
  const watcher = start(pelloran, channel);
  if (channel) watcher.send(header);
  while (!watcher.stdout.includes('{"event":"ready"}\n')) await sleep(10);
  await sleep(500);
  const before = cpuTicks(watcher.child.pid);
  await sleep(5000);
  const used = cpuTicks(watcher.child.pid) - before;
  await watcher.stop();
  return used;
}

function valueStream() {
  const lines = [];
  let fnPressed = false;
  for (let i = 0; i < kValues; i++) {
    if (i % 1000 === 999) {
      fnPressed = !fnPressed;
      lines.push(`value kb 0xff:3 ${fnPressed ? 1 : 0}\n`);
    } else {
      lines.push(`value kb 7:${4 + (i % 26)} ${(i >> 1) & 1}\n`);
    }
  }
  return lines.join('') + 'report\n';
}

// Wall time and processor ticks for one pass of the stream through a program.
async function pass(program, stream) {
  const run = start(program, true);
  run.send(header);
  await run.report();  // set up and open: the timing starts with the first value
  const ticks = cpuTicks(run.child.pid);
  const began = process.hrtime.bigint();
  const done = new Promise((resolve) => run.waiting.push(resolve));
  run.send(stream);
  await done;
  const elapsed = Number(process.hrtime.bigint() - began);
  const used = cpuTicks(run.child.pid) - ticks;
  const code = await run.stop();
  return { elapsed, used, stdout: run.stdout, code };
}

const { median, ratio, share } = require('../support/figures');

async function main() {
  console.log(`pelloran benchmark; pelloran ${builds.relative(pelloran)}, ${builds.measured}; ` +
    `baseline ${builds.relative(reader)}`);
  console.log(`idle for 5 s, with the HID channel:    ${await idleTicks(true)} ticks (goal 0; ${ticksPerSecond} ticks = 1 s)`);
  console.log(`idle for 5 s, without any channel:     ${await idleTicks(false)} ticks (goal 0)`);

  const stream = valueStream();
  const expectedLines = '{"event":"ready"}\n' +
    '{"event":"fnDown"}\n{"event":"fnUp"}\n'.repeat(kValues / 2000);
  const rounds = [];
  for (let round = 0; round < kRounds; round++) {
    const result = {};
    for (const side of round % 2 === 0 ? ['watcher', 'reader'] : ['reader', 'watcher']) {
      result[side] = await pass(side === 'watcher' ? pelloran : reader, stream);
    }
    const w = result.watcher;
    if (w.stdout !== expectedLines || w.code !== 0) throw new Error('pelloran wrote the wrong lines');
    if (result.reader.stdout !== '' || result.reader.code !== 0) throw new Error('the baseline failed');
    rounds.push(result);
  }
  const pick = (read) => median(rounds.map(read));
  const ns = (side) => pick((r) => r[side].elapsed) / kValues;
  const ticks = (side) => pick((r) => r[side].used);
  console.log(`${kValues} values, 1 in 1000 Fn, median of ${kRounds} rounds, side by side:`);
  console.log(`  pelloran through the stand-in:      ${ns('watcher').toFixed(0)} ns per value (${ticks('watcher')} ticks of its processor time)`);
  console.log(`  baseline reading the values alone:  ${ns('reader').toFixed(0)} ns per value (${ticks('reader')} ticks)`);
  // To the digit the rounds' spread allows; a share above 100% cannot resolve pelloran's own cost.
  console.log(`  ratio pelloran / baseline:          ${ratio(rounds.map((r) => r.watcher.elapsed / r.reader.elapsed))}`);
  console.log(`  platform share of pelloran's time:  ${share(rounds.map((r) => r.reader.elapsed / r.watcher.elapsed)) ?? 'over 100%: this run cannot resolve pelloran\'s own cost'}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
