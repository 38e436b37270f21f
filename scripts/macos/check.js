'use strict';
// The macOS build, checked wherever a macOS SDK is given (MACOS_SDK, or Xcode's on a Mac):
// - off macOS, the project's own CMake files cross build the shipped deliverables for arm64 and
//   x86_64 with clang and lld (cmake/toolchains/macos.cmake) and merge each pair into one
//   universal binary, as `npm run prebuild` does (prebuild.js); and a simulated build for
//   Darwin, which is what a Mac's `npm test` runs the suites against. On a Mac the build is
//   native;
// - the shipped binaries are read slice by slice as a Mac's loader would (loader-check.js), and
//   the check is shown to fail on slices broken on purpose (broken-slices.js);
// - every declaration of the simulated desktop's platform headers is compared with the SDK's,
//   and the comparison is shown to fail when a declaration is changed on purpose.
// Nothing built here can run off macOS; `npm test` runs the suites on the simulated desktop.
const path = require('node:path');
const { root } = require('../build');
const { checkBrokenSlices } = require('./broken-slices');
const { crossBuild } = require('./cross-build');
const { checkDeclarations, findClang, selfTest } = require('./declarations');
const { inspectMacosBinaries } = require('./loader-check');
const { makeUniversal } = require('./prebuild');
const { macosSdk } = require('./sdk');

// Builds and checks; returns the problems found (empty when all is well), or null when no SDK
// is given. `real` is the folder of a native macOS build (for arm64) to check instead of cross
// building.
function checkMacos({ real } = {}) {
  const found = macosSdk(path.join(root, 'build-macos', 'sdk'));
  if (found === null) return null;
  const { sdk } = found;
  if (found.repaired) {
    const restored = found.stubs.map((stub) => `${path.basename(stub)}'s re-exported libraries`);
    const what = [found.links > 0 ? `${found.links} links kept as plain files` : null, ...restored];
    console.log(`# ${found.source}: building against a view at ${sdk} that restores its ` +
                `${what.filter(Boolean).join(' and ')}`);
  }
  const problems = [];

  let binaries;
  if (real === undefined) {
    const universal = path.join(root, 'build-macos', 'universal');
    const slices = makeUniversal(sdk, universal);
    console.log('\n# macOS cross build (arm64): the simulated build the suites run against on a Mac');
    const simulated = crossBuild({
      sdk, arch: 'arm64', name: 'simulated', platform: 'simulated', tests: true,
      define: { DICTATION_UNIT_TESTS: 'OFF' },
    });
    binaries = inspectMacosBinaries(universal);
    // The loader check must tell a build that is not fit to ship.
    if (inspectMacosBinaries(simulated, { architectures: ['arm64'] }).problems.length === 0) {
      problems.push(`${simulated}: error: the loader check finds nothing wrong with the ` +
                    'simulated build, which links the simulated desktop');
    }
    const broken = checkBrokenSlices({
      slices, sdk, clang: findClang(), scratch: path.join(root, 'build-macos', 'broken'),
    });
    for (const { what, caught, shown, problems: reported } of broken) {
      if (caught) {
        console.log(`# a broken slice is caught: ${what}:\n#   ${path.relative(root, shown)}`);
      } else {
        problems.push(`scripts/macos/loader-check.js: error: the check does not tell ${what}` +
                      (reported.length > 0 ? `; it reports:\n${reported.join('\n')}` : ''));
      }
    }
  } else {
    binaries = inspectMacosBinaries(real, { architectures: ['arm64'] });
  }
  problems.push(...binaries.problems);
  for (const line of binaries.read) console.log(`# ${line}`);

  const declarations = checkDeclarations({ sdk, root });
  if (declarations.ok) {
    console.log(`# the simulated desktop's ${declarations.declarations} platform declarations ` +
                "match the SDK's");
  } else {
    problems.push(declarations.output.trim());
  }
  const mutations = selfTest({ sdk, root });
  for (const mutation of mutations) {
    if (mutation.caught) {
      console.log(`# a deliberate change is caught: ${mutation.description}, at ${mutation.where}`);
    } else {
      problems.push(`scripts/macos/declarations: error: the check passes with ${mutation.description}`);
    }
  }
  return problems;
}

module.exports = { checkMacos };

if (require.main === module) {
  const problems = checkMacos();
  if (problems === null) {
    console.log('No macOS SDK: set MACOS_SDK to one (on a Mac, Xcode\'s is found by itself).');
  } else if (problems.length > 0) {
    console.error(problems.join('\n'));
    process.exitCode = 1;
  }
}
