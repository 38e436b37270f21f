'use strict';
// Both entry points as an app's TypeScript and ES modules see them, from the app's own folder:
// tsc --strict over a small app under each module resolution an app may choose, and every name
// of each entry point as a named ES import.
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { installPackage, repository } = require('./support/installed_package');

const sample = path.join(__dirname, 'fixtures', 'typescript_app', 'dictation.test.ts');
const tsc = path.join(repository, 'node_modules', 'typescript', 'bin', 'tsc');

// Each resolution with the module kind it goes with. Under node16 and nodenext the sample is
// checked as both a CommonJS file (.ts in a package without "type") and an ES module (.mts).
// node10 ignores "exports"; `tsc --init` sets esModuleInterop, which default imports need there.
const kResolutions = [
  { moduleResolution: 'node10', module: 'commonjs', esModuleInterop: true, files: ['app.ts'] },
  { moduleResolution: 'node16', module: 'node16', files: ['app.ts', 'app.mts'] },
  { moduleResolution: 'nodenext', module: 'nodenext', files: ['app.ts', 'app.mts'] },
  { moduleResolution: 'bundler', module: 'esnext', files: ['app.ts'] },
  { moduleResolution: 'bundler', module: 'preserve', files: ['app.ts'] },
];

test('a TypeScript app passes tsc --strict under every module resolution', (t) => {
  const installed = installPackage();
  t.after(installed.remove);
  for (const name of ['app.ts', 'app.mts']) {
    fs.copyFileSync(sample, path.join(installed.app, name));
  }
  for (const { files, ...options } of kResolutions) {
    const config = `tsconfig.${options.moduleResolution}.${options.module}.json`;
    fs.writeFileSync(path.join(installed.app, config), JSON.stringify({
      compilerOptions: { ...options, target: 'es2022', noEmit: true, types: ['node'] },
      files,
    }));
    const result = spawnSync(process.execPath, [tsc, '--strict', '-p', config], {
      cwd: installed.app, encoding: 'utf8',
    });
    assert.strictEqual(result.status, 0, `${config}:\n${result.stdout}${result.stderr}`);
  }
});

test('every export of both entry points is a named ES import, the same value require gives', (t) => {
  const installed = installPackage();
  t.after(installed.remove);
  const source = `
import * as main from 'dictation-native';
import * as simulated from 'dictation-native/simulated';
import { createRequire } from 'node:module';
const require = createRequire(import.meta.url);
// Node 22 adds the CommonJS object itself as 'module.exports'.
const named = (space) => Object.keys(space).filter((name) => name !== 'default' && name !== 'module.exports');
const compare = (space, loaded) => ({
  named: named(space).sort(),
  exported: Object.keys(loaded).sort(),
  same: named(space).every((name) => space[name] === loaded[name]),
  isDefault: space.default === loaded,
});
console.log(JSON.stringify({
  main: compare(main, require('dictation-native')),
  simulated: compare(simulated, require('dictation-native/simulated')),
}));`;
  const result = spawnSync(process.execPath, ['--input-type=module', '-e', source], {
    cwd: installed.app, encoding: 'utf8',
  });
  assert.strictEqual(result.status, 0, result.stderr);
  const seen = JSON.parse(result.stdout);
  for (const entry of ['main', 'simulated']) {
    const { named, exported, same, isDefault } = seen[entry];
    assert.ok(exported.length > 0, entry);
    assert.deepStrictEqual(named, exported, entry);
    // One module behind both: an app's CommonJS helpers and its ES modules share one desktop.
    assert.deepStrictEqual([same, isDefault], [true, true], entry);
  }
});
