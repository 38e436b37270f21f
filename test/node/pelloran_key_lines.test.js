'use strict';
// pelloran as its host sees it: scripted HID values and device removals in, key lines out. They
// go through the HID stand-in's channel, and each run ends with the stand-in's report, which also
// says how many values reached the callback and whether the ownership accounting saw a fault.
const { test, describe } = require('node:test');
const assert = require('node:assert/strict');
const {
  Watcher, fn, header, isValue, line, removal, vendorFn,
} = require('./support/pelloran_watcher');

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

// Runs a script to its end: values and removals, report, end of standard input.
async function run(devices, steps) {
  const watcher = new Watcher({ channel: header({ devices }) });
  await watcher.output(line.ready);
  watcher.send(steps);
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
      name: "Fn on Apple's vendor keyboard page",
      devices: [keyboard('kb')],
      values: [vendorFn('kb', 1), vendorFn('kb', 1), vendorFn('kb', 0), vendorFn('kb', 1), vendorFn('kb', 0)],
      lines: keys('fnDown', 'fnUp', 'fnDown', 'fnUp'),
    },
    {
      name: 'the two pages share one state',
      devices: [topCase, keyboard('kb')],
      values: [fn('topcase', 1), vendorFn('kb', 1), vendorFn('kb', 0), fn('topcase', 0), vendorFn('kb', 1), fn('kb', 0)],
      lines: keys('fnDown', 'fnUp', 'fnDown', 'fnUp'),
    },
    {
      name: 'other usages on both pages and usage 3 on other pages change nothing',
      devices: [keyboard('kb')],
      values: [
        ['kb', 0xff, 4, 1], ['kb', 0xff01, 4, 1], ['kb', 7, 3, 1], ['kb', 1, 3, 1], ['kb', 0x1ff, 3, 1],
        ['kb', 0xff02, 3, 1], ['kb', 0x1ff01, 3, 1],
        fn('kb', 0), // still released: nothing
        fn('kb', 1),
        ['kb', 0xff, 4, 0], ['kb', 0xff01, 1, 0], ['kb', 7, 3, 0], ['kb', 0xff00, 3, 0],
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

describe('a keyboard unplugged', () => {
  // The keyboard whose value last said Fn is pressed holds it: unplugging that one ends the press.
  const cases = [
    {
      name: 'while holding Fn: "fnUp"',
      devices: [keyboard('kb')],
      steps: [fn('kb', 1), removal('kb')],
      lines: keys('fnDown', 'fnUp'),
    },
    {
      name: 'while holding Fn on the vendor keyboard page: "fnUp"',
      devices: [keyboard('kb')],
      steps: [vendorFn('kb', 1), removal('kb')],
      lines: keys('fnDown', 'fnUp'),
    },
    {
      name: 'the vendor top-case device while holding Fn: "fnUp"',
      devices: [topCase, keyboard('kb')],
      steps: [fn('topcase', 1), removal('topcase'), fn('kb', 1), fn('kb', 0)],
      lines: keys('fnDown', 'fnUp', 'fnDown', 'fnUp'),
    },
    {
      name: 'after Fn was released: nothing',
      devices: [keyboard('kb')],
      steps: [fn('kb', 1), fn('kb', 0), removal('kb')],
      lines: keys('fnDown', 'fnUp'),
    },
    {
      name: 'that never pressed Fn, while another holds it: nothing',
      devices: [keyboard('first'), keyboard('second')],
      steps: [fn('first', 1), removal('second'), fn('first', 0)],
      lines: keys('fnDown', 'fnUp'),
    },
    {
      name: 'two keyboards overlapping, the earlier presser unplugged: nothing',
      devices: [keyboard('first'), keyboard('second')],
      steps: [fn('first', 1), fn('second', 1), removal('first'), fn('second', 0)],
      lines: keys('fnDown', 'fnUp'),
    },
    {
      name: 'two keyboards overlapping, the later presser unplugged: "fnUp"',
      devices: [keyboard('first'), keyboard('second')],
      steps: [fn('first', 1), fn('second', 1), removal('second')],
      lines: keys('fnDown', 'fnUp'),
    },
    {
      name: 'two keyboards overlapping, the earlier presser pressing again and unplugged: "fnUp"',
      devices: [keyboard('first'), keyboard('second')],
      steps: [fn('first', 1), fn('second', 1), fn('first', 1), removal('first'), fn('second', 0)],
      lines: keys('fnDown', 'fnUp'),
    },
    {
      name: 'that matched neither dictionary: nothing',
      devices: [keyboard('kb'), { name: 'mouse', usages: [[1, 2]] }],
      steps: [fn('kb', 1), removal('mouse'), fn('kb', 0)],
      lines: keys('fnDown', 'fnUp'),
    },
  ];
  for (const c of cases) {
    test(c.name, { timeout: 20000 }, async () => {
      const { stdout, delivered } = await run(c.devices, c.steps);
      assert.equal(stdout, c.lines);
      assert.equal(delivered, c.steps.filter(isValue).length);
    });
  }

  test('and plugged in again: its Fn works as before', { timeout: 20000 }, async () => {
    const watcher = new Watcher({ channel: header({ devices: [keyboard('kb')] }) });
    await watcher.output(line.ready);
    watcher.send([fn('kb', 1), removal('kb')]);
    watcher.channel.write('device kb 0x1:0x6\n');
    watcher.send([fn('kb', 1), fn('kb', 0)]);
    const report = await watcher.report();
    watcher.closeStdin();
    const exit = await watcher.exited;
    assert.equal(exit.stdout, keys('fnDown', 'fnUp', 'fnDown', 'fnUp'));
    assert.deepEqual(report.faults, []);
    // The unplugged device and its elements are gone; the new one is alive.
    assert.equal(report.live.filter((object) => object === 'IOHIDDevice kb').length, 1);
  });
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
