'use strict';
// The package as an app has it: a copy of package.json and lib/ under an app's node_modules in a
// fresh folder, with a build of the tests' choosing, so that a test can import it by name the
// way a host does, and can take the build away.
const fs = require('node:fs');
const { createRequire } = require('node:module');
const os = require('node:os');
const path = require('node:path');

const repository = path.join(__dirname, '..', '..', '..');
const testBuild = process.env.DICTATION_BUILD_OUT ?? path.join(repository, 'build', 'out');

// `within` puts the app's files under that folder of the app (say 'resources/app.asar');
// `out` is the build's out folder: the tests' build (default), null for none, or a function
// that fills a fresh folder.
function installPackage({ within = '', out = testBuild } = {}) {
  const app = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-app-'));
  const base = path.join(app, within);
  const pkg = path.join(base, 'node_modules', 'dictation-native');
  fs.mkdirSync(path.join(pkg, 'build'), { recursive: true });
  fs.copyFileSync(path.join(repository, 'package.json'), path.join(pkg, 'package.json'));
  fs.cpSync(path.join(repository, 'lib'), path.join(pkg, 'lib'), { recursive: true });
  if (typeof out === 'string') fs.symlinkSync(out, path.join(pkg, 'build', 'out'));
  if (typeof out === 'function') {
    fs.mkdirSync(path.join(pkg, 'build', 'out'));
    out(path.join(pkg, 'build', 'out'));
  }
  // What a TypeScript consumer has installed beside it.
  for (const name of ['@types', 'typescript']) {
    const from = path.join(repository, 'node_modules', name);
    if (fs.existsSync(from)) fs.symlinkSync(from, path.join(base, 'node_modules', name));
  }
  return {
    app: base,
    packageDir: pkg,
    remove: () => fs.rmSync(app, { recursive: true, force: true }),
  };
}

// The package installed for one suite of node:test, and removed after it: its simulated desktop
// and the exports of its main entry, loaded by name as an app loads them.
function installForSuite(test) {
  const installed = installPackage();
  test.after(installed.remove);
  const load = createRequire(path.join(installed.app, 'index.js'));
  return { installed, desktop: load('dictation-native/simulated'), ...load('dictation-native') };
}

module.exports = { installPackage, installForSuite, repository };
