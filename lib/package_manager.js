'use strict';
// The commands that build the package in an app, for the package manager that installed it. As
// the pinned releases behave (test/release/package_managers.test.js installs the tarball with
// each):
// - npm 11 runs the install script and lists it as not reviewed; npm 12 runs no dependency's
//   script that package.json's allowScripts does not cover, and neither does its `npm rebuild`:
//   `npm install-scripts approve` writes the entry.
// - pnpm 10 and 12 run none that allowBuilds (pnpm-workspace.yaml) does not cover. A package
//   installed from a tarball or git is covered only by its exact selector, as pnpm names it in
//   node_modules/.modules.yaml ("ignoredBuilds": ["dictation-native@file:../x.tgz"]), not by its
//   name. pnpm 12 approves a selector given to `pnpm approve-builds`; pnpm 10 only from the
//   prompt that command opens.
// - yarn 1 runs it; yarn 4 runs none whose dependenciesMeta.<name>.built is not true.
// Internal to lib/.
const fs = require('node:fs');
const path = require('node:path');

const kName = 'dictation-native';

function readJson(file, readFile) {
  try {
    return JSON.parse(readFile(file, 'utf8'));
  } catch {
    return null;
  }
}

// { name, major, selector? }; major 0 when unknown. What installed the package is read from the
// app's node_modules, where the managers leave their own files (pnpm's .modules.yaml, which is
// JSON, yarn 1's .yarn-integrity, yarn 4's .yarn-state.yml, or its .yarn/unplugged folder under
// Plug'n'Play); npm_config_user_agent ("pnpm/10.34.10 npm/? node/v22.1.0 linux x64"), which each
// sets for the scripts it runs, gives the version, and is all there is for npm.
function packageManager(env, packageDir, { readFile = fs.readFileSync, exists = fs.existsSync } = {}) {
  const agent = /^(npm|pnpm|yarn)\/(\d+)/.exec(env.npm_config_user_agent ?? '');
  const agentMajor = (name) => (agent?.[1] === name ? Number(agent[2]) : 0);
  const parts = packageDir.split(path.sep);
  const pnpmAt = parts.lastIndexOf('.pnpm');
  if (pnpmAt > 0) {
    const modules = readJson(path.join(parts.slice(0, pnpmAt).join(path.sep), '.modules.yaml'), readFile);
    const recorded = /^pnpm@(\d+)/.exec(modules?.packageManager ?? '');
    const ignored = Array.isArray(modules?.ignoredBuilds) ? modules.ignoredBuilds : [];
    return {
      name: 'pnpm',
      major: recorded ? Number(recorded[1]) : agentMajor('pnpm'),
      selector: ignored.find((each) => String(each).startsWith(`${kName}@`)) ?? kName,
    };
  }
  const unpluggedAt = parts.lastIndexOf('unplugged');
  if (unpluggedAt > 0 && parts[unpluggedAt - 1] === '.yarn') {
    return { name: 'yarn', major: agentMajor('yarn') || 2 };
  }
  const modulesDir = path.dirname(packageDir);
  if (exists(path.join(modulesDir, '.yarn-state.yml'))) return { name: 'yarn', major: agentMajor('yarn') || 2 };
  if (exists(path.join(modulesDir, '.yarn-integrity'))) return { name: 'yarn', major: 1 };
  if (agent?.[1] === 'pnpm') return { name: 'pnpm', major: Number(agent[2]), selector: kName };
  if (agent) return { name: agent[1], major: Number(agent[2]) };
  return { name: 'npm', major: 0 };
}

const quoted = (command) => `\`${command}\``;

// As they go into a message ("Build it with ..."), each command in backquotes. `build`: what to
// run when the install script never ran or its build is gone; `rebuild`: when a build is there
// but cannot be used, so that the script has run and needs no approval.
function buildCommands(env, packageDir, files) {
  const { name, major, selector } = packageManager(env, packageDir, files);
  if (name === 'pnpm') {
    const rebuild = quoted(`pnpm rebuild ${kName}`);
    if (major >= 12) {
      return { build: `${quoted(`pnpm approve-builds ${selector}`)}, which builds it`, rebuild };
    }
    return {
      build: `${quoted('pnpm approve-builds')}, choosing ${selector}, which builds it (or, without ` +
             `the prompt, ${quoted(`'${selector}': true`)} under allowBuilds in ` +
             `pnpm-workspace.yaml, then ${rebuild})`,
      rebuild,
    };
  }
  if (name === 'yarn' && major >= 2) {
    const rebuild = quoted(`yarn rebuild ${kName}`);
    return {
      build: `${rebuild} once package.json has ` +
             `${quoted(`"dependenciesMeta": { "${kName}": { "built": true } }`)}`,
      rebuild,
    };
  }
  const rebuild = quoted(`npm rebuild ${kName}`);
  const approve = quoted(`npm install-scripts approve ${kName}`);
  if (name === 'npm' && major >= 12) return { build: `${approve}, then ${rebuild}`, rebuild };
  // npm 11 and yarn 1 run the script: it is missing after --ignore-scripts. A host started by
  // hand does not say which npm installed the package.
  if (name === 'npm' && major === 0) {
    return { build: `${rebuild} (with npm 12 or later, ${approve} first)`, rebuild };
  }
  return { build: rebuild, rebuild };
}

module.exports = { buildCommands, packageManager };
