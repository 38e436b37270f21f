'use strict';
// The packed tarball installed into a fresh app with each package manager that package.json pins
// (npm 11 and 12, pnpm 10 and 12, yarn 1 and 4), from the npm registry, and the README's app test
// run with that manager, as an app developer would run them. Where the manager did not run the
// install script and the package has no build it can use, the app test's failure names that
// manager's command, and following it makes the app test pass; then the app, with what the
// approval wrote, installs on CI from its lockfile and passes again. The managers run at once,
// each in an app of its own; their caches are the user's. A registry that does not answer fails
// this test.
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { makeCompilerFreeBin } = require('./support/compiler_free_bin');
const { otherNode } = require('../../scripts/other-nodes');

const repository = path.join(__dirname, '..', '..');
const modules = path.join(repository, 'node_modules');
const kRegistry = 'https://registry.npmjs.org/';

// The README's app test for Linux CI, as the app's own test file.
function readmeAppTest() {
  const readme = fs.readFileSync(path.join(repository, 'README.md'), 'utf8');
  const block = /```js\n(\/\/ test\/dictation\.test\.cjs[\s\S]*?)```/.exec(readme);
  assert.ok(block, 'the README holds the app test that begins "// test/dictation.test.cjs"');
  return block[1];
}

// npm 12 supports Node.js 22.22 and later, so it runs under the Node.js 22 that the node suites
// run under too (scripts/other-nodes.js), where one is pinned for this system.
function nodeForNpm12() {
  const found = otherNode(repository, '22.24.0');
  return found.skipped ? process.execPath : found.binary;
}

// Each manager as the app developer meets it: how it is run, how it adds the tarball and
// installs on CI, and, where it runs no dependency's build unasked, what the missing build's
// Error says and what following it means here, in the app's folder. `selector` is how pnpm names
// a package installed from a tarball: by its source, relative to the app.
function managers({ tarball, selector, node22 }) {
  const node = process.execPath;
  const script = (runner, file) => (args) => [runner, [file, ...args]];
  const npmFlags = ['--no-audit', '--no-fund'];
  // pnpm 12 is a native program, in the optional dependency for this system.
  const pnpm12 = path.join(path.dirname(require.resolve(
    `@pnpm/exe.${process.platform}-${process.arch}/package.json`, { paths: [path.join(modules, 'pnpm-12')] })), 'pnpm');
  return [
    {
      name: 'npm 11', node, runsScript: true,
      command: script(node, path.join(modules, 'npm-11', 'bin', 'npm-cli.js')),
      add: ['install', ...npmFlags, tarball], ci: ['ci', ...npmFlags],
    },
    {
      name: 'npm 12', node: node22,
      command: script(node22, path.join(modules, 'npm-12', 'bin', 'npm-cli.js')),
      add: ['install', ...npmFlags, tarball], ci: ['ci', ...npmFlags],
      advice: ['`npm install-scripts approve dictation-native`, then `npm rebuild dictation-native`'],
      approve: [{ run: ['install-scripts', 'approve', 'dictation-native'] },
        { run: ['rebuild', 'dictation-native'] }],
    },
    {
      name: 'pnpm 10', node,
      command: script(node, path.join(modules, 'pnpm-10', 'bin', 'pnpm.cjs')),
      add: ['add', tarball], ci: ['install', '--frozen-lockfile'],
      // Its approve-builds only prompts, so the test takes the other way the Error names.
      advice: [`\`pnpm approve-builds\`, choosing ${selector}, which builds it`,
        `\`'${selector}': true\` under allowBuilds in pnpm-workspace.yaml, then ` +
        '`pnpm rebuild dictation-native`'],
      approve: [{ append: ['pnpm-workspace.yaml', `allowBuilds:\n  '${selector}': true\n`] },
        { run: ['rebuild', 'dictation-native'] }],
    },
    {
      name: 'pnpm 12', node, command: (args) => [pnpm12, args],
      add: ['add', tarball], ci: ['install', '--frozen-lockfile'],
      // It installs the package, then fails the install for the build it did not run, also
      // where a prebuild leaves nothing to build: then the README says to deny the build.
      ignoredBuildFails: true,
      advice: [`\`pnpm approve-builds ${selector}\`, which builds it`],
      approve: [{ run: ['approve-builds', selector] }],
      deny: [{ run: ['approve-builds', `!${selector}`] }],
    },
    {
      name: 'yarn 1', node, runsScript: true,
      command: script(node, path.join(modules, 'yarn-1', 'bin', 'yarn.js')),
      add: ['add', tarball], ci: ['install', '--frozen-lockfile'],
      config: { '.yarnrc': `registry "${kRegistry}"\ndisable-self-update-check true\n` },
      // yarn 1 keeps the first tarball of a name and version that it installed from a file
      // (yarnpkg/yarn#6811), so a cache of its own keeps an earlier pack out of this one.
      env: (root) => ({ YARN_CACHE_FOLDER: path.join(root, 'yarn-1-cache') }),
    },
    {
      name: 'yarn 4', node,
      command: script(node, path.join(modules, 'yarn-4', 'bin', 'yarn.js')),
      add: ['add', `dictation-native@${tarball}`], ci: ['install', '--immutable'],
      // Its default registry is an alias of npm's; this names npm's, and sends no telemetry.
      config: { '.yarnrc.yml': `npmRegistryServer: "${kRegistry}"\nenableTelemetry: false\n` },
      advice: ['`yarn rebuild dictation-native` once package.json has ' +
        '`"dependenciesMeta": { "dictation-native": { "built": true } }`'],
      approve: [{ edit: (pkg) => ({ ...pkg, dependenciesMeta: { 'dictation-native': { built: true } } }) },
        { run: ['rebuild', 'dictation-native'] }],
    },
  ];
}

