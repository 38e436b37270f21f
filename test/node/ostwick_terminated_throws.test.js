'use strict';
// Every kind of throw of the add-on, made in a worker's environment that is terminating: the
// worker is terminated while one of the add-on's Node-API calls is held on its way, and the call
// then goes on into an environment that runs no JavaScript, where no throw can be made. The error
// goes with the worker; the process goes on. Each case runs in a process of its own, so that an
// abort shows as its exit.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');

const fixture = path.join(__dirname, 'fixtures', 'ostwick_terminated_throw.js');

const cases = [
  ['the pending error of a registration whose properties cannot be set', 'load',
    { hold: 'napi_set_named_property' }],
  ['the TypeError of start without a callback', 'start(5)', { hold: 'napi_typeof' }],
  ['the error of a failed Node-API call', 'start(f)',
    { hold: 'napi_create_threadsafe_function', inject: true }],
  ['a failed Node-API call refused as the environment ends', 'getFocusedRange',
    { hold: 'napi_set_named_property' }],
  ['node-addon-api\'s own error, from a string that cannot be read', "typeText('x')",
    { hold: 'napi_get_value_string_utf16', inject: true }],
];

for (const [what, call, options] of cases) {
  test(`${what}, in a terminated worker (${call}): the process goes on, nothing left`, () => {
    const child = spawnSync(process.execPath, [fixture, JSON.stringify({ call, ...options })],
      { encoding: 'utf8' });
    assert.equal(child.signal, null, `ended by ${child.signal}: ${child.stderr.slice(-2000)}`);
    assert.equal(child.status, 0, child.stderr.slice(-2000));
    assert.doesNotMatch(child.stderr, /FATAL ERROR/);
    const result = JSON.parse(child.stdout);
    assert.equal(result.held, true);
    assert.equal(result.exitCode, 1, 'the worker ended as terminated');
    assert.equal(result.handlers, 0, 'a start in the ending environment stopped with it');
    assert.equal(result.observers, 0);
    assert.deepEqual(result.live, []);
    assert.deepEqual(result.faults, []);
  });
}
