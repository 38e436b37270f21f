'use strict';
// The macOS build, checked wherever a macOS SDK is given (MACOS_SDK, or Xcode's on a Mac):
// - off macOS, the project's own CMake files cross build the shipped deliverables for arm64 with
//   clang and lld (cmake/toolchains/macos-arm64.cmake), and a simulated build for Darwin, which
//   is what a Mac's `npm test` runs the suites against; on a Mac the build is native;
// - the shipped binaries are read as a Mac's loader would (loader-check.js);
// - every declaration of the simulated desktop's platform headers is compared with the SDK's,
//   and the comparison is shown to fail when a declaration is changed on purpose.
// Nothing built here can run off macOS; `npm test` runs the suites on the simulated desktop.
const path = require('node:path');
const { build, root } = require('../build');
const { checkDeclarations, selfTest } = require('./declarations');
const { inspectMacosBinaries } = require('./loader-check');
const { macosSdk } = require('./sdk');

const toolchain = path.join(root, 'cmake', 'toolchains', 'macos-arm64.cmake');

function crossDefines(sdk) {
  return { CMAKE_TOOLCHAIN_FILE: toolchain, MACOS_SDK: sdk };
}

// Builds and checks; returns the problems found (empty when all is well), or null when no SDK
// is given. `real` is the folder of a native macOS build to check instead of cross building.
function checkMacos({ real } = {}) {
  const found = macosSdk(path.join(root, 'build-macos', 'sdk'));
  if (found === null) return null;
  const { sdk } = found;
  if (found.repaired) {
    console.log(`# ${found.source} keeps its ${found.links} links as plain files; ` +
                `building against a view with real links at ${sdk}`);
  }
  const problems = [];

  let out = real;
  if (out === undefined) {
    console.log('\n# macOS cross build (arm64): the shipped deliverables');
    out = build({ dir: 'build-macos/real', platform: 'macos', define: crossDefines(sdk) });
    console.log('\n# macOS cross build (arm64): the simulated build the suites run against on a Mac');
    const simulated = build({
      dir: 'build-macos/simulated', platform: 'simulated', tests: true,
      define: { ...crossDefines(sdk), DICTATION_UNIT_TESTS: 'OFF' },
    });
    // The loader check must tell a build that is not fit to ship.
    if (inspectMacosBinaries(simulated).problems.length === 0) {
      problems.push(`${simulated}: error: the loader check finds nothing wrong with the ` +
                    'simulated build, which links the simulated desktop');
    }
  }

  const binaries = inspectMacosBinaries(out);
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
