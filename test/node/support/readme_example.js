'use strict';
// The README's examples of an app's own test of its dictation flow, as an app's test file, and
// `node --test` run in an app's folder: for the suite that checks the example, and for the
// release test that runs it against the installed tarball.
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const repository = path.join(__dirname, '..', '..', '..');

// The section's first block is the test, the second the imports that begin its ES module form,
// the third a test of insertion for the same file.
function readmeExample() {
  const readme = fs.readFileSync(path.join(repository, 'README.md'), 'utf8');
  const section = readme.slice(readme.indexOf("## Testing your app's dictation flow"));
  const blocks = [...section.matchAll(/```js\n([\s\S]*?)```/g)].map((match) => match[1]);
  assert.ok(blocks.length >= 3, 'the section has the tests and the ES module imports');
  const [dictation, imports, insertion] = blocks;
  const commonJs = `${dictation}\n${insertion}`;
  const requires = /^(?:const .* = require\(.*\);\n)+/m;
  assert.match(commonJs, requires);
  return { commonJs, esm: commonJs.replace(requires, imports) };
}

// The first screen's shorter example: the one block of its section "Testing it on CI".
function firstScreenExample() {
  const readme = fs.readFileSync(path.join(repository, 'README.md'), 'utf8');
  const start = readme.indexOf('## Testing it on CI\n');
  assert.ok(start >= 0, 'the README has the section "Testing it on CI"');
  const section = readme.slice(start, readme.indexOf('\n## ', start + 1));
  const block = /```js\n([\s\S]*?)```/.exec(section);
  assert.ok(block, 'the section has its test');
  return block[1];
}

// Runs `node --test file` in the app; returns its status, output and how long it took. `env`
// replaces the environment.
function runTest(app, file, env = process.env) {
  // A test runner's child reports to its parent runner, not as a runner of its own.
  const childEnv = { ...env };
  delete childEnv.NODE_TEST_CONTEXT;
  const began = Date.now();
  const result = spawnSync(process.execPath, ['--test', file], {
    cwd: app, encoding: 'utf8', timeout: 60000, env: childEnv,
  });
  return { ...result, seconds: (Date.now() - began) / 1000, output: result.stdout + result.stderr };
}

module.exports = { readmeExample, firstScreenExample, runTest };
