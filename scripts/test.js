'use strict';
// Every suite: the C++ unit tests in a normal and a sanitizer build, then the node:test suites
// against both builds of the programs and the add-on.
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

const runtime = (name) =>
  execFileSync('g++', [`-print-file-name=${name}`], { encoding: 'utf8' }).trim();

const variants = [
  { name: 'release build', env: { DICTATION_BUILD_OUT: out } },
  // Node itself is not instrumented, so the sanitizer runtimes must be loaded before it starts;
  // its own allocations at exit are not ours to report.
  {
    name: 'sanitizer build',
    env: {
      DICTATION_BUILD_OUT: sanitized,
      LD_PRELOAD: `${runtime('libasan.so')}:${runtime('libubsan.so')}`,
      ASAN_OPTIONS: 'detect_leaks=0',
      UBSAN_OPTIONS: 'halt_on_error=1:print_stacktrace=1',
    },
  },
];

if (suites.length > 0) {
  for (const variant of variants) {
    console.log(`\n# node suites, ${variant.name}`);
    run(process.execPath, ['--test', '--test-concurrency=1', ...suites], {
      env: { ...process.env, ...variant.env },
    });
  }
}
