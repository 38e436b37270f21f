'use strict';
// The Linux prebuilds: the simulated desktop for an app's CI, in prebuilds/linux-x64/ and
// prebuilds/linux-arm64/, built with cmake/toolchains/linux.cmake (this machine's g++ for x64,
// Debian's aarch64-linux-gnu cross compiler for arm64) so that they load on glibc 2.28 and later
// without the machine's C++ runtime. The glibc check then reads every binary; a prebuild that
// fails it is removed, never shipped.
const fs = require('node:fs');
const path = require('node:path');
const { build, root } = require('../build');
const { kLinuxArchitectures, kLinuxDeliverables } = require('../../lib/prebuilds');
const { inspectLinuxBinaries } = require('./glibc-check');

const toolchain = path.join(root, 'cmake', 'toolchains', 'linux.cmake');
// The toolchain's and ELF's name of each architecture, by Node.js's.
const kMachines = { x64: 'x86_64', arm64: 'aarch64' };

// Builds the simulated desktop for `arch` (x64 or arm64) into build-linux/<arch>; returns its out
// folder.
function linuxBuild(arch) {
  return build({
    dir: path.join('build-linux', arch), platform: 'simulated',
    define: { CMAKE_TOOLCHAIN_FILE: toolchain, LINUX_ARCH: kMachines[arch] },
  });
}

// Builds and checks the prebuild of each of `architectures` into prebuilds/linux-<arch>; returns
// the lines read and the problems found. A prebuild with a problem is removed.
function makeLinuxPrebuilds({ architectures = kLinuxArchitectures } = {}) {
  const read = [];
  const problems = [];
  for (const arch of architectures) {
    console.log(`\n# Linux build (${arch}): the simulated desktop, for glibc 2.28 and later`);
    const dir = path.join(root, 'prebuilds', `linux-${arch}`);
    fs.rmSync(dir, { recursive: true, force: true });
    const out = linuxBuild(arch);
    fs.mkdirSync(dir, { recursive: true });
    for (const name of kLinuxDeliverables) fs.copyFileSync(path.join(out, name), path.join(dir, name));
    fs.chmodSync(path.join(dir, 'pelloran'), 0o755);
    // What the build calls, as in every out folder: a test suite can run against the prebuild.
    fs.copyFileSync(path.join(out, 'platform.json'), path.join(dir, 'platform.json'));
    const found = inspectLinuxBinaries(dir, kLinuxDeliverables, { machine: kMachines[arch] });
    if (found.problems.length > 0) fs.rmSync(dir, { recursive: true, force: true });
    problems.push(...found.problems.map((line) => `linux-${arch}/${line}`));
    read.push(...found.read.map((line) => `linux-${arch}/${line}`));
  }
  return { read, problems };
}

module.exports = { makeLinuxPrebuilds, linuxBuild, kMachines };
