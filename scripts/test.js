'use strict';
// Every suite: the C++ unit tests in a normal and a sanitizer build, then the node:test suites
// against both builds of the programs and the add-on. The suites drive the simulated desktop, so
// these builds are simulated on every platform; they have folders of their own, and the build
// that `npm install` made is left as it is. On a Mac the real deliverables are built too (the
// README's build), and wherever a macOS SDK is given the macOS build is checked (macos/check.js).
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { build, root } = require('./build');
const { checkMacos } = require('./macos/check');
const { runStress } = require('./stress');

const mac = process.platform === 'darwin';
const run = (command, args, options = {}) =>
  execFileSync(command, args, { cwd: root, stdio: 'inherit', ...options });

const out = build({ dir: 'build-test', type: 'Release', tests: true, platform: 'simulated' });
const sanitized = build({
  dir: 'build-sanitize', type: 'Debug', tests: true, sanitize: true, platform: 'simulated',
});

for (const dir of ['build-test', 'build-sanitize']) {
  run('ctest', ['--test-dir', path.join(root, dir), '--output-on-failure']);
}

const suites = fs.readdirSync(path.join(root, 'test', 'node'))
  .filter((name) => name.endsWith('.test.js'))
  .map((name) => path.join('test', 'node', name));

const compiler = mac ? 'clang' : 'g++';
const runtime = (name) =>
  execFileSync(compiler, [`-print-file-name=${name}`], { encoding: 'utf8' }).trim();

// Node itself is not instrumented, so the sanitizer runtimes must be loaded before it starts;
// its own allocations at exit are not ours to report. On macOS one runtime holds both.
const preload = mac
  ? { DYLD_INSERT_LIBRARIES: runtime('libclang_rt.asan_osx_dynamic.dylib') }
  : { LD_PRELOAD: `${runtime('libasan.so')}:${runtime('libubsan.so')}` };
const variants = [
  { name: 'release build', env: { DICTATION_BUILD_OUT: out } },
  {
    name: 'sanitizer build',
    env: {
      DICTATION_BUILD_OUT: sanitized,
      ...preload,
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

// The release tarball, once: it installs a build of its own (test/release/).
console.log('\n# release tarball');
run(process.execPath, ['--test', path.join('test', 'release', 'tarball.test.js')]);

// The stress suites (test/stress/, scripts/stress.js) in their bounded form: against both builds
// above, and the worker cases once more in a ThreadSanitizer build (build-tsan/). Every suite
// runs even when one fails; `npm run stress` runs them longer.
const stressed = runStress({
  release: out, addressSanitizer: { out: sanitized, env: variants[1].env },
});
if (!stressed) process.exitCode = 1;

// The build that `npm install` made stays the user's: nothing test-only may be in it.
const installed = path.join(root, 'build', 'out', 'ostwick.node');
if (fs.existsSync(installed)) {
  const testOnly = execFileSync('nm', [installed], { encoding: 'utf8' })
    .split('\n').filter((line) => /dictation_test_|__wrap_|TakeInjectedFailure/.test(line));
  if (testOnly.length > 0) {
    console.error(`${installed}: error: holds test-only symbols:\n${testOnly.join('\n')}`);
    process.exitCode = 1;
  } else {
    console.log(`\n# ${path.relative(root, installed)}: no test-only symbols`);
  }
}

console.log('\n# macOS build');
const problems = checkMacos(mac ? { real: build() } : {});
if (problems === null) {
  console.log('# skipped: no macOS SDK (set MACOS_SDK to one to cross build and check it here)');
} else if (problems.length > 0) {
  console.error(problems.join('\n'));
  process.exitCode = 1;
} else {
  console.log('# macOS build checked: no problems');
}
