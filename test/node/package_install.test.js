'use strict';
// The install script as package managers run it: the platform it configures, on a Mac and
// elsewhere, and what a package installed from its tarball keeps of its build.
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { repository } = require('./support/installed_package');

const temporary = (prefix) => fs.mkdtempSync(path.join(os.tmpdir(), prefix));

// The environment of a fresh shell: none of the outer npm's variables, no sanitizer runtime.
function cleanEnvironment(extra = {}) {
  const env = { ...process.env, ...extra };
  for (const name of Object.keys(env)) {
    if (/^(npm_|LD_PRELOAD$|DYLD_INSERT_LIBRARIES$|ASAN_OPTIONS$|UBSAN_OPTIONS$|DICTATION_BUILD_OUT$)/i.test(name)) {
      if (!(name in extra)) delete env[name];
    }
  }
  return env;
}

// The install script in a package folder of its own, run on `host` with a cmake that only
// records its arguments; returns the exit status, what it printed and the configure command.
function configureOn(host, env) {
  const dir = temporary('dictation-configure-');
  try {
    const pkg = path.join(dir, 'pkg');
    fs.mkdirSync(path.join(pkg, 'scripts'), { recursive: true });
    for (const file of ['build.js', 'build-tools.js', 'install-build.js', 'install-prebuild.js']) {
      fs.copyFileSync(path.join(repository, 'scripts', file), path.join(pkg, 'scripts', file));
    }
    fs.mkdirSync(path.join(pkg, 'lib'));
    fs.copyFileSync(path.join(repository, 'lib', 'prebuilds.js'), path.join(pkg, 'lib', 'prebuilds.js'));
    fs.symlinkSync(path.join(repository, 'node_modules'), path.join(pkg, 'node_modules'));
    const bin = path.join(dir, 'bin');
    fs.mkdirSync(bin);
    const calls = path.join(dir, 'calls');
    fs.writeFileSync(path.join(bin, 'cmake'), `#!/bin/sh\necho "$*" >> '${calls}'\n`, { mode: 0o755 });
    // What the host reports as its system, before the script reads it.
    const hostFile = path.join(dir, 'host.js');
    fs.writeFileSync(hostFile, `Object.defineProperty(process, 'platform', { value: ${JSON.stringify(host)} });\n`);
    const result = spawnSync(process.execPath, ['-r', hostFile, path.join(pkg, 'scripts', 'build.js')], {
      encoding: 'utf8',
      env: cleanEnvironment({ ...env, PATH: `${bin}${path.delimiter}${process.env.PATH}` }),
    });
    const lines = fs.existsSync(calls) ? fs.readFileSync(calls, 'utf8').split('\n') : [];
    const configure = lines.find((line) => line.startsWith('-S ')) ?? null;
    return { status: result.status, stderr: result.stderr, configure };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const kPlatformChoices = [
  { host: 'darwin', env: {}, platform: 'macos' },
  { host: 'darwin', env: { DICTATION_PLATFORM: 'simulated' }, platform: 'simulated' },
  { host: 'darwin', env: { DICTATION_PLATFORM: 'macos' }, platform: 'macos' },
  { host: 'darwin', env: { DICTATION_PLATFORM: '' }, platform: 'macos' },
  { host: 'linux', env: {}, platform: 'simulated' },
  { host: 'linux', env: { DICTATION_PLATFORM: 'simulated' }, platform: 'simulated' },
  { host: 'darwin', env: { DICTATION_PLATFORM: 'Simulated' },
    problem: "DICTATION_PLATFORM is macos or simulated, not 'Simulated'." },
  { host: 'linux', env: { DICTATION_PLATFORM: 'macos' },
    problem: 'DICTATION_PLATFORM=macos builds on a Mac only' },
];

test('DICTATION_PLATFORM picks the platform that the install configures, and a Mac builds for macOS without it', () => {
  for (const { host, env, platform, problem } of kPlatformChoices) {
    const name = `${host} ${JSON.stringify(env)}`;
    const seen = configureOn(host, env);
    if (problem) {
      assert.strictEqual(seen.status, 1, name);
      assert.strictEqual(seen.configure, null, name);
      assert.ok(seen.stderr.includes(problem), `${name}: ${seen.stderr}`);
      assert.doesNotMatch(seen.stderr, /\n\s+at /, name);
    } else {
      assert.strictEqual(seen.status, 0, `${name}: ${seen.stderr}`);
      const entries = seen.configure.split(' ').filter((arg) => arg.startsWith('-DDICTATION_PLATFORM='));
      assert.deepStrictEqual(entries, [`-DDICTATION_PLATFORM=${platform}`], name);
    }
  }
});

test('a package built from source at install from its tarball keeps only build/out, which loads', { timeout: 600000 }, (t) => {
  const dir = temporary('dictation-tarball-');
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  // With --build-from-source, as a package with prebuilds for this machine takes them instead.
  const env = cleanEnvironment({ npm_config_build_from_source: 'true' });
  const npm = process.platform === 'win32' ? 'npm.cmd' : 'npm';
  const packed = spawnSync(npm, ['pack', '--json', '--ignore-scripts', '--pack-destination', dir], {
    cwd: repository, encoding: 'utf8', env,
  });
  assert.strictEqual(packed.status, 0, packed.stderr);
  const tarball = path.join(dir, JSON.parse(packed.stdout)[0].filename);

  const app = path.join(dir, 'app');
  fs.mkdirSync(app);
  fs.writeFileSync(path.join(app, 'package.json'), JSON.stringify({ name: 'app', private: true }));
  const installed = spawnSync(npm, ['install', tarball, '--prefer-offline', '--no-audit', '--no-fund'], {
    cwd: app, encoding: 'utf8', env,
  });
  assert.strictEqual(installed.status, 0, installed.stdout + installed.stderr);

  const pkg = path.join(app, 'node_modules', 'dictation-native');
  assert.deepStrictEqual(fs.readdirSync(path.join(pkg, 'build')), ['out']);
  const out = fs.readdirSync(path.join(pkg, 'build', 'out'));
  for (const file of ['ostwick.node', 'insertion.node', 'pelloran', 'platform.json']) {
    assert.ok(out.includes(file), out.join(' '));
  }
  const probe = spawnSync(process.execPath, ['-e',
    "const { ostwick, captureTarget, isSimulated } = require('dictation-native'); console.log(typeof ostwick.isAxTrusted(), typeof captureTarget(), isSimulated)"],
  { cwd: app, encoding: 'utf8', env });
  assert.strictEqual(probe.stdout.trim(), `boolean object ${process.platform !== 'darwin'}`, probe.stderr);
});
