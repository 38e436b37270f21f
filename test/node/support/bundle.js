'use strict';
// An app's main process as a bundler makes it (esbuild's or webpack's CommonJS output, in
// small): the app's code and every file of the package's lib/ in one file, each module a function
// of the bundle, so that __dirname and __filename are the bundle's own. A require that names no
// bundled module is left to Node, as bundlers leave node: modules and a require of a computed
// path (the add-ons').
const fs = require('node:fs');
const path = require('node:path');

// Writes the bundle of `source` (the app's code, which requires the package by name) at `file`.
function writeBundle(packageDir, source, file) {
  const lib = path.join(packageDir, 'lib');
  const modules = fs.readdirSync(lib).filter((name) => name.endsWith('.js')).map((name) =>
    `${JSON.stringify(`./${name.slice(0, -3)}`)}: function (module, exports, require) {\n` +
    `${fs.readFileSync(path.join(lib, name), 'utf8')}\n}`);
  const bundle = `'use strict';
const bundledModules = {
${modules.join(',\n')}
};
const byName = { 'dictation-native': './index', 'dictation-native/simulated': './simulated' };
const loaded = {};
function bundledRequire(id) {
  const key = byName[id] ?? id;
  if (!Object.hasOwn(bundledModules, key)) return require(id);
  if (!Object.hasOwn(loaded, key)) {
    loaded[key] = { exports: {} };
    bundledModules[key](loaded[key], loaded[key].exports, bundledRequire);
  }
  return loaded[key].exports;
}
(function (require) {
${source}
})(bundledRequire);
`;
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bundle);
}

module.exports = { writeBundle };
