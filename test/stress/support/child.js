'use strict';
// Runs a node script as a child process and collects what it wrote, so that an abort or a
// signal shows as a failed exit instead of taking the test runner down.
const { spawn } = require('node:child_process');
const { pinned } = require('./cpus');

// Resolves with { code, signal, stdout, stderr, ms }. A child still running after timeoutMs is
// killed, and the result says so. With `cpu` (a number) the child runs pinned to one CPU where
// taskset exists (support/cpus.js), the cpu-th of those allowed.
function runNode(script, args, { env = {}, timeoutMs = 600000, cpu } = {}) {
  const began = Date.now();
  const argv = [process.execPath, script, ...args];
  const [command, ...rest] = cpu === undefined ? argv : pinned(cpu, argv);
  return new Promise((resolve) => {
    const child = spawn(command, rest, {
      env: { ...process.env, ...env },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stdout = '';
    let stderr = '';
    child.stdout.setEncoding('utf8').on('data', (text) => { stdout += text; });
    child.stderr.setEncoding('utf8').on('data', (text) => { stderr += text; });
    let timedOut = false;
    const timer = setTimeout(() => {
      timedOut = true;
      child.kill('SIGKILL');
    }, timeoutMs);
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal, stdout, stderr, timedOut, ms: Date.now() - began });
    });
  });
}

// The last JSON line a child printed, or null.
function lastJsonLine(stdout) {
  const lines = stdout.trim().split('\n').reverse();
  for (const line of lines) {
    try {
      return JSON.parse(line);
    } catch {
      // not the figures line
    }
  }
  return null;
}

// A short account of how a child ended, for an assertion message: the ends of its output
// (standard output only when it printed no figures, which the caller shows its own way).
function describeExit(result, tail = 3000) {
  const how = result.timedOut ? 'killed after its time ran out'
    : result.signal !== null ? `ended by ${result.signal}` : `exited with ${result.code}`;
  const stdout = lastJsonLine(result.stdout) === null
    ? `\n--- stdout (end) ---\n${result.stdout.slice(-tail)}` : '';
  const stderr = result.stderr.trim() === '' ? '' : `\n--- stderr (end) ---\n${result.stderr.slice(-tail)}`;
  return `${how}${stdout}${stderr}`;
}

module.exports = { runNode, lastJsonLine, describeExit };
