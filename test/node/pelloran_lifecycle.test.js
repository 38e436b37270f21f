'use strict';
// How pelloran starts and ends: its standard input, a failed open and an open that some devices
// refused, a reader of its standard output that goes away, and that nothing is ever written to
// standard error.
//
// That each line reaches the reader in exactly one write is checked by the C++ process test
// (test/unit/pelloran/pelloran_process_test.cpp), where standard output is a socket that keeps
// write boundaries; node's pipes are stream sockets and cannot show them.
const { test, describe, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Watcher, fn, header, line, removal } = require('./support/pelloran_watcher');

const keyboard = { name: 'kb', usages: [[1, 6]] };

test('sets the HID manager up in order, then the console-security notification, reads the session once, then runs the main run loop', { timeout: 10000 }, async () => {
  const watcher = new Watcher({ channel: header({ devices: [keyboard] }) });
  await watcher.output(line.ready);
  const { calls } = await watcher.report();
  watcher.closeStdin();
  await watcher.exited;
  const setUp = /^(IOHIDManager|CFRunLoop(Run|AddSource)|IONotificationPort|IOService|IOObject|CGSession)/;
  assert.deepEqual(calls.filter((call) => setUp.test(call)), [
    'IOHIDManagerCreate 0',
    'IOHIDManagerSetDeviceMatchingMultiple',
    'IOHIDManagerRegisterInputValueCallback null',
    'IOHIDManagerRegisterDeviceRemovalCallback null',
    'IOHIDManagerScheduleWithRunLoop current',
    'CFRunLoopAddSource kCFRunLoopCommonModes',
    'IOHIDManagerOpen 0',
    'IONotificationPortCreate',
    'CFRunLoopAddSource kCFRunLoopCommonModes',
    'IOServiceGetMatchingService',
    'IOServiceAddInterestNotification IOConsoleSecurityInterest',
    'IOObjectRelease',
    'CGSessionCopyCurrentDictionary',
    'CFRunLoopRun main',
  ]);
});

describe('standard input', () => {
  const emptyFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'pelloran-')), 'empty');
  fs.writeFileSync(emptyFile, '');
  after(() => fs.rmSync(path.dirname(emptyFile), { recursive: true, force: true }));

  // Each of these is at its end (or cannot be read) from the start: the process ends with 0 at
  // once; whether "ready" came first is not fixed.
  const ended = [
    { name: 'the null device', stdin: () => 'ignore' },
    { name: 'an empty file', stdin: () => fs.openSync(emptyFile, 'r') },
    { name: 'a directory, which fails to read', stdin: () => fs.openSync(os.tmpdir(), 'r') },
  ];
  for (const c of ended) {
    test(`${c.name} ends the process with 0 at once`, { timeout: 10000 }, async () => {
      const stdin = c.stdin();
      const watcher = new Watcher({ stdin, channel: header({ devices: [keyboard] }) });
      const exit = await watcher.exited;
      if (typeof stdin === 'number') fs.closeSync(stdin);
      assert.equal(exit.code, 0);
      assert.equal(exit.signal, null);
      assert.ok(exit.stdout === '' || exit.stdout === line.ready, exit.stdout);
      assert.equal(exit.stderr, '');
    });
  }

  test('a pipe closed right away ends the process with 0', { timeout: 10000 }, async () => {
    const watcher = new Watcher({ channel: header({ devices: [keyboard] }) });
    watcher.closeStdin();
    const exit = await watcher.exited;
    assert.equal(exit.code, 0);
    assert.equal(exit.stderr, '');
  });

  test('bytes written to standard input change nothing', { timeout: 20000 }, async () => {
    const watcher = new Watcher({ channel: header({ devices: [keyboard] }) });
    await watcher.output(line.ready);
    const noise = Buffer.alloc(1 << 20);
    for (let i = 0; i < noise.length; i++) noise[i] = (i * 131) & 0xff;
    watcher.child.stdin.write(noise);
    watcher.child.stdin.write('{"event":"fnDown"}\nquit\n\0');
    watcher.send([fn('kb', 1)]);
    await watcher.output(line.fnDown);
    await watcher.report();
    assert.equal(watcher.child.exitCode, null);
    watcher.send([fn('kb', 0)]);
    await watcher.output(line.fnUp);
    watcher.closeStdin();
    const exit = await watcher.exited;
    assert.equal(exit.code, 0);
    assert.equal(exit.stdout, line.ready + line.fnDown + line.fnUp);
    assert.equal(exit.stderr, '');
  });

  test('closing standard input ends it with 0 and nothing more is written', { timeout: 20000 }, async () => {
    const watcher = new Watcher({ channel: header({ devices: [keyboard] }) });
    watcher.send([fn('kb', 1)]);
    await watcher.output(line.ready + line.fnDown);
    watcher.closeStdin();
    const exit = await watcher.exited;
    assert.equal(exit.code, 0);
    assert.equal(exit.signal, null);
    assert.equal(exit.stdout, line.ready + line.fnDown);
    assert.equal(exit.stderr, '');
  });

  test('without a channel there are no devices: "ready", then it waits', { timeout: 20000 }, async () => {
    const watcher = new Watcher({ channel: null });
    await watcher.output(line.ready);
    await assertWaitsForItsInputAlone(watcher, 200);
  });
});

const kExclusiveAccess = -536870203;

// "ready" first, and still running then: a watcher that gave up shows its error line here.
async function assertReady(watcher) {
  await Promise.race([watcher.output(line.ready), watcher.exited]);
  assert.equal(watcher.stdout, line.ready);
  assert.equal(watcher.child.exitCode, null);
}

