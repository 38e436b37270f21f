'use strict';
// Configures and builds the CMake project. `npm install` runs this for the deliverables;
// scripts/test.js reuses it for the test builds.
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const os = require('node:os');

const root = path.join(__dirname, '..');

function packageDir(name) {
  return path.dirname(require.resolve(`${name}/package.json`, { paths: [root] }));
}

function build({ dir = 'build', type = 'Release', tests = false, sanitize = false } = {}) {
  const binary = path.join(root, dir);
  const run = (args) => execFileSync('cmake', args, { cwd: root, stdio: 'inherit' });
  run([
    '-S', root, '-B', binary,
    `-DCMAKE_BUILD_TYPE=${type}`,
    `-DDICTATION_TESTS=${tests ? 'ON' : 'OFF'}`,
    `-DDICTATION_SANITIZE=${sanitize ? 'ON' : 'OFF'}`,
    `-DNODE_API_INCLUDE_DIR=${require(path.join(packageDir('node-api-headers'), 'index.js')).include_dir}`,
    `-DNODE_ADDON_API_DIR=${packageDir('node-addon-api')}`,
  ]);
  run(['--build', binary, '--parallel', String(Math.max(2, os.availableParallelism?.() ?? 2))]);
  return path.join(binary, 'out');
}

module.exports = { build, root };

if (require.main === module) build();
