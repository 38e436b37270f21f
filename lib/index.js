'use strict';
// The package's JavaScript face: the add-on ostwick and the Fn key watcher pelloran, both from
// the build that `npm install` made.
const path = require('node:path');
const { spawn } = require('node:child_process');
const readline = require('node:readline');

const out = path.join(__dirname, '..', 'build', 'out');

// The add-on, loaded on first use so that a host that only watches Fn never loads it.
let addon;
function ostwick() {
  if (addon === undefined) addon = require(path.join(out, 'ostwick.node'));
  return addon;
}

const pelloranPath = path.join(out, 'pelloran');

// Starts pelloran with pipes on its standard input and output and calls onEvent(event, line)
// for each line it writes ("ready", "fnDown", "fnUp", "error"). stop() closes its standard input,
// which ends it with status 0.
function startFnWatcher(onEvent, { onExit } = {}) {
  const child = spawn(pelloranPath, [], { stdio: ['pipe', 'pipe', 'ignore'] });
  const lines = readline.createInterface({ input: child.stdout });
  lines.on('line', (text) => {
    let line;
    try {
      line = JSON.parse(text);
    } catch {
      return;  // never happens: every line is one JSON object
    }
    onEvent(line.event, line);
  });
  child.on('exit', (code, signal) => onExit?.(code, signal));
  return {
    child,
    stop() {
      child.stdin.end();
    },
  };
}

module.exports = {
  get ostwick() {
    return ostwick();
  },
  pelloranPath,
  startFnWatcher,
};
