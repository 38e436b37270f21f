'use strict';
// Whether lib/ runs from the package's own folder or from an app's bundle. A bundler (webpack,
// esbuild, Vite, Electron Forge's plugins) copies lib/'s code into a file of the app, where
// __dirname is the bundle's folder (or what the bundler puts there): the add-ons and pelloran,
// files of the package, are not found from it. Internal to lib/.
const fs = require('node:fs');
const path = require('node:path');

// Read from the disk, by path: a bundler leaves such a read alone, while a require of
// ../package.json would go into the bundle with the code.
function isPackageDir(dir) {
  try {
    return JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8')).name ===
           'dictation-native';
  } catch {
    return false;
  }
}

const bundled = !isPackageDir(path.join(__dirname, '..'));

// What `entry` says when it runs from a bundle, instead of "not built".
function bundledError(entry) {
  return new Error(`${entry}: the package's code runs from a bundle (in ${__dirname}, where there ` +
                   'is no dictation-native package), so its add-ons and pelloran, which are ' +
                   "files of the package, cannot be found. Keep dictation-native out of the " +
                   'bundle: mark it external (webpack: externals; esbuild: ' +
                   '--external:dictation-native; Vite: build.rollupOptions.external) and ship ' +
                   'node_modules/dictation-native with the app (see "Bundlers" in its README).');
}

module.exports = { bundled, bundledError };
