'use strict';
// The package bundled into an app's main process, as webpack, esbuild or Vite do when it is not
// marked external: each use that needs the package's files says that it runs from a bundle and
// how to keep it out, instead of "not built".
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { installPackage } = require('./support/installed_package');
const { writeBundle } = require('./support/bundle');

// What a bundled main process does with the package; prints [use, what it heard] pairs.
const kApp = `
const seen = [];
const attempt = (use, run) => {
  try {
    run();
    seen.push([use, null]);
  } catch (error) {
    seen.push([use, error.message]);
  }
};
const { ostwick, captureTarget, startFnWatcher } = require('dictation-native');
attempt('ostwick', () => ostwick.isAxTrusted());
attempt('insertion', () => captureTarget());
attempt('simulated', () => require('dictation-native/simulated'));
const watcher = startFnWatcher((event) => {
  if (event === 'ready') watcher.stop();
}, {
  onError: (error) => seen.push(['watcher', error.message]),
  onExit: (code, signal) => {
    seen.push(['exit', [code, signal]]);
    console.log(JSON.stringify(seen));
  },
});
`;

test('a bundled package names the bundle and the fix, at each use that needs its files', (t) => {
  const installed = installPackage();
  t.after(installed.remove);
  // The app's own package.json is beside its bundle's folder, as in most apps.
  fs.writeFileSync(path.join(installed.app, 'package.json'), JSON.stringify({ name: 'my-app' }));
  const bundle = path.join(installed.app, 'dist', 'main.js');
  writeBundle(installed.packageDir, kApp, bundle);
  const result = spawnSync(process.execPath, [bundle], { cwd: installed.app, encoding: 'utf8' });
  assert.strictEqual(result.status, 0, result.stderr);
  const seen = JSON.parse(result.stdout);
  assert.deepStrictEqual(seen.map(([use]) => use),
    ['ostwick', 'insertion', 'simulated', 'watcher', 'exit']);
  assert.deepStrictEqual(seen.at(-1), ['exit', [null, null]]);
  for (const [use, message] of seen.slice(0, -1)) {
    const entry = use === 'simulated' ? 'dictation-native/simulated' : 'dictation-native';
    assert.ok(message.startsWith(`${entry}: the package's code runs from a bundle ` +
                                 `(in ${path.dirname(bundle)}, `), `${use}: ${message}`);
    assert.match(message, /Keep dictation-native out of the bundle: mark it external/, use);
    assert.doesNotMatch(message, /not built|rebuild/, use);
  }
});

test('the package as installed, not bundled, is not taken for a bundle', (t) => {
  const installed = installPackage();
  t.after(installed.remove);
  fs.writeFileSync(path.join(installed.app, 'main.js'), kApp);
  const result = spawnSync(process.execPath, ['main.js'], { cwd: installed.app, encoding: 'utf8' });
  assert.strictEqual(result.status, 0, result.stderr);
  const seen = JSON.parse(result.stdout);
  assert.deepStrictEqual(seen.slice(0, 3), [['ostwick', null], ['insertion', null], ['simulated', null]]);
  assert.strictEqual(seen.at(-1)[0], 'exit');
});
