'use strict';
// An exception thrown by the app's ostwick callback, from the package's main entry point, goes
// where any Node.js callback's goes: to 'uncaughtException', or without a handler to the end of
// the process, with the error printed. Each host runs apart, since its handling decides how its
// process goes on.
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const { installPackage } = require('./support/installed_package');

const fixture = path.join(__dirname, 'fixtures', 'start_callback_throws.js');

function runHost(app, ...args) {
  return spawnSync(process.execPath, [fixture, ...args], { cwd: app, encoding: 'utf8' });
}

test('a callback that throws reaches uncaughtException, and later events still arrive', (t) => {
  const installed = installPackage();
  t.after(installed.remove);
  const result = runHost(installed.app, 'handler');
  assert.strictEqual(result.status, 0, result.stderr);
  assert.deepStrictEqual(JSON.parse(result.stdout), {
    caught: ['thrown for "value" first'],
    received: [['value', 'first'], ['value', 'second'], ['value', 'third']],
  });
  // Node's warning for an exception that an add-on's callback dropped.
  assert.doesNotMatch(result.stderr, /DEP0168/);
});

test('without a handler, the exception ends the host with it printed, as any callback\'s does', (t) => {
  const installed = installPackage();
  t.after(installed.remove);
  const result = runHost(installed.app);
  assert.strictEqual(result.status, 1, result.stderr);
  assert.match(result.stderr, /Error: thrown for "value" first\n\s+at /);
  assert.doesNotMatch(result.stderr, /DEP0168/);
  // It ended at the first event, before printing what it received.
  assert.strictEqual(result.stdout, '');
});
