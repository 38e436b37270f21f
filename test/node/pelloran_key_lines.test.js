'use strict';
// pelloran as its host sees it: scripted HID values in, key lines out. The values go through the
// HID stand-in's channel, and each run ends with the stand-in's report, which also says how many
// values reached the callback and whether the ownership accounting saw a fault.
const { test, describe } = require('node:test');
const assert = require('node:assert/strict');
const { Watcher, fn, header, line } = require('./support/pelloran_watcher');

const keyboard = (name) => ({ name, usages: [[1, 6]] });
const topCase = { name: 'topcase', usages: [[0xff, 3]] };

// Every line is one JSON object, and only the four known lines ever appear.
function assertLines(stdout) {
  for (const text of stdout.split('\n').slice(0, -1)) {
    const event = JSON.parse(text);
    assert.ok(['ready', 'fnDown', 'fnUp', 'error'].includes(event.event), text);
  }
  assert.ok(stdout === '' || stdout.endsWith('\n'));
}

// Runs a script to its end: values, report, end of standard input.
async function run(devices, values) {
  const watcher = new Watcher({ channel: header({ devices }) });
  await watcher.output(line.ready);
  watcher.send(values);
  const report = await watcher.report();
  watcher.closeStdin();
  const exit = await watcher.exited;
  assert.equal(exit.code, 0);
  assert.equal(exit.signal, null);
  assert.equal(exit.stderr, '');
  assertLines(exit.stdout);
  assert.deepEqual(report.faults, []);
  assert.deepEqual(report.live.filter((object) => object.startsWith('IOHIDValue')), []);
  return { stdout: exit.stdout, delivered: report.delivered };
}

const keys = (...names) => line.ready + names.map((name) => line[name]).join('');

describe('key lines from scripted values', () => {
  const cases = [
    {
      name: 'presses and releases alternate',
      devices: [keyboard('kb')],
      values: [fn('kb', 1), fn('kb', 0), fn('kb', 1), fn('kb', 0)],
      lines: keys('fnDown', 'fnUp', 'fnDown', 'fnUp'),
    },
    {
      name: 'a release first writes nothing',
      devices: [keyboard('kb')],
      values: [fn('kb', 0), fn('kb', 1)],
      lines: keys('fnDown'),
    },
    {
      name: 'a repeated press writes once, whatever its value',
      devices: [keyboard('kb')],
      values: [fn('kb', 1), fn('kb', 1), fn('kb', 2), fn('kb', 0)],
      lines: keys('fnDown', 'fnUp'),
    },
    {
      name: '-1 counts as pressed',
      devices: [keyboard('kb')],
      values: [fn('kb', -1), fn('kb', 0)],
      lines: keys('fnDown', 'fnUp'),
    },
    {
      name: 'a value that comes with an error result is handled like any other',
      devices: [keyboard('kb')],
      values: [fn('kb', 1, -536870212), fn('kb', 0, -1)],
      lines: keys('fnDown', 'fnUp'),
    },
    {
      name: 'two keyboards overlapping share one state',
      devices: [keyboard('first'), keyboard('second')],
      values: [fn('first', 1), fn('second', 1), fn('second', 0), fn('first', 0)],
      lines: keys('fnDown', 'fnUp'),
    },
    {
      name: 'the vendor top-case device and a keyboard',
      devices: [topCase, keyboard('kb')],
      values: [fn('topcase', 1), fn('kb', 0), fn('kb', 1), fn('topcase', 0)],
      lines: keys('fnDown', 'fnUp', 'fnDown', 'fnUp'),
    },
    {
      name: 'other usages on page 0xFF and usage 3 on other pages change nothing',
      devices: [keyboard('kb')],
      values: [
        ['kb', 0xff, 4, 1], ['kb', 7, 3, 1], ['kb', 1, 3, 1], ['kb', 0x1ff, 3, 1],
        fn('kb', 0), // still released: nothing
        fn('kb', 1),
        ['kb', 0xff, 4, 0], ['kb', 7, 3, 0], ['kb', 0xff00, 3, 0],
        fn('kb', 1), // still pressed: nothing
        fn('kb', 0),
      ],
      lines: keys('fnDown', 'fnUp'),
    },
    {
      name: 'letters and modifiers of a keyboard write nothing',
      devices: [keyboard('kb')],
      values: [['kb', 7, 4, 1], ['kb', 7, 4, 0], ['kb', 7, 0xe0, 1], ['kb', 7, 0xe0, 0]],
      lines: keys(),
    },
  ];
  for (const c of cases) {
    test(c.name, { timeout: 20000 }, async () => {
      const { stdout, delivered } = await run(c.devices, c.values);
      assert.equal(stdout, c.lines);
      assert.equal(delivered, c.values.length);
    });
  }
});

describe('device matching', () => {
  // Devices that match neither dictionary: their values never reach the callback.
  const others = [
    { name: 'mouse', usages: [[1, 2]] },
    { name: 'consumer', usages: [[12, 1]] },
    { name: 'otherTopCase', usages: [[0xff, 4]] },
    { name: 'keypad', usages: [[1, 7]] },
  ];
  test('values of devices matching neither dictionary never reach the callback', { timeout: 20000 }, async () => {
    const values = others.flatMap((device) => [fn(device.name, 1), fn(device.name, 0)]);
    const { stdout, delivered } = await run(others, values);
    assert.equal(stdout, line.ready);
    assert.equal(delivered, 0);
  });

  test('a device is taken through any one of its usages', { timeout: 20000 }, async () => {
    const both = { name: 'both', usages: [[12, 1], [1, 6]] };
    const { stdout, delivered } = await run([...others, both], [fn('mouse', 1), fn('both', 1)]);
    assert.equal(stdout, keys('fnDown'));
    assert.equal(delivered, 1);
  });
});

test('values leave nothing alive behind them and no fault', { timeout: 60000 }, async () => {
  const watcher = new Watcher({ channel: header({ devices: [keyboard('kb'), topCase] }) });
  await watcher.output(line.ready);
  watcher.send([fn('kb', 1), ['kb', 7, 4, 1], fn('topcase', 0)]);
  const first = await watcher.report();
  const values = [];
  for (let i = 0; i < 2000; i++) values.push(fn(i % 2 ? 'kb' : 'topcase', i % 3), ['kb', 7, 4, i % 2]);
  watcher.send(values);
  const second = await watcher.report();
  watcher.closeStdin();
  const exit = await watcher.exited;
  assert.equal(exit.code, 0);
  assert.equal(exit.stderr, '');
  assert.deepEqual(second.faults, []);
  assert.equal(second.delivered, first.delivered + values.length);
  // The same objects as before: the manager, its criteria, the devices and their elements.
  assert.deepEqual([...second.live].sort(), [...first.live].sort());
  assert.ok(first.live.includes('IOHIDManager'));
});
