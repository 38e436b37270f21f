'use strict';
// What `npm install` needs before it can build: CMake, a C++17 compiler and the build tool that
// CMake drives. Each is asked for directly, so that a missing one is named in a short paragraph
// with the way to install it, instead of in a CMake or Node stack trace.
const { spawnSync } = require('node:child_process');

const kInstall = {
  cmake: {
    what: 'CMake 3.20 or later',
    debian: 'apt-get install cmake',
    macos: 'brew install cmake, or the installer from cmake.org',
  },
  compiler: {
    what: 'a C++17 compiler',
    debian: 'apt-get install g++',
    macos: 'xcode-select --install, for the Xcode command line tools',
  },
  make: {
    what: 'make, the build tool CMake drives',
    debian: 'apt-get install make',
    macos: 'xcode-select --install, for the Xcode command line tools',
  },
  ninja: {
    what: 'Ninja, the build tool CMAKE_GENERATOR asks for',
    debian: 'apt-get install ninja-build',
    macos: 'brew install ninja',
  },
};

function runs(command, args, input) {
  const result = spawnSync(command, args, { input, stdio: ['pipe', 'ignore', 'ignore'] });
  return result.error === undefined && result.status === 0;
}

function compilesCxx17(compiler) {
  const program = 'int main() { if constexpr (sizeof(int) > 0) { return 0; } }\n';
  return runs(compiler, ['-std=c++17', '-x', 'c++', '-fsyntax-only', '-'], program);
}

// The tools that are missing, as keys of kInstall, in the order a build needs them.
function missingBuildTools(env = process.env) {
  const missing = [];
  if (!runs('cmake', ['--version'])) missing.push('cmake');
  // CMake takes CXX when it is set, and otherwise the system's c++.
  const compilers = env.CXX ? [env.CXX] : ['c++', 'g++', 'clang++'];
  if (!compilers.some(compilesCxx17)) missing.push('compiler');
  if (/ninja/i.test(env.CMAKE_GENERATOR ?? '')) {
    if (!runs('ninja', ['--version'])) missing.push('ninja');
  } else if (!runs('make', ['--version'])) {
    missing.push('make');
  }
  return missing;
}

function missingToolsMessage(missing) {
  const lines = ['dictation-native cannot be built: it needs what is missing here.'];
  for (const key of missing) {
    const { what, debian, macos } = kInstall[key];
    lines.push(`  - ${what}. Debian or Ubuntu: ${debian}. macOS: ${macos}.`);
  }
  // A failed install has been rolled back, so there is nothing to rebuild yet.
  lines.push('Then run the install again.');
  return lines.join('\n');
}

module.exports = { missingBuildTools, missingToolsMessage };
