'use strict';
// scripts/test.js as a contributor meets it, through its seam (the tool check and the steps it
// runs replaced): a failing suite does not stop the others, one summary ends the run with each
// suite's counts, and a missing test tool is named with its install line before anything runs.
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { repository } = require('./support/installed_package');

// Runs `source` in a fresh node with the runner's modules at hand; returns status and output.
function runDriver(source, dir) {
  const env = { ...process.env };
  delete env.NODE_TEST_CONTEXT;  // the suites it runs report as runners of their own
  const result = spawnSync(process.execPath, ['-e', source], {
    cwd: dir, encoding: 'utf8', timeout: 60000, env,
  });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

const scripts = JSON.stringify(path.join(repository, 'scripts'));

test('one failing suite: the others still run, and the summary lists each with its counts', (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-runner-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  fs.writeFileSync(path.join(dir, 'failing.test.js'), `
const test = require('node:test');
const assert = require('node:assert');
test('holds', () => {});
test('breaks', () => assert.strictEqual(1, 2));
`);
  fs.writeFileSync(path.join(dir, 'passing.test.js'), `
const test = require('node:test');
test('one', () => {});
test('two', () => {});
test('three', () => {});
`);
  const result = runDriver(`
const { main } = require(${scripts} + '/test.js');
const { nodeCounts } = require(${scripts} + '/test-run.js');
main({
  missing: () => ({ build: [], test: [] }),
  steps: async (run) => {
    await run.program('first suite', process.execPath, ['--test', 'failing.test.js'], { counts: nodeCounts });
    await run.step('a step that throws', () => { throw new Error('cmake exited with 2\\n    at nowhere'); });
    await run.program('second suite', process.execPath, ['--test', 'passing.test.js'], { counts: nodeCounts });
    run.skip('third suite', 'its build failed');
  },
}).then((code) => { process.exitCode = code; });
`, dir);
  assert.strictEqual(result.status, 1, result.stdout + result.stderr);
  // Each suite's own closing lines, as CI reads them, in the order they ran.
  const first = result.stdout.indexOf('# fail 1');
  const second = result.stdout.indexOf('# pass 3');
  assert.ok(first >= 0 && second > first, result.stdout);
  const summary = result.stdout.slice(result.stdout.lastIndexOf('# summary'));
  assert.ok(result.stdout.indexOf('# summary') > second);
  assert.deepStrictEqual(summary.trim().split('\n'), [
    '# summary',
    '#   first suite: failed (1 passed, 1 failed)',
    '#   a step that throws: failed',
    '#   second suite: passed (3 passed, 0 failed)',
    '#   third suite: not run (its build failed)',
    '# 2 of 4 steps failed',
    'tests: 4 passed, 2 failed',
  ]);
  assert.match(result.stderr, /^# a step that throws: cmake exited with 2$/m);
  assert.doesNotMatch(result.stderr, /\n\s+at /);
});

test('every step passing ends with status 0', (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-runner-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const result = runDriver(`
const { main } = require(${scripts} + '/test.js');
main({
  missing: () => ({ build: [], test: [] }),
  steps: async (run) => {
    await run.step('one', () => true);
    await run.step('macOS build', () => ({ skipped: 'no macOS SDK' }));
  },
}).then((code) => { process.exitCode = code; });
`, dir);
  assert.strictEqual(result.status, 0, result.stdout + result.stderr);
  assert.match(result.stdout, /#   one: passed\n#   macOS build: not run \(no macOS SDK\)\n# every step passed\n$/);
});

test('without GoogleTest, npm test names it and its install line, builds nothing, and shows no stack trace', (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-runner-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const result = runDriver(`
const { main } = require(${scripts} + '/test.js');
const { missingTestTools } = require(${scripts} + '/test-tools.js');
main({
  missing: () => missingTestTools({ findGTest: () => false, crossBuild: false }),
  steps: async () => { console.log('a step ran'); },
}).then((code) => { process.exitCode = code; });
`, dir);
  assert.strictEqual(result.status, 1, result.stdout + result.stderr);
  assert.strictEqual(result.stdout, '');
  assert.strictEqual(result.stderr, [
    'npm test cannot run: it needs what is missing here.',
    '  - GoogleTest, for the C++ unit tests. Debian or Ubuntu: apt-get install libgtest-dev. macOS: brew install googletest.',
    'Everything npm test needs: Debian or Ubuntu: apt-get install cmake make g++ libgtest-dev clang lld llvm. macOS: brew install cmake googletest.',
    '',
  ].join('\n'));
});

test('the GoogleTest check asks CMake, and finds the GoogleTest that the unit tests build with', () => {
  const { missingTestTools } = require('../../scripts/test-tools');
  // The suites run after the unit tests were built, so GoogleTest is there.
  assert.deepStrictEqual(missingTestTools({ crossBuild: false }), { build: [], test: [] });
});
