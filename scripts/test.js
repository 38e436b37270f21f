'use strict';
// Every suite: the C++ unit tests in a normal and a sanitizer build, then the node:test suites
// against both builds of the programs and the add-on, and against the release build once more
// under each other Node.js release the package supports (other-nodes.js). The suites drive the
// simulated desktop, so these builds are simulated on every platform; they have folders of their
// own, and the build that `npm install` made is left as it is. On a Mac the real deliverables are
// built too (the README's build), and wherever a macOS SDK is given the macOS build is checked
// (macos/check.js).
//
// `npm test -- --quick` is the contributor's loop: the release build and the node suites against
// it, nothing else; its summary says what it left out. CI runs the whole of it.
//
// The tools are checked first. Then every step runs, also after one fails (a step that needs a
// build that failed is not run), CMake's progress shows only for a build that fails, and one
// summary at the end lists each step with its counts and duration; the exit code is 1 when any
// failed.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { build, quietBuilds, root } = require('./build');
const { checkMacos } = require('./macos/check');
const { kAddons } = require('../lib/prebuilds');
const { otherNode, otherNodeVersions } = require('./other-nodes');
const { runStress, addressSanitizerEnvironment } = require('./stress');
const { createRun, ctestCounts, nodeCounts } = require('./test-run');
const { missingTestTools, missingTestToolsMessage } = require('./test-tools');

const mac = process.platform === 'darwin';

const kReleaseBuild = {
  name: 'release build', options: { dir: 'build-test', type: 'Release' }, env: () => ({}),
};
const kSanitizerBuild = {
  name: 'sanitizer build',
  options: { dir: 'build-sanitize', type: 'Debug', sanitize: true },
  env: addressSanitizerEnvironment,
};

function nodeSuites() {
  return fs.readdirSync(path.join(root, 'test', 'node'))
    .filter((name) => name.endsWith('.test.js'))
    .map((name) => path.join('test', 'node', name));
}

// Builds `each` (a copy of one of the builds above) with `makeBuild`, setting its out folder
// and environment; they stay unset when the build fails.
async function buildStep(run, each, makeBuild) {
  console.log(`\n# building the ${each.name} (${each.options.dir}/)`);
  await run.step(`build, ${each.name}`, () => {
    each.out = makeBuild({ ...each.options, tests: true, platform: 'simulated' });
    each.env = { DICTATION_BUILD_OUT: each.out, ...each.env() };
  });
}

// The node suites in one process per file, with `node` (this Node.js unless given), against
// the build `each`.
function runNodeSuites(run, name, each, suites, node = process.execPath) {
  return run.program(name, node, ['--test', '--test-concurrency=1', ...suites], {
    cwd: root, env: { ...process.env, ...each.env }, counts: nodeCounts,
  });
}

async function nodeSuitesStep(run, each, suites) {
  const name = `node suites, ${each.name}`;
  if (!each.out) {
    run.skip(name, 'its build failed');
    return;
  }
  console.log(`\n# ${name}`);
  await runNodeSuites(run, name, each, suites);
}

// What a quick run leaves out, for its summary.
const kLeftOut = [
  'the sanitizer build',
  'the C++ unit tests',
  `the node suites under Node.js ${otherNodeVersions.join(' and ')}`,
  'the release tarball',
  'the package managers\' installs of it',
  'the stress suites',
  'the check of build/ for test-only symbols',
  'the macOS build',
];

// `npm test -- --quick`. `makeBuild` and `suites` are what a test of this runner replaces.
async function quickSuite(run, { makeBuild = build, suites = nodeSuites() } = {}) {
  const release = { ...kReleaseBuild };
  await buildStep(run, release, makeBuild);
  await nodeSuitesStep(run, release, suites);
}

