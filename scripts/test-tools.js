'use strict';
// What `npm test` needs on top of what the install needs: GoogleTest for the C++ unit tests;
// for the macOS cross build off macOS (MACOS_SDK given), clang, lld and LLVM's binary tools; and
// on Linux, Debian's arm64 cross compiler, for the release's Linux prebuilds.
// Each is asked for before anything is built, so that a missing one is named with the line that
// installs it, instead of ending in CMake's "Could NOT find GTest" half way through.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { missingBuildTools, missingToolsMessage } = require('./build-tools');

const kInstall = {
  gtest: {
    what: 'GoogleTest, for the C++ unit tests',
    debian: 'apt-get install libgtest-dev',
    macos: 'brew install googletest',
  },
  clang: { what: 'clang, for the macOS cross build', debian: 'apt-get install clang' },
  lld: { what: 'lld (ld64.lld), for the macOS cross build', debian: 'apt-get install lld' },
  llvm: { what: "LLVM's binary tools (llvm-ar), for the macOS cross build", debian: 'apt-get install llvm' },
  arm64: {
    what: 'the arm64 cross compiler, for the Linux arm64 prebuild of the release',
    debian: 'apt-get install g++-aarch64-linux-gnu libc6-dev-arm64-cross',
  },
};

// The whole set, as the README gives it.
const kEverything = 'Debian or Ubuntu: apt-get install cmake make g++ libgtest-dev clang lld llvm ' +
                    'g++-aarch64-linux-gnu libc6-dev-arm64-cross. ' +
                    'macOS: brew install cmake googletest.';

const runs = (command, args) => {
  const result = spawnSync(command, args, { stdio: 'ignore' });
  return result.error === undefined && result.status === 0;
};

// Asks CMake itself, the way test/CMakeLists.txt does, so that CMAKE_PREFIX_PATH and the like count.
function findsGTest() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-gtest-'));
  try {
    fs.writeFileSync(path.join(dir, 'CMakeLists.txt'), [
      'cmake_minimum_required(VERSION 3.20)',
      'project(gtest_probe LANGUAGES CXX)',
      'find_package(GTest)',
      'if(NOT GTest_FOUND)',
      '  message(FATAL_ERROR "no GoogleTest")',
      'endif()',
      '',
    ].join('\n'));
    return runs('cmake', ['-S', dir, '-B', path.join(dir, 'build')]);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const anyRuns = (names) => names.some((name) => runs(name, ['--version']));

// `findGTest`, `crossBuild` and `linuxPrebuilds` are what a test of this file replaces.
function missingTestTools({
  env = process.env,
  findGTest = findsGTest,
  crossBuild = Boolean(env.MACOS_SDK) && process.platform !== 'darwin',
  linuxPrebuilds = process.platform === 'linux',
} = {}) {
  const build = missingBuildTools(env);
  if (build.length > 0) return { build, test: [] };
  const test = [];
  if (!findGTest()) test.push('gtest');
  if (crossBuild) {
    if (!anyRuns(['clang', 'clang-14', 'clang-15', 'clang-16'])) test.push('clang');
    if (!anyRuns(['ld64.lld', 'ld64.lld-14', '/usr/lib/llvm-14/bin/ld64.lld'])) test.push('lld');
    if (!anyRuns(['llvm-ar', 'llvm-ar-14'])) test.push('llvm');
  }
  if (linuxPrebuilds && !anyRuns(['aarch64-linux-gnu-g++'])) test.push('arm64');
  return { build, test };
}

function missingTestToolsMessage({ build, test }) {
  if (build.length > 0) {
    return missingToolsMessage(build).replace(/\n[^\n]*$/, `\nEverything npm test needs: ${kEverything}`);
  }
  const lines = ['npm test cannot run: it needs what is missing here.'];
  for (const key of test) {
    const { what, debian, macos } = kInstall[key];
    lines.push(`  - ${what}. Debian or Ubuntu: ${debian}.${macos ? ` macOS: ${macos}.` : ''}`);
  }
  lines.push(`Everything npm test needs: ${kEverything}`);
  return lines.join('\n');
}

module.exports = { missingTestTools, missingTestToolsMessage };