// Where the tarball carries this machine's Linux prebuild, the app installs with no compiler to be
// found: a PATH of the manager's Node.js and the shell that scripts run with, nothing else, so a
// build from source would fail for want of CMake. Made once for each Node.js, gone at exit.
const kCompilerFree = process.platform === 'linux' &&
  fs.existsSync(path.join(repository, 'prebuilds', `linux-${process.arch}`));
const compilerFreeBins = new Map();
function compilerFreeBin(node) {
  if (!compilerFreeBins.has(node)) {
    const bin = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-no-compiler-'));
    compilerFreeBins.set(node, makeCompilerFreeBin(bin, node));
    if (compilerFreeBins.size === 1) {
      process.once('exit', () => {
        for (const dir of compilerFreeBins.values()) fs.rmSync(dir, { recursive: true, force: true });
      });
    }
  }
  return compilerFreeBins.get(node);
}

// The environment of a developer's shell: none of the outer npm's variables, of a CI or of this
// test's runner (which would make the app's `node --test` report to it), the
// manager's Node.js first on PATH (as the one that runs the package's scripts), and none of this
// repository's node_modules/.bin, where the pinned managers' own commands are; with the Linux
// prebuild, nothing else at all (no compiler), unless `compilerFree` says otherwise (the pack).
function environment(node, extra = {}, { compilerFree = kCompilerFree } = {}) {
  const env = {};
  for (const [name, value] of Object.entries(process.env)) {
    if (!/^(npm_|pnpm_|yarn_|berry_|corepack_|CI$|GITHUB_ACTIONS$|NODE_OPTIONS$|NODE_TEST_CONTEXT$|LD_PRELOAD$|ASAN_OPTIONS$|UBSAN_OPTIONS$|DICTATION_)/i.test(name)) {
      env[name] = value;
    }
  }
  const rest = (process.env.PATH ?? '').split(path.delimiter)
    .filter((dir) => dir !== '' && !/node_modules[\\/]\.bin|node-gyp-bin/.test(dir));
  env.PATH = compilerFree ? compilerFreeBin(node)
    : [path.dirname(node), ...rest].join(path.delimiter);
  return { ...env, ...extra };
}

// The registry answers: without it the installs below must fail, whatever the caches hold.
async function registryAnswers() {
  const response = await fetch(new URL('node-addon-api', kRegistry), { signal: AbortSignal.timeout(30000) });
  assert.strictEqual(response.status, 200, `${kRegistry} answers`);
  assert.strictEqual((await response.json()).name, 'node-addon-api');
}

