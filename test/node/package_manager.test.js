'use strict';
// The command that a missing build's Error names, for what installed the package: read from the
// files each package manager leaves in the app's node_modules, and from npm_config_user_agent.
// test/release/package_managers.test.js runs each command with the pinned managers.
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { buildCommands, packageManager } = require('../../lib/package_manager');

const app = path.join(path.sep, 'work', 'app');
const modules = path.join(app, 'node_modules');
const hoisted = path.join(modules, 'dictation-native');
const pnpmSlot = path.join(modules, '.pnpm', 'dictation-native@file+..+dictation-native-0.1.0.tgz',
                           'node_modules', 'dictation-native');
const unplugged = path.join(app, '.yarn', 'unplugged', 'dictation-native-file-64ec26b92e',
                            'node_modules', 'dictation-native');
const tarballSelector = 'dictation-native@file:../dictation-native-0.1.0.tgz';

// What pnpm writes to node_modules/.modules.yaml (JSON), for an unapproved tarball.
const pnpmModules = (version) => JSON.stringify({
  packageManager: `pnpm@${version}`, ignoredBuilds: ['node-addon-api@8.9.2', tarballSelector],
});
const agent = (who) => ({ npm_config_user_agent: `${who} npm/? node/v22.24.0 linux x64` });

const kCases = [
  { name: 'npm 12, from its user agent', env: agent('npm/12.2.3'), dir: hoisted,
    is: { name: 'npm', major: 12 },
    build: '`npm install-scripts approve dictation-native`, then `npm rebuild dictation-native`',
    rebuild: '`npm rebuild dictation-native`' },
  { name: 'npm 11', env: agent('npm/11.21.3'), dir: hoisted, is: { name: 'npm', major: 11 },
    build: '`npm rebuild dictation-native`', rebuild: '`npm rebuild dictation-native`' },
  { name: 'a host started by hand, npm', env: {}, dir: hoisted, is: { name: 'npm', major: 0 },
    build: '`npm rebuild dictation-native` (with npm 12 or later, ' +
           '`npm install-scripts approve dictation-native` first)',
    rebuild: '`npm rebuild dictation-native`' },
  { name: 'pnpm 12 by hand, an unapproved tarball', env: {}, dir: pnpmSlot,
    files: { [path.join(modules, '.modules.yaml')]: pnpmModules('12.29.0') },
    is: { name: 'pnpm', major: 12, selector: tarballSelector },
    build: `\`pnpm approve-builds ${tarballSelector}\`, which builds it`,
    rebuild: '`pnpm rebuild dictation-native`' },
  { name: 'pnpm 10 under npm run: the installer counts', env: agent('npm/11.21.3'), dir: pnpmSlot,
    files: { [path.join(modules, '.modules.yaml')]: pnpmModules('10.34.10') },
    is: { name: 'pnpm', major: 10, selector: tarballSelector },
    build: `\`pnpm approve-builds\`, choosing ${tarballSelector}, which builds it (or, without the ` +
           `prompt, \`'${tarballSelector}': true\` under allowBuilds in pnpm-workspace.yaml, then ` +
           '`pnpm rebuild dictation-native`)',
    rebuild: '`pnpm rebuild dictation-native`' },
  { name: 'pnpm without its .modules.yaml', env: agent('pnpm/12.29.0'), dir: pnpmSlot,
    is: { name: 'pnpm', major: 12, selector: 'dictation-native' },
    build: '`pnpm approve-builds dictation-native`, which builds it',
    rebuild: '`pnpm rebuild dictation-native`' },
  { name: 'yarn 4, Plug\'n\'Play, by hand', env: {}, dir: unplugged, is: { name: 'yarn', major: 2 },
    build: '`yarn rebuild dictation-native` once package.json has ' +
           '`"dependenciesMeta": { "dictation-native": { "built": true } }`',
    rebuild: '`yarn rebuild dictation-native`' },
  { name: 'yarn 4, node_modules', env: agent('yarn/4.18.1'), dir: hoisted,
    files: { [path.join(modules, '.yarn-state.yml')]: '' }, is: { name: 'yarn', major: 4 },
    build: '`yarn rebuild dictation-native` once package.json has ' +
           '`"dependenciesMeta": { "dictation-native": { "built": true } }`',
    rebuild: '`yarn rebuild dictation-native`' },
  { name: 'pnpm by its user agent alone', env: agent('pnpm/10.34.10'), dir: hoisted,
    is: { name: 'pnpm', major: 10, selector: 'dictation-native' },
    build: '`pnpm approve-builds`, choosing dictation-native, which builds it (or, without the ' +
           'prompt, `\'dictation-native\': true` under allowBuilds in pnpm-workspace.yaml, then ' +
           '`pnpm rebuild dictation-native`)',
    rebuild: '`pnpm rebuild dictation-native`' },
  { name: 'yarn 1 by hand', env: {}, dir: hoisted, files: { [path.join(modules, '.yarn-integrity')]: '{}' },
    is: { name: 'yarn', major: 1 },
    build: '`npm rebuild dictation-native`', rebuild: '`npm rebuild dictation-native`' },
];

test('the command named is the one that builds the package for what installed it', () => {
  for (const { name, env, dir, files = {}, is, build, rebuild } of kCases) {
    const fake = {
      exists: (file) => file in files,
      readFile: (file) => {
        if (!(file in files)) throw Object.assign(new Error(`ENOENT: ${file}`), { code: 'ENOENT' });
        return files[file];
      },
    };
    assert.deepStrictEqual(packageManager(env, dir, fake), is, name);
    assert.deepStrictEqual(buildCommands(env, dir, fake), { build, rebuild }, name);
  }
});
