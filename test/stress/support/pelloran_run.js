'use strict';
// pelloran as a child process for the stress cases: values in bulk through the HID stand-in's
// channel on descriptor 3 (protocol in native/platform/sim/src/iokit_hid/hid_channel.h), and a reader of
// its standard output that may be slow or may go away.
const { spawn } = require('node:child_process');
const { pelloranPath, line, reportsFrom, valueLine } = require('../../node/support/pelloran_watcher');

const keyboard = 'device kb 1:6\n';
const header = `hidsim 1\n${keyboard}start\n`;

// Values `from` to `to` of a stream in which every `fnEvery`-th value is Fn's, pressed and
// released in turn (the first one presses it), and the lines pelloran writes for them.
function valueChunk(from, to, fnEvery) {
  const parts = [];
  const lines = [];
  for (let i = from; i < to; i += 1) {
    if (i % fnEvery === fnEvery - 1) {
      const pressed = Math.floor(i / fnEvery) % 2 === 0;
      parts.push(valueLine(['kb', 0xff, 3, pressed ? 1 : 0]));
      lines.push(pressed ? line.fnDown : line.fnUp);
    } else {
      // Other keys of the keyboard, which pelloran ignores.
      parts.push(valueLine(['kb', 7, 4 + (i % 26), (i >> 1) & 1]));
    }
  }
  return { text: parts.join(''), lines: lines.join('') };
}

const kChunk = 100000;

class PelloranRun {
  // slow: read standard output a little at a time, so that pelloran's writes block on a full pipe.
  constructor({ slow = false } = {}) {
    this.child = spawn(pelloranPath, [], { stdio: ['pipe', 'pipe', 'pipe', 'pipe'] });
    this.chunks = [];
    this.stdoutBytes = 0;
    this.sent = 0;  // values written to the channel
    this.stderr = '';
    this.waiters = [];
    this.child.stderr.setEncoding('utf8').on('data', (text) => { this.stderr += text; });
    const { stdout } = this.child;
    if (slow) {
      stdout.pause();
      this.slowTimer = setInterval(() => {
        const chunk = stdout.read(1024) ?? stdout.read();
        if (chunk !== null) this.#take(chunk);
      }, 1);
      stdout.on('end', () => clearInterval(this.slowTimer));
    } else {
      stdout.on('data', (chunk) => this.#take(chunk));
    }
    stdout.on('error', () => {});
    this.child.stdin.on('error', () => {});
    this.channel = this.child.stdio[3];
    this.channel.on('error', () => {});  // the channel goes with the child
    this.report = reportsFrom(this.channel);
    this.exited = new Promise((resolve) => {
      this.child.on('close', (code, signal) => {
        clearInterval(this.slowTimer);
        resolve({ code, signal, stdout: this.stdout(), stderr: this.stderr });
      });
    });
    this.channel.write(header);
  }

  #take(chunk) {
    this.chunks.push(chunk);
    this.stdoutBytes += chunk.length;
    this.waiters = this.waiters.filter(({ bytes, resolve }) => {
      if (this.stdoutBytes < bytes) return true;
      resolve();
      return false;
    });
  }

  stdout() {
    return Buffer.concat(this.chunks).toString('utf8');
  }

  // Resolves once standard output holds at least `bytes` bytes.
  outputBytes(bytes) {
    return new Promise((resolve) => {
      this.waiters.push({ bytes, resolve });
      this.#take(Buffer.alloc(0));
    });
  }

  // Sends `count` values a chunk at a time, as the channel takes them, so that a large stream
  // is never whole in memory; resolves with every line due after "ready" once all are sent, or
  // early, when the channel has closed with the process.
  async sendValues(count, fnEvery) {
    let lines = '';
    const closed = new Promise((resolve) => this.channel.once('close', resolve));
    for (let from = 0; from < count && !this.channel.destroyed; from += kChunk) {
      const to = Math.min(count, from + kChunk);
      const chunk = valueChunk(from, to, fnEvery);
      lines += chunk.lines;
      this.sent = to;
      if (!this.channel.write(chunk.text)) {
        await Promise.race([new Promise((resolve) => this.channel.once('drain', resolve)), closed]);
      }
    }
    return lines;
  }

  closeStdin() {
    this.child.stdin.end();
  }

  closeStdout() {
    clearInterval(this.slowTimer);
    this.child.stdout.destroy();
  }
}

module.exports = { PelloranRun, line };
