'use strict';
// Which builds a benchmark loads. The deliverables are measured as `npm install` makes them
// (build/out, Release, tests off) where that build is simulated; the modules that only a build
// with tests on has (the benchmarks' floors and baselines) come from the test build
// (DICTATION_BUILD_OUT, build-test/out by default), loaded after the deliverables' control
// module, so that the dynamic loader gives them the simulated desktop already loaded: one world
// for both. Where build/out calls the real frameworks (a Mac), the test build's deliverables are
// measured instead, and the output says so. `npm run bench -- --against <commit>` adds a build
// of that commit (DICTATION_BENCH_AGAINST_OUT, built by scripts/bench.js), measured in the same
// run beside ours and named by its short hash (DICTATION_BENCH_AGAINST_COMMIT).
const fs = require('node:fs');
const path = require('node:path');
const release = require('../../lib/build');

const root = path.join(__dirname, '..', '..');
const testOut = process.env.DICTATION_BUILD_OUT || path.join(root, 'build-test', 'out');
const measuredOut = release.platform === 'simulated' ? release.out : testOut;
const measured = measuredOut === release.out
  ? 'the build npm install makes (Release, tests off)'
  : 'the test build (Release, tests on): the build npm install makes is not simulated';

const against = process.env.DICTATION_BENCH_AGAINST_OUT
  ? { out: process.env.DICTATION_BENCH_AGAINST_OUT,
      commit: process.env.DICTATION_BENCH_AGAINST_COMMIT || 'unnamed' }
  : null;

const relative = (file) => path.relative(root, file) || '.';

// A deliverable of the measured build, or of the commit measured against.
const deliverable = (name, out = measuredOut) => path.join(out, name);

// A module of the test build that the benchmarks need; a clear error when it is not built.
function testModule(name) {
  const file = path.join(testOut, name);
  if (!fs.existsSync(file)) {
    throw new Error(`${file} is not built: the benchmarks' modules are in a build with tests on ` +
                    '(npm run bench makes it; DICTATION_BUILD_OUT names another)');
  }
  return file;
}

// The simulated desktop that every loaded module shares: the library is mapped once (checked
// where /proc shows it); null when this process has loaded none.
function sharedDesktop() {
  let maps;
  try {
    maps = fs.readFileSync('/proc/self/maps', 'utf8');
  } catch (error) {
    if (error.code === 'ENOENT') return path.join(measuredOut, 'libsimdesktop');
    throw error;
  }
  const libraries = new Set(maps.split('\n').filter((line) => line.includes('libsimdesktop'))
    .map((line) => line.slice(line.indexOf('/'))));
  if (libraries.size === 0) return null;
  if (libraries.size !== 1) throw new Error(`two simulated desktops: ${[...libraries].join(', ')}`);
  return [...libraries][0];
}

// The line that says where the figures come from: [what, file] for each module.
function describe(modules) {
  const desktop = sharedDesktop();
  return `builds: ${modules.map(([what, file]) => `${what} ${relative(file)}`).join('; ')}; ` +
    `deliverables: ${measured}; ` +
    (desktop ? `one simulated desktop (${relative(desktop)})` : 'each run loads its own build');
}

module.exports = { root, testOut, measuredOut, measured, against, deliverable, testModule, sharedDesktop,
  describe, relative };
