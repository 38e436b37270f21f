'use strict';
// `npm run prebuild`: the release's prebuilt deliverables, into prebuilds/: the simulated desktop
// for Linux x64 and arm64 (linux/prebuild.js), then the universal macOS binaries
// (macos/prebuild.js, which needs a macOS SDK). `--linux` makes the Linux ones only, for a
// machine without the SDK.
const { makeLinuxPrebuilds } = require('./linux/prebuild');

function main(args = process.argv.slice(2)) {
  let linux;
  try {
    linux = makeLinuxPrebuilds();
  } catch (error) {
    // CMake or the compiler has said what failed; a Node stack trace would bury it.
    if (error.status === undefined) console.error(`dictation-native: ${error.message}`);
    return 1;
  }
  if (linux.problems.length > 0) {
    console.error(linux.problems.join('\n'));
    return 1;
  }
  for (const line of linux.read) console.log(`# ${line}`);
  if (args.includes('--linux')) return 0;
  return require('./macos/prebuild').main();
}

module.exports = { main };

if (require.main === module) process.exitCode = main();
