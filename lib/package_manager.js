'use strict';
// The commands that build the package in an app, for the package manager that installed it.
// npm, pnpm and yarn name themselves in npm_config_user_agent ("pnpm/10.12.1 npm/? node/v22.1.0
// linux x64") in every script they run; a host started by hand has no such variable, but pnpm
// keeps every package under node_modules/.pnpm. Internal to lib/.
const path = require('node:path');

function packageManager(env, packageDir) {
  const agent = /^(npm|pnpm|yarn)\/(\d+)/.exec(env.npm_config_user_agent ?? '');
  if (agent) return { name: agent[1], major: Number(agent[2]) };
  if (packageDir.split(path.sep).includes('.pnpm')) return { name: 'pnpm', major: 0 };
  return { name: 'npm', major: 0 };
}

const quoted = (command) => `\`${command}\``;

// As they go into a message, each in backquotes. `build`: what to run when the install script
// never ran (pnpm, and npm from 12, run it only once the package is approved) or its build is
// gone; `rebuild`: when a build is there but cannot be used.
function buildCommands(env, packageDir) {
  const { name, major } = packageManager(env, packageDir);
  if (name === 'pnpm') {
    return {
      build: `${quoted('pnpm approve-builds dictation-native')} (once it is approved, ` +
             `${quoted('pnpm rebuild dictation-native')})`,
      rebuild: quoted('pnpm rebuild dictation-native'),
    };
  }
  if (name === 'yarn' && major >= 2) {
    const rebuild = quoted('yarn rebuild dictation-native');
    return { build: rebuild, rebuild };
  }
  const rebuild = quoted('npm rebuild dictation-native');
  if (name === 'npm' && major >= 12) {
    return {
      build: `${quoted('npm install-scripts approve dictation-native')}, then ${rebuild}`,
      rebuild,
    };
  }
  return { build: rebuild, rebuild };
}

module.exports = { buildCommands, packageManager };
