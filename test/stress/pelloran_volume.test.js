'use strict';
// pelloran under volume: a million HID values through the stand-in's channel, a reader of its
// standard output slower than the values come, and its standard streams closed while values
// still pour in. The lines are exact (or, once a stream is closed, an exact prefix of whole
// lines), the exit status is the README's 0, nothing goes to standard error, and nothing hangs.
const { test, after } = require('node:test');
const assert = require('node:assert/strict');
const { scaled } = require('./support/scale');
const { reportFigures } = require('./support/figures');
const { PelloranRun, line } = require('./support/pelloran_run');

const totals = { values: 0, lines: 0, runs: 0, faults: 0 };
const timeout = scaled(60000, 60000);

function account(run, stdout, faults = []) {
  totals.runs += 1;
  totals.values += run.sent;
  totals.lines += stdout.split('\n').length - 1;
  totals.faults += faults.length;
}

const wholeRuns = [
  { name: 'a million values, one in a thousand Fn\'s', values: scaled(1_000_000), fnEvery: 1000 },
  { name: 'a reader slower than the lines come: every value is Fn\'s', values: scaled(50_000),
    fnEvery: 1, slow: true },
];

for (const c of wholeRuns) {
  test(`${c.name}: every line, in order, then status 0 when standard input closes`, { timeout }, async () => {
    const run = new PelloranRun({ slow: c.slow });
    const lines = line.ready + await run.sendValues(c.values, c.fnEvery);
    const report = await run.report();
    await run.outputBytes(Buffer.byteLength(lines));
    run.closeStdin();
    const exit = await run.exited;
    account(run, exit.stdout, report.faults);
    assert.equal(report.delivered, c.values);
    assert.deepEqual(report.faults, []);
    assert.equal(exit.stdout, lines);
    assert.deepEqual({ code: exit.code, signal: exit.signal, stderr: exit.stderr },
      { code: 0, signal: null, stderr: '' });
  });
}

// Closed once this much output has come, with most of the values still to be handled.
const closings = [
  { name: 'standard input', close: (run) => run.closeStdin() },
  { name: 'standard output', close: (run) => run.closeStdout() },
  { name: 'standard input and output together', close: (run) => { run.closeStdout(); run.closeStdin(); } },
];

for (const c of closings) {
  test(`${c.name} closed mid-run: an exact prefix of whole lines, status 0, no hang`, { timeout }, async () => {
    const values = scaled(1_000_000);
    const run = new PelloranRun();
    const sending = run.sendValues(values, 100);
    await run.outputBytes(4000);
    c.close(run);
    const exit = await run.exited;
    const lines = line.ready + await sending;
    account(run, exit.stdout);
    assert.ok(lines.startsWith(exit.stdout), 'the lines are those due, in order');
    assert.ok(exit.stdout.endsWith('\n'), 'the last line is whole');
    assert.deepEqual({ code: exit.code, signal: exit.signal, stderr: exit.stderr },
      { code: 0, signal: null, stderr: '' });
  });
}

after(() => reportFigures('pelloran', totals));