// Every address in the app's lockfile is the npm registry's (pnpm and yarn 4 write none).
function assertOnlyRegistry(app) {
  for (const lockfile of ['package-lock.json', 'pnpm-lock.yaml', 'yarn.lock']) {
    const file = path.join(app, lockfile);
    if (!fs.existsSync(file)) continue;
    for (const [url] of fs.readFileSync(file, 'utf8').matchAll(/https?:\/\/[^\s"'#]+/g)) {
      assert.ok(url.startsWith(kRegistry), `${lockfile} names ${url}`);
    }
  }
}

// What the manager itself said about the install script, in one line.
function notice(output) {
  return output.split('\n').map((line) => line.replace(/[│╭╰─]/g, '').trim())
    .find((line) => /install scripts|Ignored build scripts|ERR_PNPM_IGNORED_BUILDS|YN0004|YN0007/.test(line)) ?? 'nothing';
}

// Runs a program to its end: { status, output }, stdout and stderr together.
function run(file, args, options) {
  return new Promise((resolve) => {
    const child = spawn(file, args, { ...options, stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (data) => { output += data; });
    child.stderr.on('data', (data) => { output += data; });
    child.on('error', (error) => resolve({ status: null, output: `${output}${error.message}` }));
    child.on('close', (status) => resolve({ status, output }));
  });
}

function makeApp(app, manager, appTest) {
  fs.mkdirSync(path.join(app, 'test'), { recursive: true });
  fs.writeFileSync(path.join(app, 'package.json'), `${JSON.stringify({
    name: 'app', version: '1.0.0', private: true,
    scripts: { test: 'node --test test/dictation.test.cjs' },
  }, null, 2)}\n`);
  fs.writeFileSync(path.join(app, '.npmrc'), `registry=${kRegistry}\nupdate-notifier=false\n`);
  for (const [file, text] of Object.entries(manager.config ?? {})) {
    fs.writeFileSync(path.join(app, file), text);
  }
  fs.writeFileSync(path.join(app, 'test', 'dictation.test.cjs'), appTest);
}

// What a fresh checkout lacks: everything the install made, but the lockfile.
function removeInstall(app) {
  for (const made of ['node_modules', '.pnp.cjs', '.pnp.loader.mjs', path.join('.yarn', 'unplugged'),
    path.join('.yarn', 'install-state.gz')]) {
    fs.rmSync(path.join(app, made), { recursive: true, force: true });
  }
}

async function approve(app, step, pm) {
  if (step.run) {
    const done = await pm(step.run);
    assert.strictEqual(done.status, 0, `${step.run.join(' ')}:\n${done.output}`);
  } else if (step.append) {
    fs.appendFileSync(path.join(app, step.append[0]), step.append[1]);
  } else {
    const file = path.join(app, 'package.json');
    fs.writeFileSync(file, `${JSON.stringify(step.edit(JSON.parse(fs.readFileSync(file, 'utf8'))), null, 2)}\n`);
  }
}

test('the tarball installs into a fresh app with each pinned package manager, and its tests pass', {
  timeout: 30 * 60 * 1000, concurrency: true,
}, async (t) => {
  await registryAnswers();
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-managers-'));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  const [packed] = JSON.parse(execFileSync('npm', ['pack', '--json', '--ignore-scripts',
    '--pack-destination', root], { cwd: repository, encoding: 'utf8',
      env: environment(process.execPath, {}, { compilerFree: false }) }));
  // As the README says to install it until it is published; yarn 1 installs a tarball named by
  // an absolute path, but then finds its lockfile out of date on CI.
  const tarball = `file:../${packed.filename}`;
  const appTest = readmeAppTest();
  const all = managers({ tarball, selector: `dictation-native@${tarball}`, node22: nodeForNpm12() });

  await Promise.all(all.map((manager) => t.test(manager.name, async (t) => {
    const began = Date.now();
    const app = path.join(root, manager.name.replace(' ', '-'));
    makeApp(app, manager, appTest);
    const pm = (args, extra) => {
      const [file, argv] = manager.command(args);
      return run(file, argv, {
        cwd: app, env: environment(manager.node, { ...manager.env?.(root), ...extra }),
      });
    };

    const installed = await pm(manager.add);
    const ignored = manager.ignoredBuildFails && /ERR_PNPM_IGNORED_BUILDS/.test(installed.output);
    assert.ok(installed.status === 0 || ignored, `the install:\n${installed.output}`);
    assertOnlyRegistry(app);
    t.diagnostic(`${manager.name}: the install says: ${notice(installed.output)}`);
    const first = await pm(['test']);
    if (first.status === 0) {
      t.diagnostic(`${manager.name}: the app's tests pass after the install alone`);
      if (ignored) for (const step of manager.deny) await approve(app, step, pm);
    } else {
      // The manager ran no build: the Error says what to do, for this manager.
      assert.ok(!manager.runsScript, `${manager.name} runs the install script:\n${installed.output}\n${first.output}`);
      for (const advice of manager.advice) {
        assert.ok(first.output.includes(advice), `the failing app test names ${advice}:\n${first.output}`);
      }
      for (const step of manager.approve) await approve(app, step, pm);
      const approved = await pm(['test']);
      assert.strictEqual(approved.status, 0, `after the approval:\n${approved.output}`);
      t.diagnostic(`${manager.name}: the app's tests pass once the build is approved as the Error says`);
    }

    // On CI: a checkout of the app, with its lockfile and what the approval wrote.
    removeInstall(app);
    const ci = await pm(manager.ci, { CI: 'true' });
    assert.strictEqual(ci.status, 0, `the install on CI:\n${ci.output}`);
    const onCi = await pm(['test'], { CI: 'true' });
    assert.strictEqual(onCi.status, 0, `the app's tests on CI:\n${onCi.output}`);
    t.diagnostic(`${manager.name}: ${Math.round((Date.now() - began) / 1000)} s`);
  })));
});
