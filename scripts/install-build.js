'use strict';
// What the install builds and what it keeps. The platform: a Mac builds the real deliverables
// unless DICTATION_PLATFORM=simulated asks for the simulated desktop (for an app's own tests);
// everywhere else the simulated desktop is the only choice. What stays: a package installed as
// a dependency keeps only build/out, what loads, so that a packaged app carries no CMake
// intermediates; a clone used for development keeps its incremental build.
const fs = require('node:fs');
const path = require('node:path');

const kPlatforms = ['macos', 'simulated'];

// { platform } to build, or { problem } to print instead of building.
function installPlatform(env = process.env, host = process.platform) {
  const asked = env.DICTATION_PLATFORM;
  if (asked === undefined || asked === '') {
    return { platform: host === 'darwin' ? 'macos' : 'simulated' };
  }
  if (!kPlatforms.includes(asked)) {
    return { problem: `dictation-native: DICTATION_PLATFORM is macos or simulated, not '${asked}'.` };
  }
  if (asked === 'macos' && host !== 'darwin') {
    return { problem: 'dictation-native: DICTATION_PLATFORM=macos builds on a Mac only; here ' +
                      'the package is built simulated.' };
  }
  return { platform: asked };
}

// npm, pnpm and yarn all install a dependency into a node_modules folder; a clone is not in one.
function installedAsDependency(root) {
  return root.split(path.sep).includes('node_modules');
}

// Removes everything of a build folder but its out/ folder.
function keepOnlyOut(binary) {
  for (const entry of fs.readdirSync(binary)) {
    if (entry !== 'out') fs.rmSync(path.join(binary, entry), { recursive: true, force: true });
  }
}

module.exports = { installPlatform, installedAsDependency, keepOnlyOut };