// The steps of the real run, in order.
async function everySuite(run, { makeBuild = build, suites = nodeSuites() } = {}) {
  const builds = [{ ...kReleaseBuild }, { ...kSanitizerBuild }];
  for (const each of builds) await buildStep(run, each, makeBuild);
  const built = builds.filter((each) => each.out);
  for (const each of builds) {
    const name = `C++ unit tests, ${each.name}`;
    if (!each.out) {
      run.skip(name, 'its build failed');
      continue;
    }
    console.log(`\n# ${name}`);
    await run.program(name, 'ctest', ['--test-dir', path.dirname(each.out), '--output-on-failure'],
      { cwd: root, counts: ctestCounts });
  }

  for (const each of builds) await nodeSuitesStep(run, each, suites);

  // The same suites under the other Node.js releases the package supports, against the release
  // build: the add-on looks some of its Node-API functions up at run time, and must behave the
  // same whether a release offers them or not.
  for (const version of otherNodeVersions) {
    const name = `node suites, release build, Node.js ${version}`;
    if (!builds[0].out) {
      run.skip(name, 'its build failed');
      continue;
    }
    console.log(`\n# ${name}`);
    let found;
    try {
      found = otherNode(root, version);
    } catch (error) {
      console.error(`# ${name}: ${error.message.split('\n')[0]}`);
      run.record(name, false, null);
      continue;
    }
    if (found.skipped) {
      run.skip(name, found.skipped);
      continue;
    }
    await runNodeSuites(run, name, builds[0], suites, found.binary);
  }

  // The release tarball, once: it installs a build of its own (test/release/).
  console.log('\n# release tarball');
  await run.program('release tarball', process.execPath, ['--test', path.join('test', 'release', 'tarball.test.js')],
    { cwd: root, counts: nodeCounts });

  // A packed tarball installed into a fresh app with each pinned package manager (test/release/).
  console.log('\n# package managers');
  await run.program('package managers', process.execPath,
    ['--test', path.join('test', 'release', 'package_managers.test.js')], { cwd: root, counts: nodeCounts });

  // The stress suites (test/stress/, scripts/stress.js) in their bounded form: against both
  // builds above, and the worker cases once more in a ThreadSanitizer build (build-tsan/).
  // `npm run stress` runs them longer.
  if (built.length === builds.length) {
    await run.step('stress suites, all', () => runStress({
      release: builds[0].out,
      addressSanitizer: { out: builds[1].out, env: builds[1].env },
      report: (name, passed, counts) => run.record(name, passed, counts),
    }));
  } else {
    run.skip('stress suites', 'a test build failed');
  }

  // The build that `npm install` made stays the user's: nothing test-only may be in it.
  const installed = kAddons.map((name) => path.join(root, 'build', 'out', name))
    .filter((file) => fs.existsSync(file));
  if (installed.length > 0) {
    await run.step('no test-only symbols in build/', () => {
      let clean = true;
      for (const file of installed) {
        const testOnly = execFileSync('nm', [file], { encoding: 'utf8' })
          .split('\n').filter((line) => /dictation_test_|__wrap_|TakeInjectedFailure/.test(line));
        if (testOnly.length === 0) {
          console.log(`\n# ${path.relative(root, file)}: no test-only symbols`);
        } else {
          console.error(`${file}: error: holds test-only symbols:\n${testOnly.join('\n')}`);
          clean = false;
        }
      }
      return clean;
    });
  }

  console.log('\n# macOS build');
  await run.step('macOS build', () => {
    const problems = checkMacos(mac ? { real: build() } : {});
    if (problems === null) {
      const why = mac ? 'no macOS SDK: xcrun names none and MACOS_SDK is not set'
        : 'MACOS_SDK is not set';
      console.log(`# skipped: ${why} (set it to an SDK to cross build and check the macOS build)`);
      return { skipped: why };
    }
    if (problems.length > 0) {
      console.error(problems.join('\n'));
      return false;
    }
    console.log('# macOS build checked: no problems');
    return true;
  });
}

// What the command line asks for: { quick } or { problem }. `npm test --quick` (without the
// "--") reaches the runner only as npm_config_quick, and means the same.
function runMode(argv, env) {
  let quick = env.npm_config_quick === 'true';
  for (const arg of argv) {
    if (arg === '--quick') {
      quick = true;
    } else {
      return { problem: `npm test: unknown option ${arg}; the one option is --quick ` +
                        '(npm test -- --quick: the release build and the node suites only)' };
    }
  }
  return { quick };
}

// `missing`, `steps` and the rest are what a test of this runner replaces; `steps` defaults to
// the quick or the whole run, given `tools` ({ makeBuild, suites }).
async function main({
  argv = process.argv.slice(2), env = process.env, missing = missingTestTools, steps, tools, now,
} = {}) {
  const mode = runMode(argv, env);
  if (mode.problem) {
    console.error(mode.problem);
    return 1;
  }
  // A quick run cross builds nothing and makes no release, so it needs no cross compilers.
  const lacking = missing(mode.quick ? { crossBuild: false, linuxPrebuilds: false } : {});
  if (lacking.build.length > 0 || lacking.test.length > 0) {
    console.error(missingTestToolsMessage(lacking));
    return 1;
  }
  quietBuilds(true);
  const notes = mode.quick ? [
    'a quick run (--quick): the release build and the node suites only; it left out ' +
      `${kLeftOut.join(', ')}. CI runs all of them: npm test`,
  ] : [];
  const run = createRun({ notes, now });
  if (mode.quick) console.log(`# a quick run: the release build and the node suites only`);
  await (steps ?? (mode.quick ? quickSuite : everySuite))(run, tools);
  return run.finish();
}

module.exports = { everySuite, kLeftOut, main, quickSuite, runMode };

if (require.main === module) {
  main().then((code) => { process.exitCode = code; });
}
