'use strict';
// Every suite: the C++ unit tests in a normal and a sanitizer build, then the node:test suites
// against the built programs and add-on.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { build, root } = require('./build');

const run = (command, args, options = {}) =>
  execFileSync(command, args, { cwd: root, stdio: 'inherit', ...options });

const out = build({ dir: 'build', type: 'Release', tests: true });
const sanitized = build({ dir: 'build-sanitize', type: 'Debug', tests: true, sanitize: true });

for (const dir of ['build', 'build-sanitize']) {
  run('ctest', ['--test-dir', path.join(root, dir), '--output-on-failure']);
}

const suites = fs.readdirSync(path.join(root, 'test', 'node'))
  .filter((name) => name.endsWith('.test.js'))
  .map((name) => path.join('test', 'node', name));
if (suites.length > 0) {
  run(process.execPath, ['--test', '--test-concurrency=1', ...suites], {
    env: { ...process.env, DICTATION_BUILD_OUT: out, DICTATION_SANITIZED_OUT: sanitized },
  });
}
