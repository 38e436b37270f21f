'use strict';
// pelloran's one option, --key: what a command line it does not take gives, and the values each
// key follows, through the HID stand-in's channel.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { Watcher, header, line } = require('./support/pelloran_watcher');

const kNames = 'fn, right-option, right-command, right-control, dictation or globe';

test('a command line other than one --key with a known name: one error line, status 2', async () => {
  const cases = [
    { args: ['--key', 'left-option'], message: `Unknown key: --key takes ${kNames}` },
    { args: ['--key', 'FN'], message: `Unknown key: --key takes ${kNames}` },
    { args: ['--key', '"\\\n'], message: `Unknown key: --key takes ${kNames}` },
    { args: ['--key'], message: `Usage: pelloran [--key KEY], KEY one of ${kNames}` },
    { args: ['--key=fn'], message: `Usage: pelloran [--key KEY], KEY one of ${kNames}` },
    { args: ['--key', 'fn', 'extra'], message: `Usage: pelloran [--key KEY], KEY one of ${kNames}` },
    { args: ['--help'], message: `Usage: pelloran [--key KEY], KEY one of ${kNames}` },
  ];
  for (const c of cases) {
    const watcher = new Watcher({ args: c.args, channel: header({ devices: [{ name: 'kb', usages: [[1, 6]] }] }) });
    const exit = await watcher.exited;
    assert.equal(exit.code, 2, c.args.join(' '));
    assert.equal(exit.signal, null);
    assert.equal(exit.stderr, '');
    assert.equal(exit.stdout, `${JSON.stringify({ event: 'error', message: c.message })}\n`);
  }
});

// A keyboard and its consumer control collection, as two devices of the HID manager.
const devices = [{ name: 'kb', usages: [[1, 6]] }, { name: 'media', usages: [[0xc, 1]] }];
const values = {
  fn: ['kb', 0xff, 3],
  'right-option': ['kb', 7, 0xe6],
  'right-command': ['kb', 7, 0xe7],
  'right-control': ['kb', 7, 0xe4],
  dictation: ['media', 0xc, 0xcf],
  globe: ['media', 0xc, 0x29d],
};

test('each key follows its own values only, from the device that carries it', async () => {
  for (const key of Object.keys(values)) {
    const watcher = new Watcher({ args: ['--key', key], channel: header({ devices }) });
    await watcher.output(line.ready);
    const others = Object.keys(values).filter((other) => other !== key);
    watcher.send([
      ...others.map((other) => [...values[other], 1]),
      [...values[key], 1],
      ...others.map((other) => [...values[other], 0]),
      [...values[key], 0],
    ]);
    const report = await watcher.report();
    watcher.closeStdin();
    const exit = await watcher.exited;
    assert.equal(exit.code, 0, key);
    assert.equal(exit.stdout, line.ready + line.fnDown + line.fnUp, key);
    assert.deepEqual(report.faults, [], key);
    // Only the devices that carry the key were taken: the consumer control device's four values
    // reach a watcher of a consumer key only.
    const consumer = key === 'dictation' || key === 'globe';
    assert.equal(report.delivered, consumer ? 12 : 8, key);
  }
});
