'use strict';
// Builds with the benchmarks and runs every bench/<name>/run.js in turn. They print figures and
// assert nothing.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { build, root } = require('./build');

const out = build({ dir: 'build-test', type: 'Release', tests: true, platform: 'simulated' });
// bench/insertion measures the build that npm install makes, which off macOS is this one.
if (process.platform !== 'darwin') build({ dir: 'build', type: 'Release', platform: 'simulated' });
for (const name of fs.readdirSync(path.join(root, 'bench')).sort()) {
  const script = path.join(root, 'bench', name, 'run.js');
  if (!fs.existsSync(script)) continue;
  console.log(`\n# ${name}`);
  execFileSync(process.execPath, [script], {
    cwd: root, stdio: 'inherit', env: { ...process.env, DICTATION_BUILD_OUT: out },
  });
}
