'use strict';
// Configures and builds the CMake project. `npm install` runs this for the deliverables;
// scripts/test.js reuses it for the test builds.
const { execFileSync } = require('node:child_process');
const { missingBuildTools, missingToolsMessage } = require('./build-tools');
const { installPlatform, installedAsDependency, keepOnlyOut } = require('./install-build');
const { dropPelloranThatCannotRun, sourceDefines, usePrebuild } = require('./install-prebuild');
const fs = require('node:fs');
const path = require('node:path');
const os = require('node:os');

const root = path.join(__dirname, '..');

function packageDir(name) {
  return path.dirname(require.resolve(`${name}/package.json`, { paths: [root] }));
}

let quietByDefault = false;

// `npm test` keeps CMake's progress to itself and shows it only when a build fails.
function quietBuilds(on) {
  quietByDefault = on;
}

// CMake cannot change the toolchain of a configured folder; one made with another starts anew.
function startAnewForToolchain(binary, toolchain) {
  const cache = path.join(binary, 'CMakeCache.txt');
  if (toolchain === undefined || !fs.existsSync(cache)) return;
  const lines = fs.readFileSync(cache, 'utf8').split('\n');
  if (!lines.some((line) => /^CMAKE_TOOLCHAIN_FILE:\w+=/.test(line) && line.endsWith(`=${toolchain}`))) {
    fs.rmSync(binary, { recursive: true, force: true });
  }
}

// `platform` picks what the code calls (macos or simulated; CMake's default when omitted), and
// `define` adds cache entries, such as a toolchain file for a cross build.
function build({
  dir = 'build', type = 'Release', tests = false, sanitize = false, platform, define = {},
  quiet = quietByDefault,
} = {}) {
  const binary = path.join(root, dir);
  startAnewForToolchain(binary, define.CMAKE_TOOLCHAIN_FILE);
  const run = (args) => {
    if (!quiet) return execFileSync('cmake', args, { cwd: root, stdio: 'inherit' });
    try {
      return execFileSync('cmake', args, { cwd: root, stdio: 'pipe', maxBuffer: 1 << 30 });
    } catch (error) {
      process.stdout.write(error.stdout ?? '');
      process.stderr.write(error.stderr ?? '');
      throw error;
    }
  };
  const entries = { ...define, ...(platform ? { DICTATION_PLATFORM: platform } : {}) };
  run([
    '-S', root, '-B', binary,
    `-DCMAKE_BUILD_TYPE=${type}`,
    `-DDICTATION_TESTS=${tests ? 'ON' : 'OFF'}`,
    `-DDICTATION_SANITIZE=${sanitize ? 'ON' : 'OFF'}`,
    ...Object.entries(entries).map(([name, value]) => `-D${name}=${value}`),
    `-DNODE_API_INCLUDE_DIR=${require(path.join(packageDir('node-api-headers'), 'index.js')).include_dir}`,
    `-DNODE_ADDON_API_DIR=${packageDir('node-addon-api')}`,
  ]);
  run(['--build', binary, '--parallel', String(Math.max(2, os.availableParallelism?.() ?? 2))]);
  return path.join(binary, 'out');
}

module.exports = { build, quietBuilds, root };

// On a Mac a prebuild that fits and loads is taken, and nothing is compiled or even looked for.
if (require.main === module && !usePrebuild()) {
  const missing = missingBuildTools();
  const { platform, problem } = installPlatform();
  if (missing.length > 0) {
    console.error(missingToolsMessage(missing));
    process.exitCode = 1;
  } else if (problem) {
    console.error(problem);
    process.exitCode = 1;
  } else {
    try {
      const out = build({ platform, define: sourceDefines() });
      if (platform === 'macos') dropPelloranThatCannotRun(out);
      if (installedAsDependency(root)) keepOnlyOut(path.dirname(out));
    } catch (error) {
      // CMake or the compiler has said what failed; a Node stack trace would bury it.
      console.error(error.status === undefined ? `dictation-native: ${error.message}`
        : 'dictation-native: the build failed, as the lines above say. Fix that, then run the ' +
          'install again.');
      process.exitCode = 1;
    }
  }
}