// Still running `ms` after "ready", then ended with status 0 by the end of its input, having
// written nothing after "ready".
async function assertWaitsForItsInputAlone(watcher, ms) {
  await new Promise((resolve) => setTimeout(resolve, ms));
  assert.equal(watcher.child.exitCode, null);
  watcher.closeStdin();
  const exit = await watcher.exited;
  assert.equal(exit.code, 0);
  assert.equal(exit.stdout, line.ready);
  assert.equal(exit.stderr, '');
}

describe('what the open result gives', () => {
  // Success and kIOReturnExclusiveAccess (some device is held by another program, the others are
  // open) go on to "ready"; every other result is the error line and status 1.
  const cases = [
    { name: 'open succeeds', settings: {}, ready: true },
    { name: 'open gives exclusive access', settings: { open: kExclusiveAccess }, ready: true },
    { name: 'open gives -1', settings: { open: -1 }, result: -1, bytes: 62 },
    { name: 'open gives the most negative result', settings: { open: -2147483648 }, result: -2147483648, bytes: 71 },
    { name: 'open is not permitted', settings: { open: -536870174 }, result: -536870174, bytes: 70 },
    // The results either side of kIOReturnExclusiveAccess are failures like any other.
    { name: 'a device is write locked', settings: { open: -536870204 }, result: -536870204, bytes: 70 },
    { name: 'a message ID mismatch', settings: { open: -536870202 }, result: -536870202, bytes: 70 },
    { name: 'open gives a positive result', settings: { open: 2147483647 }, result: 2147483647, bytes: 70 },
    // A manager that could not be created counts as a failed open with kIOReturnError.
    { name: 'create gives no manager', settings: { createNull: true }, result: -536870212, bytes: 70 },
  ];
  for (const c of cases.filter((c) => c.ready)) {
    test(`${c.name}: "ready", then it waits`, { timeout: 10000 }, async () => {
      const watcher = new Watcher({ channel: header({ devices: [keyboard], ...c.settings }) });
      await assertReady(watcher);
      await assertWaitsForItsInputAlone(watcher, 100);
    });
  }
  for (const c of cases.filter((c) => !c.ready)) {
    test(`${c.name}: exactly the error line, no "ready", status 1`, { timeout: 10000 }, async () => {
      const watcher = new Watcher({ channel: header({ devices: [keyboard], ...c.settings }) });
      // Standard input stays open: the status comes from the failure, not from the watchdog.
      const exit = await watcher.exited;
      assert.equal(exit.code, 1);
      assert.equal(exit.signal, null);
      assert.equal(exit.stdout, line.error(c.result));
      assert.equal(Buffer.byteLength(exit.stdout), c.bytes);
      assert.deepEqual(JSON.parse(exit.stdout), {
        event: 'error',
        message: `Failed to open IOHIDManager: ${c.result}`,
      });
      assert.equal(exit.stderr, '');
    });
  }
});

describe('an open that a seized keyboard refused', () => {
  // A key remapper holds the keyboards it remaps exclusively and types through a virtual keyboard
  // of its own. Opening then fails for the seized one with kIOReturnExclusiveAccess, and every
  // other device is open: the watcher goes on with those.
  const seized = { name: 'seized', usages: [[1, 6]], seized: true };
  const virtualKeyboard = { name: 'virtual', usages: [[1, 6]] };
  const cases = [
    { name: 'one seized keyboard and one open', devices: [seized, virtualKeyboard] },
    { name: 'the vendor top-case device seized', devices: [{ ...seized, usages: [[0xff, 3]] }, virtualKeyboard] },
    { name: 'seized keyboards on both sides of an open one', devices: [seized, virtualKeyboard, { ...seized, name: 'also' }] },
  ];
  for (const c of cases) {
    test(`${c.name}: "ready", and the open devices report Fn`, { timeout: 20000 }, async () => {
      const watcher = new Watcher({ channel: header({ devices: c.devices }) });
      await assertReady(watcher);
      watcher.send([fn('seized', 1), fn('virtual', 1), fn('seized', 0), fn('virtual', 0)]);
      const report = await watcher.report();
      watcher.closeStdin();
      const exit = await watcher.exited;
      assert.equal(exit.code, 0);
      assert.equal(exit.stdout, line.ready + line.fnDown + line.fnUp);
      assert.equal(exit.stderr, '');
      assert.equal(report.delivered, 2);
      assert.deepEqual(report.faults, []);
    });
  }

  test('every device seized: "ready", then it waits', { timeout: 20000 }, async () => {
    const watcher = new Watcher({ channel: header({ devices: [seized] }) });
    await assertReady(watcher);
    watcher.send([fn('seized', 1)]);
    const report = await watcher.report();
    assert.equal(watcher.child.exitCode, null);
    watcher.closeStdin();
    const exit = await watcher.exited;
    assert.equal(exit.code, 0);
    assert.equal(exit.stdout, line.ready);
    assert.equal(report.delivered, 0);
  });

  test('the seized keyboard unplugged changes nothing; the open one still reports', { timeout: 20000 }, async () => {
    const watcher = new Watcher({ channel: header({ devices: [seized, virtualKeyboard] }) });
    await assertReady(watcher);
    watcher.send([fn('virtual', 1), removal('seized'), fn('virtual', 0)]);
    await watcher.report();
    watcher.closeStdin();
    const exit = await watcher.exited;
    assert.equal(exit.stdout, line.ready + line.fnDown + line.fnUp);
  });
});

test('a reader of standard output that has gone ends it quietly with 0', { timeout: 20000 }, async () => {
  const watcher = new Watcher({ channel: header({ devices: [keyboard] }) });
  await watcher.output(line.ready);
  watcher.child.stdout.destroy();
  watcher.send([fn('kb', 1)]);
  const exit = await watcher.exited;
  assert.equal(exit.code, 0);
  assert.equal(exit.signal, null);
  assert.equal(exit.stderr, '');
});
