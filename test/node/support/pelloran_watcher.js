'use strict';
// Runs the built pelloran as a child process, with pipes on its standard streams and the HID
// stand-in's channel on descriptor 3 (protocol in native/platform/sim/src/iokit_hid/hid_channel.h).
const { spawn } = require('node:child_process');
const path = require('node:path');

const out = process.env.DICTATION_BUILD_OUT ?? path.join(__dirname, '..', '..', '..', 'build', 'out');
const pelloranPath = path.join(out, 'pelloran');

const line = {
  ready: '{"event":"ready"}\n',
  fnDown: '{"event":"fnDown"}\n',
  fnUp: '{"event":"fnUp"}\n',
  error: (result) => `{"event":"error","message":"Failed to open IOHIDManager: ${result}"}\n`,
};

const usage = (page, code) => `0x${page.toString(16)}:0x${code.toString(16)}`;

// The settings a run starts with: devices as { name, usages: [[page, usage], ...], seized },
// where a seized device is one that another program holds exclusively.
function header({ devices = [], open, createNull = false } = {}) {
  let text = 'hidsim 1\n';
  for (const device of devices) {
    text += `device ${device.name} ${device.usages.map(([p, u]) => usage(p, u)).join(' ')}\n`;
    if (device.seized) text += `seize ${device.name}\n`;
  }
  if (open !== undefined) text += `open ${open}\n`;
  if (createNull) text += 'create null\n';
  return `${text}start\n`;
}

// A value line: [device, page, usage, integer] or [device, page, usage, integer, result].
const valueLine = ([device, page, code, integer, result]) =>
  `value ${device} ${usage(page, code)} ${integer}${result === undefined ? '' : ` ${result}`}\n`;

// What a script sends after the settings: value lines, and the removal of a device.
const removal = (device) => ({ remove: device });
const stepLine = (step) => (Array.isArray(step) ? valueLine(step) : `remove ${step.remove}\n`);
const isValue = (step) => Array.isArray(step);

// Fn on Apple's top-case page, and on its vendor keyboard page.
const fn = (device, integer, result) => [device, 0xff, 3, integer, result];
const vendorFn = (device, integer, result) => [device, 0xff01, 3, integer, result];

function parseReport(text) {
  const report = { delivered: -1, faults: [], live: [], calls: [] };
  for (const entry of text.split('\n')) {
    if (entry.startsWith('delivered ')) report.delivered = Number(entry.slice(10));
    else if (entry.startsWith('fault ')) report.faults.push(entry.slice(6));
    else if (entry.startsWith('live ')) report.live.push(entry.slice(5));
    else if (entry.startsWith('call ')) report.calls.push(entry.slice(5));
  }
  return report;
}

// Reads the stand-in's reports off a watcher's channel; the function it returns asks for the
// next one and resolves with it, parsed, once every value sent before it has been handled.
function reportsFrom(channel) {
  let replies = '';
  const waiting = [];
  channel.setEncoding('utf8');
  channel.on('data', (text) => {
    replies += text;
    let end;
    while ((end = replies.indexOf('end\n')) !== -1) {
      const report = parseReport(replies.slice(0, end));
      replies = replies.slice(end + 4);
      waiting.shift()?.(report);
    }
  });
  return () => new Promise((resolve) => {
    waiting.push(resolve);
    channel.write('report\n');
  });
}

class Watcher {
  // stdin: 'pipe' or anything spawn takes for a descriptor; channel: a header, or null for none;
  // args: pelloran's command line.
  constructor({ stdin = 'pipe', channel = header(), args = [] } = {}) {
    this.child = spawn(pelloranPath, args, {
      stdio: [stdin, 'pipe', 'pipe', channel === null ? 'ignore' : 'pipe'],
    });
    this.stdout = '';
    this.stderr = '';
    this.child.stdout.setEncoding('utf8');
    this.child.stderr.setEncoding('utf8');
    this.child.stdout.on('data', (text) => {
      this.stdout += text;
      this.#settle();
    });
    this.child.stderr.on('data', (text) => {
      this.stderr += text;
    });
    this.waiters = [];
    if (channel !== null) {
      this.channel = this.child.stdio[3];
      this.report = reportsFrom(this.channel);
      // The channel closes with the child; a write that races its exit is not the test's point.
      this.channel.on('error', () => {});
      this.channel.write(channel);
    }
    this.child.stdin?.on('error', () => {});
    this.exited = new Promise((resolve) => {
      this.child.on('close', (code, signal) =>
        resolve({ code, signal, stdout: this.stdout, stderr: this.stderr }));
    });
  }

  #settle() {
    this.waiters = this.waiters.filter(({ text, resolve }) => {
      if (!this.stdout.includes(text)) return true;
      resolve();
      return false;
    });
  }

  // Resolves once standard output holds `text`.
  output(text) {
    return new Promise((resolve) => {
      this.waiters.push({ text, resolve });
      this.#settle();
    });
  }

  // Values and removals, in order.
  send(steps) {
    this.channel.write(steps.map(stepLine).join(''));
  }

  closeStdin() {
    this.child.stdin.end();
  }
}

module.exports = {
  Watcher, fn, header, isValue, line, parseReport, pelloranPath, removal, reportsFrom, valueLine,
  vendorFn,
};
