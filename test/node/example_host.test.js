'use strict';
// The example host, run from an app's folder with the package installed, prints what the
// README shows: the dictation loop on the simulated desktop, with insertText's result.
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { installPackage, repository } = require('./support/installed_package');

test('the example host prints the README\'s output', () => {
  const readme = fs.readFileSync(path.join(repository, 'README.md'), 'utf8');
  const shown = readme.match(/```\n(This is not macOS[\s\S]*?)```/);
  assert.ok(shown, 'the README shows the example\'s output');

  const installed = installPackage();
  try {
    const host = path.join(installed.app, 'host.js');
    fs.copyFileSync(path.join(repository, 'examples', 'host.js'), host);
    const run = spawnSync(process.execPath, [host], {
      cwd: installed.app, encoding: 'utf8', timeout: 30000,
    });
    assert.strictEqual(run.status, 0, run.stderr);
    assert.strictEqual(run.stdout, shown[1]);
  } finally {
    installed.remove();
  }
});
