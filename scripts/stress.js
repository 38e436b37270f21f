'use strict';
// The stress suites of test/stress/: fuzzed calls of the add-on, restarts with events in flight,
// workers that end in every way or are terminated mid-call, pelloran under volume; the worker
// cases once more under
// ThreadSanitizer, in a build of their own. `npm test` runs them in bounded form (STRESS_SCALE 1),
// `npm run stress` at a larger scale (STRESS_SCALE, default 10). Every suite runs even when one
// fails, and the figures of all of them are printed at the end.
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { build, root } = require('./build');
const { formatFigures } = require('../test/stress/support/figures');
const { nodeCounts } = require('./test-run');

const suite = (name) => path.join('test', 'stress', `${name}.test.js`);

// The ThreadSanitizer build: the simulated desktop, the add-on and the C++ unit tests
// instrumented, for the worker cases and the unit tests' own threads. Not on macOS, where Node
// takes no preloaded runtime from the toolchain the same way.
function buildThreadSanitizer(dir) {
  return build({
    dir, type: 'Debug', tests: true, platform: 'simulated',
    define: { DICTATION_SANITIZE_THREAD: 'ON' },
  });
}

// release: a release test build's out/ folder. addressSanitizer: { out, env } of the sanitizer
// build, whose in-process suites run once more. threadSanitizerDir: where the ThreadSanitizer
// build goes. report(name, passed, counts) hears of each run as it ends (counts such as
// "5 passed, 0 failed", or null). Returns true when every suite passed.
function runStress({
  release, addressSanitizer, threadSanitizerDir = 'build-tsan', scale = 1, report = () => {},
}) {
  const began = Date.now();
  const figuresFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'stress-')), 'figures');
  fs.writeFileSync(figuresFile, '');
  const runs = [
    {
      name: 'release build',
      out: release,
      suites: [
        'fuzz_calls', 'restart_order', 'worker_endings', 'worker_terminated_calls', 'pelloran_volume',
      ],
    },
  ];
  if (addressSanitizer) {
    runs.push({
      name: 'sanitizer build', out: addressSanitizer.out, env: addressSanitizer.env,
      suites: ['fuzz_calls', 'restart_order'],
    });
  }
  const failed = [];
  if (process.platform === 'linux') {
    const out = buildThreadSanitizer(threadSanitizerDir);
    // Instrumented throughout, so any report fails a test and no filter is needed.
    console.log('\n# C++ unit tests, ThreadSanitizer build');
    const unit = spawnSync('ctest', ['--test-dir', path.dirname(out), '--output-on-failure'],
      { cwd: root, stdio: 'inherit' });
    if (unit.status !== 0) failed.push('ThreadSanitizer unit tests');
    report('C++ unit tests, ThreadSanitizer build', unit.status === 0, null);
    runs.push({
      name: 'ThreadSanitizer build', out,
      env: { STRESS_SANITIZER: 'thread' }, suites: ['worker_endings', 'worker_terminated_calls'],
    });
  } else {
    console.log('\n# stress, ThreadSanitizer build: skipped (Linux only)');
  }

  // A second reporter keeps the runner's closing lines in a file, for the counts.
  const tapFile = path.join(path.dirname(figuresFile), 'tap');
  for (const run of runs) {
    console.log(`\n# stress suites, ${run.name}, STRESS_SCALE ${scale}`);
    const result = spawnSync(process.execPath, [
      '--test', '--test-concurrency=1',
      // Dots on a terminal, with each failure in full at the end; TAP for a log.
      `--test-reporter=${process.stdout.isTTY ? 'dot' : 'tap'}`, '--test-reporter-destination=stdout',
      '--test-reporter=tap', `--test-reporter-destination=${tapFile}`,
      ...run.suites.map(suite),
    ], {
      cwd: root,
      stdio: 'inherit',
      env: {
        ...process.env,
        ...run.env,
        DICTATION_BUILD_OUT: run.out,
        STRESS_SCALE: String(scale),
        STRESS_FIGURES: figuresFile,
        STRESS_BUILD: run.name,
      },
    });
    if (result.status !== 0) failed.push(run.name);
    const tap = fs.existsSync(tapFile) ? fs.readFileSync(tapFile, 'utf8') : '';
    report(`stress suites, ${run.name}`, result.status === 0, nodeCounts(tap));
  }

  console.log(`\n# stress figures (STRESS_SCALE ${scale}, ${((Date.now() - began) / 1000).toFixed(0)} s)`);
  for (const entry of fs.readFileSync(figuresFile, 'utf8').split('\n').filter(Boolean)) {
    const { suite: name, ...figures } = JSON.parse(entry);
    console.log(`#   ${name}: ${formatFigures(figures)}`);
  }
  fs.rmSync(path.dirname(figuresFile), { recursive: true, force: true });
  if (failed.length > 0) console.error(`# stress suites failed: ${failed.join(', ')}`);
  return failed.length === 0;
}

// What a process needs to load the AddressSanitizer build: Node is not instrumented, so the
// runtimes go in before it starts, and its own allocations at exit are not ours to report. On
// macOS one runtime holds both.
function addressSanitizerEnvironment() {
  const mac = process.platform === 'darwin';
  const runtime = (name) => execFileSync(mac ? 'clang' : 'g++', [`-print-file-name=${name}`],
    { encoding: 'utf8' }).trim();
  return {
    ...(mac
      ? { DYLD_INSERT_LIBRARIES: runtime('libclang_rt.asan_osx_dynamic.dylib') }
      : { LD_PRELOAD: `${runtime('libasan.so')}:${runtime('libubsan.so')}` }),
    ASAN_OPTIONS: 'detect_leaks=0',
    UBSAN_OPTIONS: 'halt_on_error=1:print_stacktrace=1',
  };
}

module.exports = { runStress, addressSanitizerEnvironment };

// `npm run stress`: the test builds that `npm test` makes, and every suite at a larger scale.
if (require.main === module) {
  const scale = Number(process.env.STRESS_SCALE ?? 10);
  const release = build({ dir: 'build-test', type: 'Release', tests: true, platform: 'simulated' });
  const sanitized = build({
    dir: 'build-sanitize', type: 'Debug', tests: true, sanitize: true, platform: 'simulated',
  });
  const addressSanitizer = { out: sanitized, env: addressSanitizerEnvironment() };
  if (!runStress({ release, addressSanitizer, scale })) process.exitCode = 1;
}
