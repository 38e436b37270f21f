'use strict';
// The CPUs a child process can be pinned to, one each, with taskset: on one CPU the threads of a
// child take turns, and a race between an ending worker and the main thread is met far more
// often. Null where taskset does not exist (macOS); children then run unpinned.
const { spawnSync } = require('node:child_process');

function allowedCpus() {
  const result = spawnSync('taskset', ['-cp', String(process.pid)], { encoding: 'utf8' });
  if (result.error || result.status !== 0) return null;
  // "pid 123's current affinity list: 0-3,8,10-11"
  const list = /:\s*([\d,-]+)\s*$/.exec(result.stdout)?.[1];
  if (!list) return null;
  const cpus = [];
  for (const part of list.split(',')) {
    const [first, last = first] = part.split('-').map(Number);
    for (let cpu = first; cpu <= last; cpu += 1) cpus.push(cpu);
  }
  return cpus.length > 0 ? cpus : null;
}

let cached;
function cpus() {
  if (cached === undefined) cached = allowedCpus();
  return cached;
}

// The command and arguments that run `argv` pinned to the index-th allowed CPU, or as it is.
function pinned(index, argv) {
  const list = cpus();
  if (list === null) return argv;
  return ['taskset', '-c', String(list[index % list.length]), ...argv];
}

module.exports = { pinned, cpus };
