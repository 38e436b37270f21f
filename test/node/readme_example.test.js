'use strict';
// The README's example of an app's own test of its dictation flow runs as it stands, from an
// app's folder with the package installed.
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { installPackage, repository } = require('./support/installed_package');

function readmeExample() {
  const readme = fs.readFileSync(path.join(repository, 'README.md'), 'utf8');
  const section = readme.slice(readme.indexOf("## Testing your app's dictation flow"));
  const block = /```js\n([\s\S]*?)```/.exec(section);
  assert.ok(block, 'the section has a js example');
  return block[1];
}

test("the README's example test of an app's dictation flow passes", (t) => {
  const installed = installPackage();
  t.after(installed.remove);
  fs.writeFileSync(path.join(installed.app, 'dictation.test.js'), readmeExample());
  // A test runner's child reports to its parent runner, not as a runner of its own.
  const env = { ...process.env };
  delete env.NODE_TEST_CONTEXT;
  const result = spawnSync(process.execPath, ['--test', 'dictation.test.js'], {
    cwd: installed.app, encoding: 'utf8', timeout: 60000, env,
  });
  assert.strictEqual(result.status, 0, result.stdout + result.stderr);
  assert.match(result.stdout, /# pass 1\b/);
});
