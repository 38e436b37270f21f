'use strict';
// A full collection on demand, for the checks that count what is left alive: a large text
// reaches JavaScript as an external string, which keeps its platform string until V8 collects
// it, and V8 collects when it pleases. Without --expose-gc on the command line, so that any
// runner of the suites gets the same.
const v8 = require('node:v8');
const vm = require('node:vm');
const { setImmediate: nextTurn } = require('node:timers/promises');

v8.setFlagsFromString('--expose-gc');
const gc = vm.runInNewContext('gc');

// Collects what JavaScript no longer holds, lets the finalizers that follow run (the host calls
// a Node-API finalizer on a later turn), and collects what they let go.
async function collectGarbage() {
  gc();
  for (let i = 0; i < 3; i += 1) await nextTurn();
  gc();
}

module.exports = { collectGarbage };
