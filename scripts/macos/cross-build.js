'use strict';
// The macOS cross build: the project's own CMake files with cmake/toolchains/macos.cmake (clang,
// lld and LLVM's tools, the SDK as sysroot), one build folder for each architecture.
const path = require('node:path');
const { build, root } = require('../build');

const toolchain = path.join(root, 'cmake', 'toolchains', 'macos.cmake');
// The architectures of the universal binaries, by CMake's and Apple's names.
const kArchitectures = ['arm64', 'x86_64'];

// Builds into build-macos/<name>; returns its out folder. `platform` is macos for the shipped
// deliverables (nothing of the simulated desktop is built then) or simulated.
function crossBuild({ sdk, arch, name = arch, platform = 'macos', tests = false, define = {} }) {
  return build({
    dir: path.join('build-macos', name), platform, tests,
    define: { CMAKE_TOOLCHAIN_FILE: toolchain, MACOS_SDK: sdk, MACOS_ARCH: arch, ...define },
  });
}

module.exports = { crossBuild, kArchitectures };
